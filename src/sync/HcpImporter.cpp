/*
 * Turns the HCP data set into store rows, driven by one table that pairs a row attribute with a
 * JSON key and a rule for null or short values. popHcpData() has ImportFrame read and validate the
 * file; importRecords() then deletes the old rows and writes the new ones inside
 * ImportFrame::replace(), through BulkRowWriter and by column number. accepts() and fill() apply
 * the first-name test and the same table to a single record and a ManagedObject, so a changed rule
 * has to suit both paths.
 */
#include "sync/HcpImporter.h"

#include "platform/store/BulkRowWriter.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "sync/DataSetRecords.h"
#include "sync/ImportFrame.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"
#include "sync/RecordReader.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
// Stored where a treatment asks for a blank, so the attribute holds one space rather than an empty
// or absent value.
const QString kBlank = u" "_s;

// Lengths are those of RecordValue::length(): under LengthOverOne a one-character facility such as
// "-" becomes a blank, while under LengthOverZero a suite "5" is kept.
enum class Treatment {
    AsSent,
    BlankIfNull,    // null: one blank; missing: no value; otherwise as sent
    LengthOverOne,  // length > 1: as sent; otherwise one blank
    LengthOverZero, // length > 0: as sent; otherwise one blank
};

// The position of an entry in kKeys is also the index of its value in the RecordReader and of its
// column in importRecords().
struct Key
{
    const char* attribute;
    const char* json;
    Treatment treatment;
};

// The first key decides whether a record makes a row.
constexpr std::array<Key, 22> kKeys = {{
    {"firstname", "FirstName", Treatment::AsSent},
    {"lastname", "LastName", Treatment::AsSent},
    {"shiptoaddressid", "AddressId", Treatment::AsSent},
    {"identitymanagerid", "Id", Treatment::AsSent},
    {"phone", "Phone", Treatment::BlankIfNull},
    {"fax", "Fax", Treatment::BlankIfNull},
    {"facility", "FacilityName", Treatment::LengthOverOne},
    {"department", "Deparment", Treatment::AsSent},
    {"suite", "Suite", Treatment::LengthOverZero},
    {"address1", "AddressLine1", Treatment::LengthOverOne},
    {"address2", "AddressLine2", Treatment::LengthOverOne},
    {"address3", "AddressLine3", Treatment::LengthOverOne},
    {"email", "Email", Treatment::AsSent},
    {"city", "City", Treatment::AsSent},
    {"province", "Province", Treatment::AsSent},
    {"postal", "PostalCode", Treatment::AsSent},
    {"title", "Title", Treatment::AsSent},
    {"language", "Language", Treatment::AsSent},
    {"gender", "Gender", Treatment::AsSent},
    {"id", "PHLID", Treatment::AsSent},
    {"specialty", "Specialty", Treatment::AsSent},
    {"specialty2", "Specialty2", Treatment::AsSent},
}};

// Lists the JSON names in table order, because the loops pair fields[k] with kKeys[k]: fields[4]
// is "Phone" and takes the treatment of kKeys[4]. A key added to the table must be added here too,
// at the same position.
RecordReader hcpReader()
{
    return RecordReader{kKeys[0].json,  kKeys[1].json,  kKeys[2].json,  kKeys[3].json,
                        kKeys[4].json,  kKeys[5].json,  kKeys[6].json,  kKeys[7].json,
                        kKeys[8].json,  kKeys[9].json,  kKeys[10].json, kKeys[11].json,
                        kKeys[12].json, kKeys[13].json, kKeys[14].json, kKeys[15].json,
                        kKeys[16].json, kKeys[17].json, kKeys[18].json, kKeys[19].json,
                        kKeys[20].json, kKeys[21].json};
}

const QString& clientId()
{
    static const QString id = u"TEST123"_s;
    return id;
}

// The value a key's treatment stores: the value as sent (absent: nothing), or one blank.
enum class Stored { AsSent, Blank };
// Decides between the value and a blank without touching the row, so fill() and importRecords()
// share the rule and differ just in how they store the result.
Stored treated(const RecordValue& value, Treatment treatment)
{
    switch (treatment) {
    case Treatment::AsSent:
        break;
    case Treatment::BlankIfNull:
        // A null can arrive as its own kind or as a JSON value that is null; both count. A missing
        // value is neither and goes on as sent.
        if (value.kind() == RecordValue::Kind::Null ||
            (value.kind() == RecordValue::Kind::Json && value.toJson().isNull()))
            return Stored::Blank;
        break;
    case Treatment::LengthOverOne:
        return value.length() > 1 ? Stored::AsSent : Stored::Blank;
    case Treatment::LengthOverZero:
        return value.length() > 0 ? Stored::AsSent : Stored::Blank;
    }
    return Stored::AsSent;
}
} // namespace

