#pragma once

#include <QString>

class Storyboard;

// The scenes the reports area owns, under named identifiers, and the segues between them: the
// menu (the Reports tab) pushes each report; the unwind segue returns to the menu.
class ReportScenes
{
public:
    static inline const QString reportsTab = QStringLiteral("tab.Reports");
    static inline const QString selectReport = QStringLiteral("selectReport");
    static inline const QString usageReport = QStringLiteral("myUsage");
    static inline const QString allocationReport = QStringLiteral("myAllocation");
    static inline const QString teamReport = QStringLiteral("myTeam");
    static inline const QString facilityReport = QStringLiteral("myFacility");

    static inline const QString usageSegue = QStringLiteral("showMyUsage");
    static inline const QString allocationSegue = QStringLiteral("showMyAllocation");
    static inline const QString teamSegue = QStringLiteral("showMyTeam");
    static inline const QString facilitySegue = QStringLiteral("showMyFacility");
    static inline const QString unwindToMenuSegue = QStringLiteral("unwindToMenuSegue");

    static void registerIn(Storyboard& board);
};
