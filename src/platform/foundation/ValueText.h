#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// Conversions between texts and numbers as the application's code expects them.
class ValueText
{
public:
    // The leading integer of a text: leading blanks skipped, an optional sign, then digits;
    // 0 when there are none. Out-of-range values saturate.
    static qint64 integerValue(const QString& text);
    // The same for a stored value: numbers by truncation, booleans as 0/1, texts as above.
    static qint64 integerValue(const QVariant& value);
    // The leading decimal number of a text (0 when there is none).
    static double doubleValue(const QString& text);

    static QString longText(qint64 value);   // "%ld"
    static QString doubleText(double value); // "%f": six decimals

    // The text form of a JSON value: texts as they are, numbers by their description ("1",
    // "2.5"; a whole number held as a 64-bit integer by all its digits), booleans "1"/"0",
    // arrays and objects as compact JSON; null and undefined absent.
    static std::optional<QString> jsonText(const QJsonValue& value);
    // The text form of a stored value (invalid → absent).
    static std::optional<QString> variantText(const QVariant& value);
    // The description of a number as the platform writes it (up to 17 significant digits).
    static QString numberDescription(double value);
};
