#pragma once

#include "sync/DataSetRecords.h"

#include <QJsonDocument>
#include <QString>

#include <functional>

class ManagedObjectContext;
struct LoadReport;

// The frame every importer follows: find the kind's data file, read and decrypt it, check it is
// JSON of the expected top-level kind with at least one element, record each problem as
// "data<KIND>.ktdata <problem>", then replace the entity's rows in one transaction (old rows
// or new rows, never half).
class ImportFrame
{
public:
    enum class TopLevel { Array, Object };

    // The problem texts.
    static const QString notSent;     // the file exists but cannot be read
    static const QString notReadable; // not JSON (also a file that does not decrypt)
    static const QString notValid;    // not JSON, empty, or of the wrong kind

    static QString fileName(const QString& kind);

    // The validated document, or nothing (problems recorded). A missing file records nothing.
    static std::optional<QJsonDocument> read(const QString& kind, TopLevel expected,
                                             const QString& passPhrase, LoadReport& report);
    // The same for a data set that is an array, judged whole but parsed a record at a time as
    // the importer reads it, so a large file is never held as one document.
    static std::optional<DataSetRecords> readRecords(const QString& kind, const QString& passPhrase,
                                                     LoadReport& report);

    // Runs the replacement inside one transaction of the context: saves inside only write
    // through; the end commits once. False when a store call failed on the way or the commit
    // failed: the store then keeps the old rows, and the failure is counted for the load.
    static bool replace(ManagedObjectContext& context, const std::function<void()>& work);
    // How many replacements failed since the last reset (the import step resets it, and shows
    // the store-failure message once when any did).
    static int failedReplacements();
    static void resetFailedReplacements();

    // Calls the crash-test kill point "import:<KIND>:<row>" when one is armed.
    static void checkpoint(const QString& kind, qsizetype row);
};
