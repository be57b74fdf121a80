#pragma once

#include "reports/ReportTableViewController.h"

// The team report ("My Team"): territory by territory, the team's members with their names and
// telephone numbers, from the server at each opening.
class myTeamViewController : public ReportTableViewController
{
    Q_OBJECT
public:
    static constexpr const char* servicePath = "Services/GetTeamReport";

    explicit myTeamViewController(QWidget* parent = nullptr);

    void getMyTeamData();
    void reloadTable() override;

protected:
    void openReport() override;
};
