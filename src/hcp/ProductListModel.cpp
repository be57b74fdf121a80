/*
 * Serves the picker's rows from one fetched-results controller, which rebuild replaces whole for
 * each request. Single rows are read through objectAt, whose range check also covers a model
 * without a controller. A store change returns through storeChanged as a full reset, so the check
 * mark lives only until the next change or rebuild.
 */
#include "hcp/ProductListModel.h"

#include "app/AppDelegate.h"
#include "hcp/ProductChoiceRules.h"
#include "platform/ui/AccessibleRows.h"
#include "store/StoreStack.h"

ProductListModel::ProductListModel(QString cacheName, QObject* parent)
    : QAbstractListModel(parent)
    , m_cacheName(std::move(cacheName))
{}

ProductListModel::~ProductListModel() = default;

bool ProductListModel::rebuild(const FetchRequest& request, bool disbursement)
{
    beginResetModel();
    FetchedResultsController::deleteCacheWithName(m_cacheName);
    // The old controller is held here until the function returns, so it is destroyed only after
    // the reset has ended, and it is disconnected so that it can no longer call storeChanged.
    const std::unique_ptr<FetchedResultsController> previous = std::move(m_controller);
    if (previous)
        previous->disconnect(this);
    m_checkedRow = -1;
    m_disbursement = disbursement;
    // Stays false without an app delegate too; the model then has no controller and no rows.
    bool fetched = false;
    if (AppDelegate* app = AppDelegate::shared()) {
        m_controller = std::make_unique<FetchedResultsController>(app->managedObjectContext(),
                                                                  request, QString(), m_cacheName);
        connect(m_controller.get(), &FetchedResultsController::contentChanged, this,
                &ProductListModel::storeChanged);
        fetched = m_controller->performFetch();
        if (!fetched)
            app->storeStack().reportFailure(StoreStack::Failure::Open);
    }
    endResetModel();
    return fetched;
}

void ProductListModel::storeChanged()
{
    beginResetModel();
    // After a change the same row number may belong to another product, so the mark is dropped.
    m_checkedRow = -1;
    endResetModel();
}

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_controller)
        return 0;
    return int(m_controller->fetchedObjects().size());
}

ManagedObject ProductListModel::objectAt(int row) const
{
    if (!m_controller || row < 0 || row >= m_controller->fetchedObjects().size())
        return {};
    return m_controller->fetchedObjects().at(row);
}

void ProductListModel::setCheckedRow(int row)
{
    const int previous = m_checkedRow;
    m_checkedRow = objectAt(row).isNull() ? -1 : row;
    // Both rows need repainting: moving the mark from 2 to 5 signals 2 and 5, while an
    // out-of-range row stores -1 and signals only the old one.
    for (int changed : {previous, m_checkedRow}) {
        if (changed >= 0 && changed < rowCount())
            emit dataChanged(index(changed), index(changed), {CheckedRole, Qt::CheckStateRole});
    }
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    const ManagedObject row = objectAt(index.row());
    if (!index.isValid() || row.isNull())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ProductChoiceRules::title(row, m_disbursement);
    case DetailRole:
        return ProductChoiceRules::detail(row, m_disbursement);
    case AccessibleRows::TextsRole:
        return QStringList{ProductChoiceRules::title(row, m_disbursement),
                           ProductChoiceRules::detail(row, m_disbursement)};
    case CheckedRole:
        return index.row() == m_checkedRow;
    case Qt::CheckStateRole:
        return index.row() == m_checkedRow ? Qt::Checked : Qt::Unchecked;
    case HeightRole:
        return rowHeight;
    default:
        return {};
    }
}
