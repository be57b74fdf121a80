#include "sync/HcpImporter.h"

#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "sync/ImportFrame.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kBlank = u" "_s;

enum class Treatment {
    AsSent,
    BlankIfNull,    // null: one blank; missing: no value; otherwise as sent
    LengthOverOne,  // length > 1: as sent; otherwise one blank
    LengthOverZero, // length > 0: as sent; otherwise one blank
};

struct Key
{
    const char* attribute;
    const char* json;
    Treatment treatment;
};

constexpr Key kKeys[] = {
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
};

// Saves after this many records bound the memory of a large import.
constexpr qsizetype kBatch = 1000;
} // namespace

bool HcpImporter::accepts(const QJsonObject& record)
{
    const QJsonValue first = record.value("FirstName"_L1);
    return JsonValues::length(first) > 0;
}

void HcpImporter::fill(ManagedObject& row, const QJsonObject& record)
{
    row.setValue(u"clientid"_s, u"TEST123"_s);
    for (const Key& key : kKeys) {
        const QJsonValue value = record.value(QLatin1String(key.json));
        QVariant stored;
        switch (key.treatment) {
        case Treatment::AsSent:
            stored = JsonValues::asSent(value);
            break;
        case Treatment::BlankIfNull:
            stored = value.isNull() ? QVariant(kBlank) : JsonValues::asSent(value);
            break;
        case Treatment::LengthOverOne:
            stored = JsonValues::length(value) > 1 ? JsonValues::asSent(value) : QVariant(kBlank);
            break;
        case Treatment::LengthOverZero:
            stored = JsonValues::length(value) > 0 ? JsonValues::asSent(value) : QVariant(kBlank);
            break;
        }
        if (stored.isValid())
            row.setValue(QLatin1String(key.attribute), stored);
    }
}

void HcpImporter::importRecords(ManagedObjectContext& context, const QJsonArray& records,
                                LoadReport& report)
{
    ImportFrame::replace(context, [&] {
        context.deleteAllObjects(HealthCareProfessional::entityName());
        context.save();
        report.tot_hcp = records.size();
        report.noHcpFound = 0;
        const QString kindName = QLatin1String(kind);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue element = records.at(i);
            if (!element.isObject())
                continue;
            const QJsonObject record = element.toObject();
            if (!accepts(record))
                continue;
            ManagedObject row = context.insertNewObject(HealthCareProfessional::entityName());
            fill(row, record);
            if (i % kBatch == 0) {
                // Written through, not yet committed: the handles go, so memory stays bounded.
                context.save();
            }
            ImportFrame::checkpoint(kindName, i);
        }
        context.save();
    });
}

void HcpImporter::popHcpData(ManagedObjectContext& context, const QString& passPhrase,
                             LoadReport& report)
{
    const std::optional<QJsonDocument> document =
        ImportFrame::read(QLatin1String(kind), ImportFrame::TopLevel::Array, passPhrase, report);
    if (document)
        importRecords(context, document->array(), report);
}
