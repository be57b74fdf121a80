#pragma once

#include "platform/ui/ViewController.h"
#include "reports/ReportRows.h"
#include "reports/ReportTableView.h"

#include <QString>

// What the usage, team and territory allocation reports share: the sectioned table, the title
// in the navigation bar in white, the faded cloud behind an offline table, and the closing of
// the status overlay by whether rows were found. Each report loads once, when its view loads.
class ReportTableViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString offlineBackground = QStringLiteral("no_cloud.png");
    static constexpr double offlineOpacity = 0.5;

    explicit ReportTableViewController(const QString& titleKey, QWidget* parent = nullptr);

    ReportTableView* tableView = nullptr;
    QString globalBaseUrl;
    ReportRows rows;

    // The table from the rows: one section per name of the section list.
    virtual void reloadTable() = 0;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    // The screen's opening: called from viewDidLoad after the table exists.
    virtual void openReport() = 0;
    void showOfflineBackground();
    // "Loading Complete!" with rows, "No Records Found!" without.
    void endOverlayByRows();
    // Shows the overlay's text now, before the main thread blocks on a call.
    static void showStatusNow(const QString& status);

private:
    QString m_titleKey;
};
