#pragma once

#include <QString>

class ManagedObjectContext;
struct LoadReport;

// The import step of a reference-data load: every importer in turn on the main thread, in the
// order the data sets depend on each other (the allocation header first, the disbursements
// after the orders they follow).
class ReferenceDataImport
{
public:
    static void importAll(ManagedObjectContext& context, const QString& passPhrase,
                          bool canDisburse, LoadReport& report);
};
