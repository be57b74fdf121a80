#pragma once

#include "platform/store/FetchedResultsController.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

class ManagedObjectContext;

// The rows of the order table: one section per fetched order, in result order, and in each
// section the heading, one row per line and the summary (n + 2 rows). The sections' row counts
// come from one grouped count of the lines, kept until the store's orders or lines change;
// an order and its sorted lines are read only for the rows shown.
class OrderListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class RowKind { Heading, Line, Summary };

    explicit OrderListModel(QObject* parent = nullptr);

    // The result set to show (owned by the caller) and the context it reads; the rows are reset.
    void setController(FetchedResultsController* controller, ManagedObjectContext* context);
    void reload();
    // The related-order picker's sections have no summary row (n + 1 rows).
    void setShowsSummary(bool shows) { m_showsSummary = shows; }
    // The picker's headings: a tap on one checks or unchecks its order, so they are the rows
    // that act; they read as the picker shows them (date and reference, name, status), and
    // checked tells whether an order carries the check mark.
    void setChecksHeadings(std::function<bool(const Order&)> checked);
    // The check marks may have changed (the rows' state is told again).
    void checksChanged();

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    FetchedResultsController::IndexPath indexPathForRow(int row) const;
    int rowForIndexPath(int section, int row) const;
    RowKind kindOfRow(int row) const;
    static QString reuseIdentifier(RowKind kind);

    // What the row's cell shows, in reading order: the heading's date and name (and the
    // picker's status), a line's product and quantity, the summary's status (its "View
    // Details" button is the row's button).
    QStringList rowTexts(int row) const;

    Order orderAt(int section) const;
    // The section's order's lines by stored product name (the last few sections are kept).
    QList<OrderLineItem> linesAt(int section) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void storeSaved(const QStringList& entityNames);
    void build();

    QPointer<FetchedResultsController> m_controller;
    QPointer<ManagedObjectContext> m_context;
    QHash<qint64, qint64> m_lineCounts;
    bool m_countsValid = false;
    bool m_showsSummary = true;
    std::function<bool(const Order&)> m_checked;
    std::vector<int> m_sectionStart; // first row of each section, then the row count
    mutable QHash<int, QList<OrderLineItem>> m_lines;
    mutable QList<int> m_linesOrder;
};
