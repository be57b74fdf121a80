#pragma once

#include "platform/ui/ViewController.h"

class OfflineBar;
class QLabel;
class ReachabilityMonitor;

// A placeholder that shows "SELECT REPORT", keeps the offline bar current and, each time it is
// about to appear, returns to the report menu on the next turn of the main loop.
class selectReport : public ViewController
{
    Q_OBJECT
public:
    explicit selectReport(QWidget* parent = nullptr);
    ~selectReport() override;

    QLabel* lbl_selectReport = nullptr;
    OfflineBar* offlineBar = nullptr;
    ReachabilityMonitor* hostReachability = nullptr;

    void reachabilityChanged();
    // Always a deep check, whatever the argument.
    int updateSelectUIWithReachability(bool deepCheck);
    void updateReportsView();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
};
