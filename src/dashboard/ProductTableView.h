#pragma once

#include <QListView>
#include <QVariantMap>

class ProductCellDelegate;
class QStandardItemModel;

// The Home screen's product table: one painted row per record (ProductCellDelegate, no widget
// per row) under a 50-point column header that shows the columns of the segment shown. The
// table does not scroll by itself: it is as high as its rows and sits in the screen's scroll
// view.
class ProductTableView : public QListView
{
    Q_OBJECT
public:
    static constexpr int viewTag = 444;
    static constexpr int headerHeight = 50;

    explicit ProductTableView(QWidget* parent = nullptr);

    // Replaces the rows and repaints them with the columns of the segment now shown.
    void reloadData(const QList<QVariantMap>& rows);
    int numberOfRows() const;
    QVariantMap rowAt(int row) const;
    // The height a row has under the segment shown now.
    int heightForRow(int row) const;

    // The column titles of the header for a segment (localised).
    static QStringList columnTitles(unsigned segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_header;
    QStandardItemModel* m_model;
    ProductCellDelegate* m_delegate;
};
