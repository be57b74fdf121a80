#pragma once

#include <QDateTime>
#include <QString>

class AppDelegate;
class ManagedObjectContext;
struct LoadReport;

// The reports of the synchronisation screen that do not load: the settings, profile and
// records text of the profile overlay, and the data-load report with its record in the
// credentials row.
class DataLoadReport
{
public:
    static QString settingsText(const AppDelegate& app, const QString& baseUrl);
    // "PROFILE INFORMATION" with every territory's name on a line of its own.
    static QString profileText(ManagedObjectContext& context);
    // The last recorded load from the credentials row (empty values without one).
    static QString recordsText(ManagedObjectContext& context);

    // The report's message: a warning when no HCP or no allocation arrived, else the totals.
    static QString message(const LoadReport& report);
    // Writes the report into the one credentials row (nothing with none or several); false
    // when nothing was written.
    static bool record(ManagedObjectContext& context, const LoadReport& report,
                       const QDateTime& now);
};
