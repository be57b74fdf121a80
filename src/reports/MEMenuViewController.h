#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QStringList>

class TableViewCell;

// The Reports tab: the four reports, one row each (title, description and icon found by view
// tags 8001-8003), under a blank band: a list of tappable TableViewCells, so that a press,
// Return or Enter chooses a row as a tap does. Choosing a row asks the connectivity gate, warns
// when there is no connection, posts RefreshList online (and for the territory allocation
// report also offline) and opens the row's report, which makes its own check.
class MEMenuViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MEMenuViewController(QWidget* parent = nullptr);

    QStringList titles;
    QStringList descriptions;
    QStringList icons;

    void didSelectRow(int row);
    // The rows' cells, in order.
    QList<TableViewCell*> rowCells() const { return m_cells; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void unwindForSegue(StoryboardSegue& segue) override;

private:
    void layoutRows();

    QWidget* m_list = nullptr;
    QList<TableViewCell*> m_cells;
};
