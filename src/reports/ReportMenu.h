#pragma once

#include <QString>

// The report menu's fixed rows and what choosing one does before its report opens.
class ReportMenu
{
public:
    static constexpr int rowCount = 4;
    static constexpr int territoryAllocationRow = 1;
    static constexpr int rowHeight = 106;
    static constexpr int headerHeight = 65;
    static constexpr int titleTag = 8001;
    static constexpr int descriptionTag = 8002;
    static constexpr int iconTag = 8003;
    static inline const QString refreshListNotification = QStringLiteral("RefreshList");

    struct Row
    {
        QString prototype;   // the cell's reuse identifier
        QString title;       // localisation key
        QString description; // localisation key
        QString icon;
        QString segue; // opens the row's report
    };
    static Row row(int index);

    // The warning shows whenever the gate reports no connection.
    static bool warns(int gateStatus) { return gateStatus == 0; }
    // RefreshList is posted online for every row, and offline for the territory allocation
    // report, the one report with something to show offline.
    static bool postsRefreshList(int row, int gateStatus)
    {
        return gateStatus != 0 || row == territoryAllocationRow;
    }
};
