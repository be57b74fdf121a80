#pragma once

#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class HcpListModel;
class OfflineBar;
class QListView;
class ReachabilityMonitor;
class SearchBar;
class SectionIndexBar;

// The HCPs tab: every HCP ship-to address in alphabetical sections with an index, a search bar
// that filters by one of five scopes when Search is pressed or the scope changes (Cancel shows
// the whole list again), the offline bar and the Sync badge. Tapping an HCP opens its detail
// screen unless a draft request for its address is in progress.
class HcpListViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString cacheName = QStringLiteral("hcplist");

    explicit HcpListViewController(QWidget* parent = nullptr);
    ~HcpListViewController() override;

    HcpListModel* model() const { return m_model; }
    QListView* tableView() const { return m_tableView; }
    SearchBar* searchBar() const { return m_searchBar; }
    SectionIndexBar* sectionIndex() const { return m_index; }

    // A tap on the list row: the segue to the detail screen, through the draft check.
    bool selectRow(int row);
    // A tap on the section index at position (0: the search glyph).
    void sectionIndexSelected(int position);
    // The search restarted from the search bar's text and scope, as Search does.
    void restartSearch();

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

    QPointer<ReachabilityMonitor> hostReachability;
    QList<ManagedObject> draftFoundList;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void searchBarShouldBeginEditing();
    void searchBarShouldEndEditing();
    void searchBarCancelButtonClicked();
    void reloadIndex();
    void updateSyncBadge();

    HcpListModel* m_model = nullptr;
    QListView* m_tableView = nullptr;
    SearchBar* m_searchBar = nullptr;
    QWidget* m_header = nullptr;
    SectionIndexBar* m_index = nullptr;
    OfflineBar* m_offlineBar = nullptr;
    int m_selectedRow = -1;
};
