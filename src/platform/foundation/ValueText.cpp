/*
 * Turns loosely formed texts, stored variants and JSON values into numbers, and numbers back into
 * text. Parsing reports no error: a text without a leading number gives 0, so a caller cannot tell
 * that from a real zero. The conversions to optional text do keep "absent" apart from an empty
 * text. JSON values and variants share one description for doubles, so the same number reads alike
 * from either source.
 */
#include "platform/foundation/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

qint64 ValueText::integerValue(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    bool saturated = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - '0';
        if (!saturated) {
            // Tested before multiplying, because signed overflow is undefined. With value
            // 922337203685477580, a next digit 7 still fits and gives the maximum, while 8 lowers
            // the bound to 922337203685477579 and saturates. For a negative text, that 8 yields
            // the minimum, which is exactly the number written.
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                saturated = true;
            else
                value = value * 10 + digit;
        }
    }
    if (saturated)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

qint64 ValueText::integerValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        // Casting a double outside the qint64 range is undefined. The bound lies slightly below
        // 2^63 (about 9.223e18), so each value that reaches the cast fits, and those between the
        // two saturate as well.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    case QMetaType::QString:
        return integerValue(value.toString());
    default:
        return 0;
    }
}

double ValueText::doubleValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    const qsizetype n = trimmed.size();
    if (end < n && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    bool seenDot = false;
    while (end < n) {
        const QChar c = trimmed.at(end);
        // isDigit also accepts digits of other scripts; the limit of 128 keeps ASCII ones only.
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == QLatin1Char('.') && !seenDot) {
            seenDot = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

QString ValueText::longText(qint64 value)
{
    return QString::number(value);
}

QString ValueText::doubleText(double value)
{
    return QString::asprintf("%f", value);
}

QString ValueText::numberDescription(double value)
{
    // Below 1e15 a double holds whole numbers exactly, so the cast loses nothing and 2.0 becomes
    // "2". Fractions, larger values, infinities and NaN take the 17-digit form, where 0.1 reads
    // "0.10000000000000001".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 17);
}

std::optional<QString> ValueText::jsonText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // A whole number the reader kept as a 64-bit integer keeps every digit; a double holds
        // only 53 bits of it.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return longText(number.toLongLong());
        return numberDescription(value.toDouble());
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

std::optional<QString> ValueText::variantText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return numberDescription(value.toDouble());
    // A type without a text conversion gives an empty text here, not an absent one.
    default:
        return value.toString();
    }
}
