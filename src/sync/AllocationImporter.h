#pragma once

#include <QJsonObject>

class ManagedObjectContext;
struct LoadReport;

// The ALLOC data set, one object: its header part into AllocationHeader (and the current
// allocation id into the credentials row, the user defaults and the process-wide state), its
// territory part into Allocation rows through the allocation key table.
class AllocationImporter
{
public:
    static constexpr const char* kind = "ALLOC";

    static void popAllocHdrData(ManagedObjectContext& context, const QString& passPhrase,
                                LoadReport& report);
    static void popAllocDetailData(ManagedObjectContext& context, const QString& passPhrase,
                                   LoadReport& report);

    static void importHeader(ManagedObjectContext& context, const QJsonObject& object);
    // False when the object has no territories (the rows are gone all the same).
    static bool importDetail(ManagedObjectContext& context, const QJsonObject& object,
                             LoadReport& report);
};
