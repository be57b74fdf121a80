/*
 * Flattens the fetched orders into one list of rows and maps a flat row back to an order and a
 * place in its card. build() turns the result's ids and the line counts into running totals in
 * m_sectionStart, on which all row arithmetic rests. data() finds the row's kind from these totals
 * and reads the order, and its lines if needed, on demand. A save only marks the counts stale; the
 * rows themselves change at the next reload() or setController().
 */
#include "orders/OrderListModel.h"

#include "orders/OrderCardText.h"
#include "orders/OrderScenes.h"
#include "orders/OrderTableView.h"
#include "orders/RelatedOrders.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AccessibleRows.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Sections whose sorted lines are kept: a few screenfuls.
constexpr qsizetype kKeptLines = 64;
} // namespace

OrderListModel::OrderListModel(QObject* parent)
    : QAbstractListModel(parent)
{}

// The counts and the didSave connection belong to a context: both are renewed when it changes and
// kept when only the controller does. Without the disconnect, saves in the old context would still
// invalidate the counts.
void OrderListModel::setController(FetchedResultsController* controller,
                                   ManagedObjectContext* context)
{
    if (m_context != context) {
        if (m_context)
            disconnect(m_context, nullptr, this, nullptr);
        m_context = context;
        m_countsValid = false;
        if (context)
            connect(context, &ManagedObjectContext::didSave, this, &OrderListModel::storeSaved);
    }
    m_controller = controller;
    reload();
}

// No reset happens here, so the rows shown stay as they are until the next build() counts again.
void OrderListModel::storeSaved(const QStringList& entityNames)
{
    if (entityNames.contains(Order::entityName()) ||
        entityNames.contains(OrderLineItem::entityName()))
        m_countsValid = false;
}

// The totals may change only between the begin and end calls, so that views drop their old
// indexes. setShowsSummary() merely sets a flag that build() reads, and needs a reload to take
// effect.
void OrderListModel::reload()
{
    beginResetModel();
    build();
    endResetModel();
}

// The kept lines are keyed by section number, not by order id, so they must go whenever the result
// set may have changed.
void OrderListModel::build()
{
    m_sectionStart.clear();
    m_lines.clear();
    m_linesOrder.clear();
    if (!m_controller) {
        // A lone 0 stands for no sections and no rows.
        m_sectionStart.push_back(0);
        return;
    }
    if (!m_countsValid && m_context) {
        bool ok = false;
        m_lineCounts =
            m_context->countsOfRelatedObjects(Order::entityName(), u"toOrderDetails"_s, &ok);
        // A failed count leaves the flag false, so the next build asks again.
        m_countsValid = ok;
    }
    const QList<qint64>& ids = m_controller->fetchedObjectIds();
    m_sectionStart.reserve(size_t(ids.size()) + 1);
    int row = 0;
    for (const qint64 id : ids) {
        m_sectionStart.push_back(row);
        // An order missing from the counts has 0 lines and still gets its heading. With summaries,
        // orders of 2, 0 and 3 lines start at rows 0, 4 and 6, and the closing entry is 11.
        row += int(m_lineCounts.value(id)) + (m_showsSummary ? 2 : 1);
    }
    m_sectionStart.push_back(row);
}

void OrderListModel::setChecksHeadings(std::function<bool(const Order&)> checked)
{
    m_checked = std::move(checked);
}

void OrderListModel::checksChanged()
{
    // An empty table has no valid first or last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

int OrderListModel::numberOfSections() const
{
    return int(m_sectionStart.size()) - 1;
}

int OrderListModel::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // The closing entry makes this difference work for the last section too.
    return m_sectionStart[size_t(section) + 1] - m_sectionStart[size_t(section)];
}

FetchedResultsController::IndexPath OrderListModel::indexPathForRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // Finds the first section starting after the row and steps back one. With starts 0, 4, 6 and
    // total 11, row 5 stops at 6, which gives section 1, row 1. The total is left out of the
    // search because it starts no section.
    const auto after = std::upper_bound(m_sectionStart.begin(), m_sectionStart.end() - 1, row);
    const int section = int(after - m_sectionStart.begin()) - 1;
    return {section, row - m_sectionStart[size_t(section)]};
}

