#pragma once

#include "reports/ReportTableViewController.h"

// The usage report ("My Usage"): per product, the year-to-date usage, the usage against the
// current allocation and the usage month by month, from the server at each opening.
class myUsageViewController : public ReportTableViewController
{
    Q_OBJECT
public:
    static constexpr const char* servicePath = "Services/GetUsageReportData";

    explicit myUsageViewController(QWidget* parent = nullptr);

    void getUsageData();
    void reloadTable() override;

protected:
    void openReport() override;
};
