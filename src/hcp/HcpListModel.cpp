/*
 * Presents the results of a store fetch as one flat run of list rows, with a header row before
 * each section in the Sections layout. build() makes the controller for the current text and
 * scope, and indexSections() records where each section starts. indexPathForRow() then maps a flat
 * row back to a section and object, which data(), flags() and hcpAt() rely on. Both a new search
 * and a store change run inside a model reset and end with rowsReloaded.
 */
#include "hcp/HcpListModel.h"

#include "app/AppDelegate.h"
#include "hcp/HcpRowText.h"
#include "hcp/HcpSearch.h"
#include "platform/ui/AccessibleRows.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"

#include <algorithm>

HcpListModel::HcpListModel(Layout layout, QString cacheName, QObject* parent)
    : QAbstractListModel(parent)
    , m_layout(layout)
    , m_cacheName(std::move(cacheName))
{}

HcpListModel::~HcpListModel() = default;

bool HcpListModel::restartSearch(const QString& text, int scope)
{
    beginResetModel();
    // The cache goes before build() makes a controller under the same name for a different
    // request.
    FetchedResultsController::deleteCacheWithName(m_cacheName);
    // The old controller goes once the new one has fetched: records in both lists are then
    // taken over as they are instead of being freed and read again from the store.
    const std::unique_ptr<FetchedResultsController> previous = std::move(m_controller);
    // The old controller lives until this method returns, so it is disconnected first; otherwise
    // its change signal could run storeChanged() in the middle of the reset.
    if (previous)
        previous->disconnect(this);
    m_text = text;
    m_scope = scope;
    // Row numbers of the old list mean nothing in the new one.
    m_checkedRow = -1;
    const bool fetched = build();
    endResetModel();
    // Sent after the reset has ended, so that listeners may query the new rows, and sent after a
    // failed fetch too.
    emit rowsReloaded();
    return fetched;
}

// Does not emit rowsReloaded, so the caller has to refresh whatever depends on the section titles.
// A controller whose fetch failed still counts as held; restartSearch() is the way to fetch again.
void HcpListModel::ensureFetched()
{
    if (m_controller)
        return;
    beginResetModel();
    build();
    endResetModel();
}

// Call it between beginResetModel() and endResetModel(), as it changes the row count. The row data
// is emptied first, so each early return leaves a list of zero rows.
bool HcpListModel::build()
{
    m_sectionRows.clear();
    m_rowCount = 0;
    m_heights.clear();
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    const FetchRequest request = m_layout == Layout::Sections
                                     ? HcpSearch::listRequest(m_text, m_scope)
                                     : HcpSearch::pickerRequest(m_text, m_scope);
    m_controller = std::make_unique<FetchedResultsController>(
        app->managedObjectContext(), request,
        m_layout == Layout::Sections ? SharedFetches::hcpSectionKeyPath() : QString(), m_cacheName);
    connect(m_controller.get(), &FetchedResultsController::contentChanged, this,
            &HcpListModel::storeChanged);
    if (!m_controller->performFetch()) {
        // The list cannot be read: the user is told, nothing is shown.
        app->storeStack().reportFailure(StoreStack::Failure::Open);
        return false;
    }
    indexSections();
    return true;
}

// Recomputes the flat row layout from the controller's sections. With headers, sections of 3 and 2
// HCPs start at rows 0 and 4 and give 7 rows in total; without headers, a single section of 5
// starts at row 0 and gives 5.
void HcpListModel::indexSections()
{
    m_sectionRows.clear();
    m_rowCount = 0;
    m_heights.clear();
    if (!m_controller)
        return;
    const bool headers = m_layout == Layout::Sections;
    for (const FetchedResultsController::Section& section : m_controller->sections()) {
        m_sectionRows.push_back(m_rowCount);
        m_rowCount += section.numberOfObjects + (headers ? 1 : 0);
    }
    // One entry per row, headers included, so that a row number indexes it directly.
    m_heights.assign(std::size_t(m_rowCount), 0);
}

void HcpListModel::storeChanged()
{
    // The controller has fetched again; the table reloads.
    beginResetModel();
    indexSections();
    // The change may have moved or removed the checked HCP, so the mark is dropped rather than
    // left on another row.
    m_checkedRow = -1;
    endResetModel();
    emit rowsReloaded();
}

int HcpListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

