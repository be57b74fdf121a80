#pragma once

#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>

#include <functional>

// The order table: rows of one height in a list view, each shown row covered by a cell widget
// made from the prototype of its reuse identifier when it comes into view (and dropped when it
// leaves), so a list of any length keeps only a screenful of cells.
class OrderTableView : public QListView
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    // The role of a row's reuse identifier in the model.
    static constexpr int reuseIdentifierRole = Qt::UserRole + 1;

    using CellFactory = std::function<QWidget*(QWidget* parent)>;
    using CellConfigurer = std::function<void(QWidget* cell, int row)>;

    explicit OrderTableView(QWidget* parent = nullptr);

    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    void setCellConfigurer(CellConfigurer configurer) { m_configure = std::move(configurer); }

    // Drops every cell and makes those of the rows in view again (after the rows changed).
    void reloadData();
    // The cell of a row while it is in view.
    QWidget* cellForRow(int row) const;
    // The row a cell covers; -1 for a widget that is no shown cell.
    int rowForCell(const QWidget* cell) const;
    QList<QWidget*> visibleCells() const;
    // Scrolls a row to the top of the view and makes its cells.
    void scrollToRow(int row);

    // A bottom inset below the last row.
    void setBottomInset(int inset);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void updateVisibleCells();

    QHash<QString, CellFactory> m_factories;
    CellConfigurer m_configure;
    QHash<int, QPersistentModelIndex> m_cells; // row → index with a cell
    bool m_updating = false;
};
