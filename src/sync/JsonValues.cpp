#include "sync/JsonValues.h"

#include "platform/foundation/ValueText.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

QVariant JsonValues::asSent(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        const qint64 whole = value.toInteger();
        if (static_cast<double>(whole) == number)
            return whole;
        return number;
    }
    case QJsonValue::Bool:
        return value.toBool();
    default:
        return {};
    }
}

QVariant JsonValues::asText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return ValueText::jsonText(value).value_or(QString());
    return {};
}

qsizetype JsonValues::length(const QJsonValue& value)
{
    if (isNullOrMissing(value))
        return 0;
    return ValueText::jsonText(value).value_or(QString()).size();
}

QDateTime JsonValues::orderDate(const QJsonValue& value, const QTimeZone& zone)
{
    if (!value.isString())
        return {};
    // Read by hand: the importers meet this pattern hundreds of thousands of times. Exactly 19
    // characters; anything more (fractions, a zone) does not parse.
    const QString text = value.toString();
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' ||
        text.at(13) != u':' || text.at(16) != u':')
        return {};
    const auto number = [&text](int from, int length, bool* ok) {
        int result = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            result = result * 10 + (c - u'0');
        }
        return result;
    };
    bool ok = true;
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime time(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, zone);
}

QDateTime JsonValues::allocationDate(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    static const QRegularExpression pattern(
        u"^([A-Za-z]{3}, \\d{1,2} [A-Za-z]{3} \\d{4} \\d{2}:\\d{2}:\\d{2}) ([A-Za-z]+)([+-]\\d{2}:?\\d{2})?$"_s);
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return {};
    QDateTime date = QLocale::c().toDateTime(match.captured(1), u"ddd, d MMM yyyy HH:mm:ss"_s);
    if (!date.isValid())
        return {};
    static const struct
    {
        const char* name;
        int hours;
    } zones[] = {{"GMT", 0},  {"UTC", 0},  {"UT", 0},   {"Z", 0},    {"EST", -5}, {"EDT", -4},
                 {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
                 {"AST", -4}, {"ADT", -3}, {"NST", -3}, {"NDT", -2}};
    const QString zone = match.captured(2).toUpper();
    int offsetSeconds = 0;
    bool known = false;
    for (const auto& entry : zones) {
        if (zone == QLatin1String(entry.name)) {
            offsetSeconds = entry.hours * 3600;
            known = true;
        }
    }
    if (!known)
        return {};
    const QString extra = match.captured(3).remove(u':');
    if (!extra.isEmpty()) {
        if (offsetSeconds != 0)
            return {};
        const int sign = extra.startsWith(u'-') ? -1 : 1;
        offsetSeconds = sign * (extra.mid(1, 2).toInt() * 3600 + extra.mid(3, 2).toInt() * 60);
    }
    date.setOffsetFromUtc(offsetSeconds);
    return date;
}
