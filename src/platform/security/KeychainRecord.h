#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One keychain item as a store keeps it: attributes that find it, and secret values.
struct KeychainRecord
{
    QMap<QString, QString> attributes;
    QMap<QString, QByteArray> secrets;

    bool operator==(const KeychainRecord&) const = default;
};
