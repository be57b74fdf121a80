#pragma once

#include "hcp/HcpListModel.h"
#include "platform/store/FetchedResultsController.h"

#include <QAbstractListModel>

#include <memory>

// The product picker's rows: the allocations or stock batches of a fetched-results controller
// in one section, their title and detail texts and the check mark of the one chosen row.
class ProductListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The roles of the HCP lists, so one delegate paints both.
    enum Role {
        DetailRole = HcpListModel::DetailRole,
        HeightRole = HcpListModel::HeightRole,
        CheckedRole = HcpListModel::CheckedRole,
    };
    static constexpr int rowHeight = 64;

    explicit ProductListModel(QString cacheName, QObject* parent = nullptr);
    ~ProductListModel() override;

    // Drops the controller and its cache; a new one is made for the request. False when the
    // fetch failed (the list is then empty).
    bool rebuild(const FetchRequest& request, bool disbursement);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    ManagedObject objectAt(int row) const;
    int checkedRow() const { return m_checkedRow; }
    void setCheckedRow(int row);

private:
    void storeChanged();

    QString m_cacheName;
    bool m_disbursement = false;
    std::unique_ptr<FetchedResultsController> m_controller;
    int m_checkedRow = -1;
};