FetchedResultsController::IndexPath HcpListModel::indexPathForRow(int row) const
{
    if (row < 0 || row >= m_rowCount || m_sectionRows.empty())
        return {};
    // Finds the last section starting at or before the row. With starts 0 and 4, row 5 falls in
    // section 1 at offset 1, which becomes object 0 once the header is taken off; row 4 is that
    // section's header and gives row -1.
    const auto after = std::upper_bound(m_sectionRows.begin(), m_sectionRows.end(), row);
    const int section = int(after - m_sectionRows.begin()) - 1;
    int offset = row - m_sectionRows.at(std::size_t(section));
    if (m_layout == Layout::Sections) {
        if (offset == 0)
            return {section, -1};
        --offset;
    }
    return {section, offset};
}

bool HcpListModel::isHeader(int row) const
{
    const FetchedResultsController::IndexPath path = indexPathForRow(row);
    // A header has a real section but a negative row; a row outside the list has no section
    // either.
    return path.section >= 0 && path.row < 0;
}

HealthCareProfessional HcpListModel::hcpAt(int row) const
{
    const FetchedResultsController::IndexPath path = indexPathForRow(row);
    if (!path.isValid() || !m_controller)
        return {};
    return HealthCareProfessional(m_controller->objectAt(path.section, path.row));
}

// The inverse of indexPathForRow(): with section starts 0 and 4 and headers, object 0 of section 1
// is row 4 + 0 + 1 = 5.
int HcpListModel::rowForIndexPath(int section, int row) const
{
    if (!m_controller || section < 0 || section >= m_controller->numberOfSections() || row < 0 ||
        row >= m_controller->sections().at(section).numberOfObjects)
        return -1;
    return m_sectionRows.at(std::size_t(section)) + row + (m_layout == Layout::Sections ? 1 : 0);
}

int HcpListModel::rowForSection(int section) const
{
    if (section < 0 || std::size_t(section) >= m_sectionRows.size())
        return -1;
    return m_sectionRows.at(std::size_t(section));
}

QStringList HcpListModel::sectionIndexTitles() const
{
    return m_controller ? m_controller->sectionIndexTitles() : QStringList();
}

void HcpListModel::setCheckedRow(int row)
{
    const int previous = m_checkedRow;
    // A header or a row outside the list clears the mark instead of moving it.
    m_checkedRow = row >= 0 && row < m_rowCount && !isHeader(row) ? row : -1;
    // Both the row losing the mark and the row gaining it must repaint; the range test skips -1.
    for (int changed : {previous, m_checkedRow}) {
        if (changed >= 0 && changed < m_rowCount)
            emit dataChanged(index(changed), index(changed), {CheckedRole, Qt::CheckStateRole});
    }
}

Qt::ItemFlags HcpListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isHeader(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant HcpListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || !m_controller)
        return {};
    const FetchedResultsController::IndexPath path = indexPathForRow(index.row());
    if (path.section < 0)
        return {};
    // Headers are answered here because they have no object that could be fetched below.
    if (path.row < 0) {
        // A section header: the section's name in capitals.
        switch (role) {
        case Qt::DisplayRole:
            return m_controller->sections().at(path.section).name.toUpper();
        case AccessibleRows::TextsRole:
            return QStringList{m_controller->sections().at(path.section).name.toUpper()};
        case AccessibleRows::HeadingRole:
            return true;
        case KindRole:
            return HeaderRow;
        case HeightRole:
            return HcpRowText::sectionHeaderHeight;
        case SectionRole:
            return path.section;
        default:
            return {};
        }
    }
    // Answered before the other roles, so that once a height is known, laying out the row again
    // does not touch its record.
    if (role == HeightRole) {
        // A height has to lie between 1 and 255: 0 means not measured yet, and a quint8 holds no
        // more than 255.
        quint8& height = m_heights[std::size_t(index.row())];
        if (height == 0)
            height = quint8(HcpRowText::height(
                HealthCareProfessional(m_controller->objectAt(path.section, path.row))));
        return int(height);
    }
    const HealthCareProfessional hcp(m_controller->objectAt(path.section, path.row));
    switch (role) {
    case Qt::DisplayRole:
        return HcpRowText::title(hcp);
    case DetailRole:
        return HcpRowText::detail(hcp);
    case AccessibleRows::TextsRole:
        // What the row shows: the title, then the detail's lines.
        return QStringList{HcpRowText::title(hcp), HcpRowText::detail(hcp)};
    case KindRole:
        return HcpRow;
    case CheckedRole:
        return index.row() == m_checkedRow;
    case Qt::CheckStateRole:
        // Only the picker's rows carry a check mark.
        if (m_layout == Layout::Plain)
            return index.row() == m_checkedRow ? Qt::Checked : Qt::Unchecked;
        return {};
    case SectionRole:
        return path.section;
    default:
        return {};
    }
}
