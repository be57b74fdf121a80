#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QStringList>

class HcpDetailCell;

// The ship-to address and communication data of the HCP whose detail screen is open, read from
// the information array the list built; it reads nothing else. Return goes back to the detail.
class HcpAdditionalDetails : public ViewController
{
    Q_OBJECT
public:
    struct Row
    {
        const char* label; // key of the localisation table
        int slot;          // of the information array
    };

    explicit HcpAdditionalDetails(QWidget* parent = nullptr);

    // Set by the detail screen before this one appears.
    QStringList currentHCPINFOEXT;

    static int numberOfSections() { return 3; }
    static int numberOfRowsInSection(int section);
    // Localised; the first section has none.
    static QString titleForHeaderInSection(int section);
    static QList<Row> rowsOfSection(int section);
    // The label and the slot's text shown at (section, row).
    QString labelAt(int section, int row) const;
    QString valueAt(int section, int row) const;
    HcpDetailCell* cellAt(int section, int row) const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void hideTabBar();

    QList<QList<HcpDetailCell*>> m_cells;
};
