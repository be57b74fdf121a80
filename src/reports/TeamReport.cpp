/*
 * Flattens the nested territories and members into one list of records, each tied to its section
 * by the territory's name. The function before orders the records inside a section and relies on a
 * stable sort for ties.
 */
#include "reports/TeamReport.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

ReportRows TeamReport::build(const QJsonArray& territories)
{
    ReportRows rows;
    for (const QJsonValue& territory : territories) {
        if (!territory.isObject())
            continue;
        const QJsonObject entry = territory.toObject();
        const QString name = ReportRows::textOf(entry.value("TerritoryName"_L1));
        // Added ahead of the members, so a territory without any still gets a section. Two
        // territories with the same name share one section, which then shows the members of both.
        rows.addSection(name);
        for (const QJsonValue& member : entry.value("Members"_L1).toArray()) {
            if (!member.isObject())
                continue;
            const QJsonObject m = member.toObject();
            rows.records.append({{ReportRows::typeKey, u"TYPEM"_s},
                                 {ReportRows::sectionKey, name},
                                 {u"Name"_s, ReportRows::textOf(m.value("Name"_L1))},
                                 {u"Fax"_s, ReportRows::textOf(m.value("Fax"_L1))},
                                 {u"Email"_s, ReportRows::textOf(m.value("Email"_L1))},
                                 {u"Phone"_s, ReportRows::textOf(m.value("Phone"_L1))}});
        }
    }
    return rows;
}

bool TeamReport::before(const ReportRows::Record& a, const ReportRows::Record& b)
{
    const int name = QString::compare(a.value(u"Name"_s), b.value(u"Name"_s), Qt::CaseSensitive);
    if (name != 0)
        return name < 0;
    // Phones compare as text, so "10" comes before "9". Equal name and phone give false both ways,
    // and the stable sort keeps the server's order.
    return QString::compare(a.value(u"Phone"_s), b.value(u"Phone"_s), Qt::CaseInsensitive) < 0;
}
