#pragma once

#include "platform/store/FetchedResultsController.h"
#include "store/HealthCareProfessional.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <memory>
#include <vector>

// The rows of an HCP list for a list view: the HCPs of a fetched-results controller, with a
// header row before each section when the list has sections. The controller is made for the
// current search text and scope, and made anew when the search restarts; a store change of the
// HCPs reloads the rows. Texts are made only for the rows a view asks for.
class HcpListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Layout {
        Sections, // the HCP list: a header row per first letter of the last name
        Plain,    // the HCP picker: one section, no header rows
    };
    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind
        DetailRole,                  // the row's detail text
        HeightRole,                  // the row's height
        CheckedRole,                 // the picker's check mark
        SectionRole,                 // the section of the row
    };
    enum RowKind { HcpRow = 0, HeaderRow = 1 };

    HcpListModel(Layout layout, QString cacheName, QObject* parent = nullptr);
    ~HcpListModel() override;

    // Drops the controller and its cache and builds a new one for text and scope; the rows are
    // reset. False when the fetch failed (the list is then empty).
    bool restartSearch(const QString& text, int scope);
    QString searchText() const { return m_text; }
    int searchScope() const { return m_scope; }

    // Builds the controller when none is held yet.
    void ensureFetched();
    FetchedResultsController* controller() const { return m_controller.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool isHeader(int row) const;
    HealthCareProfessional hcpAt(int row) const;
    // The controller's index path of a row (section, row); invalid for a header row.
    FetchedResultsController::IndexPath indexPathForRow(int row) const;
    // The list row of the controller's object at (section, row), -1 when there is none.
    int rowForIndexPath(int section, int row) const;
    // The list row that starts a section (its header, or its first HCP), -1 when none.
    int rowForSection(int section) const;
    QStringList sectionIndexTitles() const;

    // The picker's check mark: one row at a time, or none (-1).
    int checkedRow() const { return m_checkedRow; }
    void setCheckedRow(int row);

signals:
    // The controller was dropped and made anew, or the store changed the HCPs.
    void rowsReloaded();

private:
    bool build();
    void indexSections();
    void storeChanged();

    Layout m_layout;
    QString m_cacheName;
    QString m_text;
    int m_scope = 0;
    std::unique_ptr<FetchedResultsController> m_controller;
    // For each section, its first list row (its header row with sections).
    std::vector<int> m_sectionRows;
    int m_rowCount = 0;
    // Row heights as first asked for (0: not yet); a view asks for every row's when it lays out.
    mutable std::vector<quint8> m_heights;
    int m_checkedRow = -1;
};
