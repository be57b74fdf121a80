#include "reports/ReportTableView.h"

#include "platform/ui/AccessibleRows.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"

#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kindRole = Qt::UserRole + 1;      // 0 section header, 1 row
constexpr int prototypeRole = Qt::UserRole + 2; // a row's prototype
constexpr int labelsRole = Qt::UserRole + 3;    // a row's labels: tag (as text) -> text

// The figure columns of the allocation cells, left to right.
constexpr int kAllocationHeadingTags[] = {202, 203, 207, 204, 205};
constexpr int kAllocationProductTags[] = {102, 103, 107, 104, 105};
constexpr int kFigureWidth = 110;

QFont systemFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One label of a row where it is drawn.
struct PlacedLabel
{
    int tag = 0;
    QRect box;
    Qt::Alignment alignment;
    Qt::TextElideMode elide = Qt::ElideRight;
};

// Where the labels of a row of this prototype stand when the row is drawn in r: the one place
// that says so, for the painting and for what a screen reader reads.
QList<PlacedLabel> placedLabels(const QString& prototype, const QRect& r)
{
    if (prototype == ReportTableView::level1) {
        // The title on the left in two thirds of the row, the detail on the right in one.
        const QRect inner = r.adjusted(18, 0, -18, 0);
        const int titleWidth = inner.width() * 2 / 3;
        const int detailWidth = inner.width() / 3;
        return {{ReportTableView::titleTag, QRect(inner.left(), r.top(), titleWidth, r.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideRight},
                {ReportTableView::detailTag,
                 QRect(inner.right() - detailWidth + 1, r.top(), detailWidth, r.height()),
                 Qt::AlignRight | Qt::AlignVCenter, Qt::ElideLeft}};
    }
    // The allocation cells: the name, then the figures in boxes of equal width on the right.
    const bool heading = prototype == ReportTableView::allocationHeader;
    const int figures = int(std::size(kAllocationHeadingTags));
    const int figuresLeft = r.right() - 18 - figures * kFigureWidth;
    QList<PlacedLabel> placed{
        {heading ? 201 : 101,
         QRect(r.left() + 18, r.top(), qMax(0, figuresLeft - r.left() - 24), r.height()),
         Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideRight}};
    for (int i = 0; i < figures; ++i)
        placed.append({heading ? kAllocationHeadingTags[i] : kAllocationProductTags[i],
                       QRect(figuresLeft + i * kFigureWidth, r.top(), kFigureWidth, r.height()),
                       Qt::AlignCenter, Qt::ElideRight});
    return placed;
}

// The labels of a row of this prototype in the order they show, left to right (top to bottom
// first), whatever order their tags have: the order a screen reader reads them in.
QList<PlacedLabel> readingOrder(const QString& prototype)
{
    // A row as wide as the screen the reports are made for.
    QList<PlacedLabel> placed =
        placedLabels(prototype, QRect(0, 0, 1024, ReportTableView::rowHeight));
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        return std::pair(a.box.top(), a.box.left()) < std::pair(b.box.top(), b.box.left());
    });
    return placed;
}

// What a screen reader reads of a row: its texts in reading order, and the title of each
// one's column (empty when the row has no columns).
struct RowReading
{
    QStringList texts;
    QStringList columns;
};

RowReading readingOf(const ReportTableView::Cell& cell, const QMap<int, QString>& columns)
{
    RowReading reading;
    bool titled = false;
    for (const PlacedLabel& label : readingOrder(cell.prototype)) {
        if (!cell.labels.contains(label.tag))
            continue;
        reading.texts.append(cell.labels.value(label.tag));
        reading.columns.append(columns.value(label.tag));
        titled = titled || !reading.columns.constLast().isEmpty();
    }
    if (!titled)
        reading.columns.clear();
    return reading;
}

// The column titles of an allocation section: its heading row's labels, each over the product
// rows' label in the same place.
QMap<int, QString> allocationColumns(const ReportTableView::Section& section)
{
    QMap<int, QString> columns;
    for (const ReportTableView::Cell& cell : section.rows) {
        if (cell.prototype != ReportTableView::allocationHeader)
            continue;
        const QList<PlacedLabel> headings = readingOrder(ReportTableView::allocationHeader);
        const QList<PlacedLabel> products = readingOrder(ReportTableView::allocationRow);
        for (qsizetype i = 0; i < headings.size() && i < products.size(); ++i)
            columns.insert(products.at(i).tag, cell.labels.value(headings.at(i).tag).trimmed());
        break;
    }
    return columns;
}

class ReportCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q_UNUSED(index)
        return QSize(option.rect.width(), ReportTableView::rowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        painter->save();
        painter->setClipRect(r);
        if (index.data(kindRole).toInt() == 0) {
            // The section header: the name upper-cased at (18, 20), 18 high.
            painter->setPen(QColor(160, 160, 165));
            painter->setFont(systemFont(12, true));
            painter->drawText(QRect(r.left() + 18, r.top() + 20, r.width() - 18, 18),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        const QString prototype = index.data(prototypeRole).toString();
        const QVariantMap labels = index.data(labelsRole).toMap();
        const QColor text = NamedColours::colour(u"custom-text-universal"_s);
        const QList<PlacedLabel> placed = placedLabels(prototype, r);
        if (prototype == ReportTableView::level1) {
            painter->fillRect(r, Qt::white);
            painter->setFont(systemFont(16, false));
        } else {
            const bool heading = prototype == ReportTableView::allocationHeader;
            // The heading cell lies on the light text colour, over the table's grey.
            painter->fillRect(r, heading ? QColor(255, 255, 255, 153) : QColor(Qt::white));
            painter->setPen(heading ? QColor(90, 90, 95) : text);
            painter->setFont(systemFont(heading ? 13 : 15, heading));
        }
        for (const PlacedLabel& label : placed) {
            if (prototype == ReportTableView::level1)
                painter->setPen(label.tag == ReportTableView::titleTag ? text
                                                                       : QColor(128, 128, 133));
            // A figure keeps a little room on either side of its box.
            const int room =
                label.alignment == Qt::AlignCenter ? label.box.width() - 8 : label.box.width();
            painter->drawText(
                label.box, label.alignment,
                painter->fontMetrics().elidedText(
                    labels.value(QString::number(label.tag)).toString(), label.elide, room));
        }
        painter->setPen(QColor(224, 224, 228));
        painter->drawLine(r.left() + 18, r.bottom(), r.right(), r.bottom());
        painter->restore();
    }
};

} // namespace

ReportTableView::ReportTableView(QWidget* parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setItemDelegate(new ReportCellDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(u"QListView { background: #efeff4; border: none; }"_s);
    verticalScrollBar()->setAccessibleName(u"Scroll the report"_s);
    AccessibleRows::install(this);
}

void ReportTableView::setSections(const QList<Section>& sections)
{
    m_sections = sections;
    m_model->clear();
    for (const Section& section : sections) {
        const QMap<int, QString> columns =
            section.columns.isEmpty() ? allocationColumns(section) : section.columns;
        auto* header = new QStandardItem(section.name.toUpper());
        header->setData(0, kindRole);
        header->setData(QStringList{section.name.toUpper()}, AccessibleRows::TextsRole);
        header->setData(true, AccessibleRows::HeadingRole);
        // No row does anything on a tap: the keyboard goes through them, nothing opens.
        header->setFlags(Qt::ItemIsEnabled);
        m_model->appendRow(header);
        for (const Cell& cell : section.rows) {
            auto* item = new QStandardItem();
            item->setData(1, kindRole);
            item->setData(cell.prototype, prototypeRole);
            QVariantMap labels;
            for (auto it = cell.labels.cbegin(); it != cell.labels.cend(); ++it)
                labels.insert(QString::number(it.key()), it.value());
            item->setData(labels, labelsRole);
            const bool heading = cell.prototype == allocationHeader;
            const RowReading reading = readingOf(cell, heading ? QMap<int, QString>() : columns);
            item->setData(reading.texts, AccessibleRows::TextsRole);
            if (!reading.columns.isEmpty())
                item->setData(reading.columns, AccessibleRows::ColumnsRole);
            // The column titles of an allocation section head its product rows.
            item->setData(heading, AccessibleRows::HeadingRole);
            item->setFlags(Qt::ItemIsEnabled);
            m_model->appendRow(item);
        }
    }
}

int ReportTableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).rows.size())
                                                       : 0;
}

QString ReportTableView::headerText(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).name.toUpper()
                                                       : QString();
}

QString ReportTableView::prototype(int section, int row) const
{
    if (row < 0 || row >= numberOfRowsInSection(section))
        return {};
    return m_sections.at(section).rows.at(row).prototype;
}

QString ReportTableView::labelText(int section, int row, int tag) const
{
    if (row < 0 || row >= numberOfRowsInSection(section))
        return {};
    return m_sections.at(section).rows.at(row).labels.value(tag);
}

void ReportTableView::setBackgroundImage(const QString& name, double opacity)
{
    m_backgroundName = name;
    m_backgroundOpacity = opacity;
    m_background = name.isEmpty() || !ImageLibrary::exists(name)
                       ? QPixmap()
                       : ImageLibrary::icon(name).pixmap(QSize(160, 128));
    viewport()->update();
}

void ReportTableView::paintEvent(QPaintEvent* event)
{
    if (!m_background.isNull()) {
        QPainter painter(viewport());
        painter.setOpacity(m_backgroundOpacity);
        const QSize size = m_background.size() / m_background.devicePixelRatio();
        painter.drawPixmap(QRect(QPoint((viewport()->width() - size.width()) / 2,
                                        (viewport()->height() - size.height()) / 2),
                                 size),
                           m_background);
    }
    QListView::paintEvent(event);
}
