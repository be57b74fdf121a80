#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QTimeZone>
#include <QVariant>

// How the importers turn JSON values into stored values.
class JsonValues
{
public:
    // The value as sent: a text stays a text, a number a number (whole numbers as integers),
    // a boolean a boolean; null, missing, arrays and objects give no value.
    static QVariant asSent(const QJsonValue& value);
    // The value's text as "%@" writes it: a text as it is, a number as its digits.
    static QVariant asText(const QJsonValue& value);
    // The length of a value in characters; 0 for a missing or null one.
    static qsizetype length(const QJsonValue& value);
    static bool isNullOrMissing(const QJsonValue& value)
    {
        return value.isNull() || value.isUndefined();
    }

    // "yyyy-MM-dd'T'HH:mm:ss" in the given zone (the device's); no date for anything else.
    static QDateTime orderDate(const QJsonValue& value, const QTimeZone& zone);
    // The same for the UTF-8 bytes of a text; and the date and time it names, before the zone.
    static QDateTime orderDate(QByteArrayView utf8, const QTimeZone& zone);
    static bool orderDateParts(QByteArrayView utf8, QDate& date, QTime& time);
    // "EEE, d MMM yyyy HH:mm:ss zzz" with English names; no date when it does not parse.
    static QDateTime allocationDate(const QJsonValue& value);
};
