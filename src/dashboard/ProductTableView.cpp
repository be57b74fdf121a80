#include "dashboard/ProductTableView.h"

#include "dashboard/ProductCellDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewTags.h"

#include <QPainter>
#include <QScrollArea>
#include <QStandardItemModel>

#include <span>

using namespace Qt::Literals::StringLiterals;

namespace {

// A column title stands centred over the cells' column of the same value.
struct HeaderColumn
{
    const char* key;
    ProductCell::Column column;
};

constexpr HeaderColumn kAllocationColumns[] = {
    {"Maximum \n to order", ProductCell::Column::MaxOrder},
    {"Available \n allocation", ProductCell::Column::Allocation},
    {"Available \n inventory", ProductCell::Column::Inventory},
};
constexpr HeaderColumn kInventoryColumns[] = {
    {"Lot Code", ProductCell::Column::LotCode},
    {"Virtual \n inventory", ProductCell::Column::VirtualInventory},
};
constexpr int kColumnLabelWidth = 84;

// A column's title as the header shows it, on one line.
QString columnTitle(ProductCell::Column column)
{
    for (const std::span<const HeaderColumn> columns :
         {std::span<const HeaderColumn>(kAllocationColumns),
          std::span<const HeaderColumn>(kInventoryColumns)}) {
        for (const HeaderColumn& entry : columns) {
            if (entry.column == column)
                return localized(QLatin1String(entry.key)).simplified();
        }
    }
    return QString();
}

// The rows' records; a screen reader reads a row as it is painted now (the segment shown at
// the time), worked out only when asked: the texts it shows and, for a product, the titles of
// their columns. The inventory's heading shows no text: it reads as the column header above it.
class ProductRows : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != AccessibleRows::TextsRole && role != AccessibleRows::ColumnsRole &&
            role != AccessibleRows::HeadingRole)
            return QStandardItemModel::data(index, role);
        if (!index.isValid())
            return {};
        // A territory's heading (or the inventory's) heads the products below it.
        if (role == AccessibleRows::HeadingRole)
            return index.data(ProductCellDelegate::rowRole)
                       .toMap()
                       .value(u"Row_Type"_s)
                       .toString() != u"Content"_s;
        const unsigned segment = ProductCellDelegate::showingInventoryIndex();
        ProductCell cell;
        cell.configure(index.data(ProductCellDelegate::rowRole).toMap(), index.row(), segment,
                       ProductCellDelegate::lowLevelAllocPercent());
        const bool heading = cell.rowtype() != QLatin1String("Content");
        if (role == AccessibleRows::ColumnsRole) {
            if (heading)
                return {};
            // One title a text, in the order of shownTexts: the name, then the figures.
            QStringList titles;
            if (!cell.name().isEmpty())
                titles.append(localized(u"Product"_s));
            for (ProductCell::Column column : cell.shownColumns())
                titles.append(columnTitle(column));
            return titles;
        }
        QStringList texts = cell.shownTexts();
        if (heading && texts.isEmpty()) {
            texts.append(localized(u"Product"_s));
            for (const QString& title : ProductTableView::columnTitles(segment))
                texts.append(title.simplified());
        }
        return texts;
    }
};

// The column header: "Product" and the segment's column titles on a pale green band.
class ColumnHeader : public QWidget
{
public:
    explicit ColumnHeader(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::rgb(0.93, 0.96, 0.92));
        const QColor text = NamedColours::colour(u"custom-black-universal"_s);
        painter.setPen(text);
        QFont title;
        title.setPixelSize(20);
        title.setBold(true);
        painter.setFont(title);
        painter.drawText(QRect(20, 5, width(), 25), Qt::AlignLeft | Qt::AlignVCenter,
                         localized(u"Product"_s));
        QFont small;
        small.setPixelSize(12);
        painter.setFont(small);
        const unsigned segment = ProductCellDelegate::showingInventoryIndex();
        const QStringList titles = ProductTableView::columnTitles(segment);
        const auto draw = [&](const HeaderColumn* columns, std::size_t count) {
            for (std::size_t i = 0; i < count && int(i) < titles.size(); ++i) {
                const QRect cell = ProductCell::columnRect(columns[i].column, rect());
                const QRect box(cell.center().x() - kColumnLabelWidth / 2, 0, kColumnLabelWidth,
                                height());
                painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, titles.at(int(i)));
            }
        };
        if (segment == 0)
            draw(kAllocationColumns, std::size(kAllocationColumns));
        else
            draw(kInventoryColumns, std::size(kInventoryColumns));
    }
};

} // namespace

ProductTableView::ProductTableView(QWidget* parent)
    : QListView(parent)
    , m_header(new ColumnHeader(this))
    , m_model(new ProductRows(this))
    , m_delegate(new ProductCellDelegate(this))
{
    ViewTags::setTag(this, viewTag);
    setAccessibleName(u"Products"_s);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reached from the keyboard, the arrows going from row to row; a tap gives no focus.
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, headerHeight, 0, 0);
    setStyleSheet(u"QListView { background: white; border: none; }"_s);
    AccessibleRows::install(this);
}

QStringList ProductTableView::columnTitles(unsigned segment)
{
    QStringList titles;
    if (segment == 0) {
        for (const HeaderColumn& column : kAllocationColumns)
            titles.append(localized(QLatin1String(column.key)));
    } else {
        for (const HeaderColumn& column : kInventoryColumns)
            titles.append(localized(QLatin1String(column.key)));
    }
    return titles;
}

void ProductTableView::reloadData(const QList<QVariantMap>& rows)
{
    m_model->clear();
    for (const QVariantMap& row : rows) {
        auto* item = new QStandardItem();
        item->setData(row, ProductCellDelegate::rowRole);
        // A tap on a row does nothing: it shows, and has no action.
        item->setFlags(Qt::ItemIsEnabled);
        m_model->appendRow(item);
    }
    // Row heights follow the segment now shown.
    doItemsLayout();
    m_header->update();
    viewport()->update();
}

int ProductTableView::numberOfRows() const
{
    return m_model->rowCount();
}

QVariantMap ProductTableView::rowAt(int row) const
{
    return m_model->index(row, 0).data(ProductCellDelegate::rowRole).toMap();
}

int ProductTableView::heightForRow(int row) const
{
    return ProductCell::rowHeight(rowAt(row), ProductCellDelegate::showingInventoryIndex());
}

int ProductTableView::fittingHeight() const
{
    int height = headerHeight + roomBelowRows;
    for (int row = 0; row < numberOfRows(); ++row)
        height += heightForRow(row);
    return height;
}

void ProductTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QListView::scrollTo(index, hint);
    // The table is as high as its rows: the scroll view it sits in brings the row into view.
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(ancestor);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(this))
            continue;
        const QRect row = visualRect(index);
        if (row.isValid()) {
            const QPoint centre = viewport()->mapTo(area->widget(), row.center());
            // The centre lies half a point above the middle: the margin reaches the last line.
            area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 1);
        }
        return;
    }
}

void ProductTableView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
}

void ProductTableView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), headerHeight);
}
