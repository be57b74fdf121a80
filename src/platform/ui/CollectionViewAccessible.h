#pragma once

#include "platform/ui/IndexPath.h"

#include <QAccessibleWidget>
#include <QHash>

class CollectionView;

// A collection view as a screen reader and a test robot read it. When its layout lays the items
// out as a table (CollectionViewLayout::tableHeadingRows), it is a table: every section a row,
// its items the row's cells left to right, the heading sections' items the column headers, and
// each cell reads the text its data source gives for the item. Cells are made only when asked
// for and read their text when asked, so the scrolling, which makes and reuses the cell widgets,
// does nothing for them; they are disabled while the view is (under a modal layer). The cells
// (not the headers) are focusable, and the view's current cell is focused while the view has the
// focus. Without a table it reads as a plain widget.
class CollectionViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CollectionViewAccessible(CollectionView* view);
    ~CollectionViewAccessible() override;

    CollectionView* view() const;
    // Whether the layout lays out a table now, and how many rows head its columns.
    bool isTable() const;
    int headingRows() const;
    // The cell of an item of the table, made on the first question; nullptr outside the table.
    QAccessibleInterface* cell(const IndexPath& path) const;

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The current cell while the view has the focus.
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void forgetCells();

    mutable QHash<IndexPath, QAccessible::Id> m_cells;
};
