#pragma once

#include <QString>

// Names of a keychain item's class, attributes and values, as the application's code spells
// them. The attribute names are also the names a store keeps them under.
inline const QString kSecClass = QStringLiteral("class");
inline const QString kSecClassGenericPassword = QStringLiteral("generic-password");
inline const QString kSecAttrGeneric = QStringLiteral("generic");
inline const QString kSecAttrAccessGroup = QStringLiteral("access-group");
inline const QString kSecAttrService = QStringLiteral("service");
inline const QString kSecAttrAccount = QStringLiteral("account");
inline const QString kSecAttrLabel = QStringLiteral("label");
inline const QString kSecAttrDescription = QStringLiteral("description");
inline const QString kSecAttrComment = QStringLiteral("comment");
inline const QString kSecAttrAccessible = QStringLiteral("accessible");
inline const QString kSecAttrAccessibleAfterFirstUnlock = QStringLiteral("after-first-unlock");
inline const QString kSecValueData = QStringLiteral("value-data");
