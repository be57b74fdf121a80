#pragma once

#include "platform/ui/TabBarControllerBase.h"

#include <QStringList>

// The window's main controller: the application's top-level tabs (found by tag), keeping the
// Sync tab's badge at the number of orders waiting for upload.
class TabBarController : public TabBarControllerBase
{
    Q_OBJECT
public:
    enum Tag {
        LoginTag = 0,
        HomeTag = 1,
        OrdersTag = 2,
        HcpsTag = 3,
        SyncTag = 4,
        ReportsTag = 5,
        HelpTag = 6
    };

    explicit TabBarController(QWidget* parent = nullptr);
    ~TabBarController() override;

    QStringList listOptions() const { return m_listOptions; }

    void reachabilityChanged();
    void updateInterfaceWithReachability();

    // Sets the badge of every child whose tab has tag 4: the count, or none at 0.
    static void setSyncBadge(TabBarControllerBase* tabs, int count);

protected:
    void viewDidLoad() override;

private:
    QStringList m_listOptions;
};
