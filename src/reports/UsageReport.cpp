/*
 * Turns the server's products into records of three levels: the year to date, the current
 * allocation and the months. Products are sorted by name first, because the section list keeps the
 * order in which names are added. The function before then compares levels only, so the order of
 * the months rests on the order they are appended in here.
 */
#include "reports/UsageReport.h"

#include "platform/foundation/Localization.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ReportRows UsageReport::build(const QJsonArray& products)
{
    QList<QJsonObject> sorted;
    for (const QJsonValue& product : products) {
        if (product.isObject())
            sorted.append(product.toObject());
    }
    // Stable, so products whose names differ only in case, or not at all, stay in the server's
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return QString::compare(ReportRows::textOf(a.value("ProductName"_L1)),
                                ReportRows::textOf(b.value("ProductName"_L1)),
                                Qt::CaseInsensitive) < 0;
    });
    ReportRows rows;
    for (const QJsonObject& product : sorted) {
        const QString name = ReportRows::textOf(product.value("ProductName"_L1));
        rows.records.append({{ReportRows::typeKey, level1},
                             {ReportRows::sectionKey, name},
                             {u"YTD"_s, localized(u"YTD"_s)},
                             {u"YTDUsage"_s, ReportRows::textOf(product.value("YTDusage"_L1))}});
        // Here the field YTD holds the allocation's name, not a fixed caption: in all three levels
        // YTD is the label and YTDUsage the figure.
        rows.records.append(
            {{ReportRows::typeKey, level2},
             {ReportRows::sectionKey, name},
             {u"YTD"_s, ReportRows::textOf(product.value("CurrentAllocationName"_L1))},
             {u"YTDUsage"_s, ReportRows::textOf(product.value("CurrentAllocationUsage"_L1))}});
        // The key MonthUsage occurs twice: on the product it is the list of months, on a month it
        // is the figure. A missing list gives no month rows.
        for (const QJsonValue& month : product.value("MonthUsage"_L1).toArray()) {
            if (!month.isObject())
                continue;
            const QJsonObject entry = month.toObject();
            rows.records.append(
                {{ReportRows::typeKey, level3},
                 {ReportRows::sectionKey, name},
                 {u"YTD"_s, ReportRows::textOf(entry.value("MonthName"_L1))},
                 {u"YTDUsage"_s, ReportRows::textOf(entry.value("MonthUsage"_L1))}});
        }
        rows.addSection(name);
    }
    return rows;
}

bool UsageReport::before(const ReportRows::Record& a, const ReportRows::Record& b)
{
    // Months of one product compare as equal, so January stays ahead of February if sent that way;
    // adding the label to the comparison would sort them alphabetically.
    return QString::compare(a.value(ReportRows::typeKey), b.value(ReportRows::typeKey),
                            Qt::CaseInsensitive) < 0;
}
