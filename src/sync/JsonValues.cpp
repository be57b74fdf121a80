#include "sync/JsonValues.h"

#include "platform/foundation/Clock.h"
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

QDateTime JsonValues::orderDate(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    // The pattern has exactly 19 characters; anything more (fractions, a zone) does not parse.
    if (text.size() != 19)
        return {};
    QDateTime date = QDateTime::fromString(text, u"yyyy-MM-ddTHH:mm:ss"_s);
    if (!date.isValid())
        return {};
    date.setTimeZone(Clock::timeZone());
    return date;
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
    } zones[] = {{"GMT", 0}, {"UTC", 0}, {"UT", 0},  {"Z", 0},   {"EST", -5}, {"EDT", -4},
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
