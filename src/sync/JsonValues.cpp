/*
 * Converts single JSON values into what the importers store: variants, texts, lengths and dates.
 * Input that does not fit gives an invalid variant, a zero length or an invalid date instead of an
 * error, so callers test the result. The order-date functions share one template that reads
 * characters or raw bytes alike, while allocationDate() handles a longer form with weekday and
 * zone name.
 */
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
        // Whole numbers become qint64: 5.0 gives 5, while for 2.5 toInteger() gives 0, which
        // differs, so the double is kept. Comparing as doubles also keeps a large integer exact:
        // 9007199254740993 rounds the same way on both sides, and the unrounded integer is
        // returned.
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

// Null, missing, array and object values give an invalid variant, which differs from the valid
// empty string.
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
    // Null is answered here so that it counts as no text, whatever jsonText() would make of it.
    if (isNullOrMissing(value))
        return 0;
    return ValueText::jsonText(value).value_or(QString()).size();
}

namespace {
char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(char c)
{
    // Through unsigned char, byte 0xC3 becomes 0x00C3 and is not sign-extended on platforms where
    // char is signed.
    return static_cast<unsigned char>(c);
}

// "yyyy-MM-dd'T'HH:mm:ss" read by hand: the importers meet this pattern hundreds of thousands
// of times. Exactly 19 characters; anything more (fractions, a zone) does not parse.
template<typename Text> bool readOrderDateParts(const Text& text, QDate& date, QTime& time)
{
    const auto at = [&text](qsizetype i) { return unit(text[i]); };
    // The size is tested first because at() does no bounds check of its own; the digits below
    // reach index 18.
    if (text.size() != 19 || at(4) != u'-' || at(7) != u'-' || at(10) != u'T' || at(13) != u':' ||
        at(16) != u':')
        return false;
    // Clears ok on a non-digit but does not set it back, so one flag serves all six calls.
    const auto number = [&at](int from, int length, bool* ok) {
        int result = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9') {
                *ok = false;
                return 0;
            }
            result = result * 10 + (c - u'0');
        }
        return result;
    };
    bool ok = true;
    date = QDate(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    time = QTime(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    // The validity tests refuse well-formed nonsense such as 2023-02-30 or 24:00:00. date and time
    // are assigned even on failure, so they count only when this is true.
    return ok && date.isValid() && time.isValid();
}

template<typename Text> QDateTime readOrderDate(const Text& text, const QTimeZone& zone)
{
    QDate date;
    QTime time;
    if (!readOrderDateParts(text, date, time))
        return {};
    return QDateTime(date, time, zone);
}
} // namespace

QDateTime JsonValues::orderDate(const QJsonValue& value, const QTimeZone& zone)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    return readOrderDate(QStringView(text), zone);
}

QDateTime JsonValues::orderDate(QByteArrayView utf8, const QTimeZone& zone)
{
    // A byte beyond ASCII is no digit nor separator, so the bytes decide as the characters do.
    return readOrderDate(utf8, zone);
}

bool JsonValues::orderDateParts(QByteArrayView utf8, QDate& date, QTime& time)
{
    return readOrderDateParts(utf8, date, time);
}

// "Thu, 7 Mar 2024 14:05:09 EST" gives that wall-clock time at -18000 seconds from UTC. The zone
// name is required, and an unlisted one gives an invalid date.
QDateTime JsonValues::allocationDate(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    static const QRegularExpression pattern(
        u"^([A-Za-z]{3}, \\d{1,2} [A-Za-z]{3} \\d{4} \\d{2}:\\d{2}:\\d{2}) ([A-Za-z]+)([+-]\\d{2}:?\\d{2})?$"_s);
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return {};
    // The C locale reads English day and month names whatever the device's language.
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
        // An explicit offset is accepted just after a zero-offset name: "GMT+05:30" gives 5 * 3600
        // + 30 * 60 = 19800 seconds, while "EST+01:00" is refused.
        if (offsetSeconds != 0)
            return {};
        const int sign = extra.startsWith(u'-') ? -1 : 1;
        offsetSeconds = sign * (extra.mid(1, 2).toInt() * 3600 + extra.mid(3, 2).toInt() * 60);
    }
    // Keeps the date and time as read and changes the offset, so nothing is converted from the
    // device's zone.
    date.setOffsetFromUtc(offsetSeconds);
    return date;
}