// A null or missing first name has length 0 and is refused, as is an empty one.
bool HcpImporter::accepts(const QJsonObject& record)
{
    const QJsonValue first = record.value("FirstName"_L1);
    return JsonValues::length(first) > 0;
}

// Does not check accepts() itself, so the caller has to ask first.
void HcpImporter::fill(ManagedObject& row, const QJsonObject& record)
{
    row.setValue(u"clientid"_s, clientId());
    RecordReader fields = hcpReader();
    fields.read(record);
    for (size_t k = 0; k < kKeys.size(); ++k) {
        const RecordValue& value = fields[int(k)];
        const QVariant stored =
            treated(value, kKeys[k].treatment) == Stored::Blank ? QVariant(kBlank) : value.asSent();
        // An invalid variant means there is nothing to store, and the attribute is left untouched.
        if (stored.isValid())
            row.setValue(QLatin1String(kKeys[k].attribute), stored);
    }
}

void HcpImporter::importRecords(ManagedObjectContext& context, const QJsonArray& records,
                                LoadReport& report)
{
    importRecords(context, DataSetRecords(records), report);
}

void HcpImporter::importRecords(ManagedObjectContext& context, const DataSetRecords& records,
                                LoadReport& report)
{
    // The result of replace() is not used here; a failure reaches the load through
    // ImportFrame::failedReplacements().
    ImportFrame::replace(context, [&] {
        // Deleting inside the transaction is what lets a failed import keep the old rows.
        context.deleteAllObjects(HealthCareProfessional::entityName());
        // Counts the records in the data set, including those skipped below for want of a first
        // name, so it can exceed the number of rows written.
        report.tot_hcp = records.size();
        report.noHcpFound = 0;
        // The rows go straight into the store, with the attribute positions looked up once.
        BulkRowWriter rows(context, HealthCareProfessional::entityName());
        std::array<int, kKeys.size()> columns{};
        for (size_t k = 0; k < kKeys.size(); ++k)
            columns[k] = rows.attributeIndex(QLatin1String(kKeys[k].attribute));
        const int clientColumn = rows.attributeIndex(u"clientid"_s);
        RecordReader fields = hcpReader();
        const QString kindName = QLatin1String(kind);
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!records.read(i, fields))
                continue;
            // Only a record with a first name makes a row.
            if (fields[0].length() <= 0)
                continue;
            rows.setText(clientColumn, clientId());
            for (size_t k = 0; k < kKeys.size(); ++k) {
                const RecordValue& value = fields[int(k)];
                // The treatment comes before the choice of storage, so a text that is too short
                // becomes a blank instead of being copied from its bytes.
                if (treated(value, kKeys[k].treatment) == Stored::Blank) {
                    rows.setText(columns[k], kBlank);
                } else if (value.isUtf8Text()) {
                    // A text read from the file's text is stored from its bytes.
                    rows.setUtf8(columns[k], value.utf8());
                } else {
                    const QVariant sent = value.asSent();
                    if (sent.isValid())
                        rows.setValue(columns[k], sent);
                }
            }
            // A zero result ends the loop early; save() and the end of the bulk change still run,
            // and endBulkChange() decides whether the replacement holds.
            if (rows.insertRow() == 0)
                break;
            // The number passed is the record's index in the data set, not a row count: with
            // record 1 skipped, the calls name 0, 2, 3.
            ImportFrame::checkpoint(kindName, i);
        }
        context.save();
    });
}

void HcpImporter::popHcpData(ManagedObjectContext& context, const QString& passPhrase,
                             LoadReport& report)
{
    // Without records importRecords() is not called, so the stored rows and the HCP counters stay
    // as they were.
    const std::optional<DataSetRecords> records =
        ImportFrame::readRecords(QLatin1String(kind), passPhrase, report);
    if (records)
        importRecords(context, *records, report);
}
