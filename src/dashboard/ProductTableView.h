#pragma once

#include <QListView>
#include <QVariantMap>

class ProductCellDelegate;
class QStandardItemModel;

// The Home screen's product table: one painted row per record (ProductCellDelegate, no widget
// per row) under a 50-point column header that shows the columns of the segment shown. The
// table does not scroll by itself: it sits in the screen's scroll view and must be as high as
// its header and all its rows (fittingHeight). A screen reader reads each row as it shows
// (AccessibleRows); the keyboard moves from row to row, the scroll view following.
class ProductTableView : public QListView
{
    Q_OBJECT
public:
    static constexpr int viewTag = 444;
    static constexpr int headerHeight = 50;
    // The white space the table keeps below its last row.
    static constexpr int roomBelowRows = 50;

    explicit ProductTableView(QWidget* parent = nullptr);

    // Replaces the rows and repaints them with the columns of the segment now shown.
    void reloadData(const QList<QVariantMap>& rows);
    int numberOfRows() const;
    QVariantMap rowAt(int row) const;
    // The height a row has under the segment shown now.
    int heightForRow(int row) const;
    // The header, every row at its height under the segment shown now, and the room below.
    // A territory heading is taller than a product row, so the row count alone falls short.
    int fittingHeight() const;

    // The column titles of the header for a segment (localised).
    static QStringList columnTitles(unsigned segment);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_header;
    QStandardItemModel* m_model;
    ProductCellDelegate* m_delegate;
};
