#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;

// Stands in for the sample-request form until this version has it: it shows what the screen
// that opened it prepared (mode, chosen HCP and ship-to, territory, carrier, estimate and the
// working lines the form would list) and opens the HCP and product pickers.
class RequestFormPlaceholder : public ViewController
{
    Q_OBJECT
public:
    explicit RequestFormPlaceholder(QWidget* parent = nullptr);

    // The prepared state as label/value lines, and the working lines the form would list.
    static QList<QPair<QString, QString>> preparedValues();
    static QStringList workingLines();

    // Shown texts, for tests.
    QStringList shownTexts() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refresh();

    QVBoxLayout* m_values = nullptr;
};