int OrderListModel::rowForIndexPath(int section, int row) const
{
    if (row < 0 || row >= numberOfRowsInSection(section))
        return -1;
    return m_sectionStart[size_t(section)] + row;
}

// An order without lines has just rows 0 and 1, the heading and the summary. Without summaries
// every row after the heading is a line.
OrderListModel::RowKind OrderListModel::kindOfRow(int row) const
{
    const FetchedResultsController::IndexPath path = indexPathForRow(row);
    if (path.row == 0)
        return RowKind::Heading;
    return m_showsSummary && path.row == numberOfRowsInSection(path.section) - 1 ? RowKind::Summary
                                                                                 : RowKind::Line;
}

QString OrderListModel::reuseIdentifier(RowKind kind)
{
    switch (kind) {
    case RowKind::Heading:
        return OrderScenes::topHeaderCell;
    case RowKind::Line:
        return OrderScenes::lineItemCell;
    case RowKind::Summary:
        return OrderScenes::summaryCell;
    }
    return {};
}

// The controller keeps all orders in its own section 0; the card's section number is the item's
// position there.
Order OrderListModel::orderAt(int section) const
{
    if (!m_controller || section < 0 || section >= numberOfSections())
        return Order();
    return Order(m_controller->objectAt(0, section));
}

// Reads and sorts a section's lines once, then serves them from the cache. A null order is kept as
// an empty list.
QList<OrderLineItem> OrderListModel::linesAt(int section) const
{
    const auto it = m_lines.constFind(section);
    if (it != m_lines.constEnd())
        return *it;
    const Order order = orderAt(section);
    const QList<OrderLineItem> lines =
        order.isNull() ? QList<OrderLineItem>() : OrderCardText::sortedLines(order);
    m_lines.insert(section, lines);
    m_linesOrder.append(section);
    // The section added first goes first, however recently it was read; the 65th entry pushes out
    // the oldest.
    if (m_linesOrder.size() > kKeptLines)
        m_lines.remove(m_linesOrder.takeFirst());
    return lines;
}

int OrderListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children. The totals are empty until the first
    // build.
    return parent.isValid() || m_sectionStart.empty() ? 0 : m_sectionStart.back();
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case OrderTableView::reuseIdentifierRole:
        return reuseIdentifier(kindOfRow(index.row()));
    case AccessibleRows::TextsRole:
        return rowTexts(index.row());
    case AccessibleRows::ColumnsRole:
        // A line's product and its quantity, named so an empty one leaves no doubt.
        if (kindOfRow(index.row()) == RowKind::Line)
            return QStringList{localized(u"Product"_s), localized(u"Quantity"_s)};
        return {};
    case AccessibleRows::ButtonsRole:
        if (kindOfRow(index.row()) == RowKind::Summary)
            return QStringList{localized(u"View Details"_s)};
        return {};
    case Qt::CheckStateRole:
        // Without a check function no row reports a check state, so no check mark is offered.
        if (m_checked && kindOfRow(index.row()) == RowKind::Heading) {
            const Order order = orderAt(indexPathForRow(index.row()).section);
            return !order.isNull() && m_checked(order) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    default:
        return {};
    }
}

QStringList OrderListModel::rowTexts(int row) const
{
    const FetchedResultsController::IndexPath path = indexPathForRow(row);
    const Order order = orderAt(path.section);
    if (order.isNull())
        return {};
    switch (kindOfRow(row)) {
    case RowKind::Heading:
        if (m_checked)
            return {RelatedOrders::headerDate(order), OrderCardText::headingName(order),
                    order.status()};
        return {OrderCardText::headingDate(order), OrderCardText::headingName(order)};
    case RowKind::Line: {
        const QList<OrderLineItem> lines = linesAt(path.section);
        if (path.row - 1 >= lines.size())
            return {};
        const OrderLineItem& line = lines.at(path.row - 1);
        return {OrderCardText::lineProduct(order, line), OrderCardText::lineQuantity(line)};
    }
    case RowKind::Summary:
        return {OrderCardText::summaryStatus(order)};
    }
    return {};
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only a tap on the summary opens the order, and one on the picker's heading checks it
    // (the table selects nothing itself).
    const RowKind kind = kindOfRow(index.row());
    const bool acts = kind == RowKind::Summary || (m_checked && kind == RowKind::Heading);
    // Other rows stay enabled but cannot be selected.
    return acts ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
