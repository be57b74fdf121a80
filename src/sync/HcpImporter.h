#pragma once

#include <QJsonArray>
#include <QJsonObject>

class DataSetRecords;
class ManagedObject;
class ManagedObjectContext;
struct LoadReport;

// The HCP data set into HealthCareProfessional: one row per ship-to record with a first name,
// every earlier row replaced.
class HcpImporter
{
public:
    static constexpr const char* kind = "HCP";

    // The whole import of dataHCP.ktdata (frame, deletion, rows, counters).
    static void popHcpData(ManagedObjectContext& context, const QString& passPhrase,
                           LoadReport& report);
    // The rows of an already validated array (the deletion included).
    static void importRecords(ManagedObjectContext& context, const QJsonArray& records,
                              LoadReport& report);
    static void importRecords(ManagedObjectContext& context, const DataSetRecords& records,
                              LoadReport& report);
    // One record's attributes; false for a record without a first name (no row).
    static bool accepts(const QJsonObject& record);
    static void fill(ManagedObject& row, const QJsonObject& record);
};
