#pragma once

#include "net/JsonReply.h"
#include "platform/net/NetworkResult.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the orders-by-facility report: the product ids taken from the allocation reply,
// the report call's body, the records of its reply, their order and the text of each grid
// cell. A record holds 18 text fields; a value missing or null in the reply is the empty text.
class FacilityReport
{
public:
    using Record = QMap<QString, QString>;
    static constexpr int columnCount = 17;

    static constexpr const char* allocationPath = "Services/GetAllocationByRepId";
    static constexpr const char* reportPath = "Services/OrderDetailsByProductReport";

    enum class IdsOutcome {
        NoReply,      // transport error or a status other than 200: the ids stay as they were
        EndedSession, // not JSON, or an empty array or object: the sign-in has ended
        Ids,          // the ids were collected (possibly none)
    };
    struct Ids
    {
        IdsOutcome outcome = IdsOutcome::NoReply;
        QStringList ids;
    };
    // Every ProductId of every territory's AvailableOrderItems, in order, duplicates kept,
    // each in its plain text form.
    static Ids productIds(const NetworkResult& result);

    // {"prodId": "<ids joined by ','>"} written indented; no list at all gives "".
    static QByteArray requestBody(const std::optional<QStringList>& ids);

    enum class ReportOutcome {
        NotShown,  // a status other than 200: nothing is shown
        NoContact, // the call failed: the error message bar
        Records,   // the records (none for a body that is not a JSON list)
    };
    struct Report
    {
        ReportOutcome outcome = ReportOutcome::NotShown;
        QList<Record> records; // in display order
    };
    static Report records(const NetworkResult& result);
    // One record from one reply element (the reply spells the postal code "DetailsPostalcode").
    static Record record(const QJsonObject& element);
    // Facility ascending, product ascending, creation date descending; all as text, ignoring
    // case.
    static void sort(QList<Record>& records);

    // The localisation keys of the 17 column headings.
    static QStringList headerKeys();
    // The record field a column shows.
    static QString fieldOf(int column);
    // The text of a data cell: column 0 is three blanks then the facility's name.
    static QString cellText(const Record& record, int column);
};
