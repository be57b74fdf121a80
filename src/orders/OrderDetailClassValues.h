#pragma once

#include "platform/foundation/OptionalText.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The request form's class-level values: one set for the whole process, outliving every form
// instance. The form reads them through its own class operations; the signature pad reads
// globsig. Main thread only.
class OrderDetailClassValues
{
public:
    // "YES" while signature entry is on, "NO" after it is cleared, empty otherwise.
    static QString activeSignature();
    static void setActiveSignature(const QString& value);
    // "YES" once the form is locked for signing, "NO" or empty otherwise.
    static QString preventEdit();
    static void setPreventEdit(const QString& value);
    // The stored drawn signature of the order being viewed (its signature value), or nothing.
    static OptionalText globsig();
    static void setGlobsig(const OptionalText& value);
    // Two lists made empty at the first form load; nothing fills them.
    static std::optional<QVariantList> globprod();
    static std::optional<QVariantList> globhcp();

    // What every form load does: activeSignature, preventEdit and globsig become empty, the
    // two lists are made when they do not exist yet.
    static void resetForFormLoad();
    // Back to the state at process start (tests).
    static void resetAll();

private:
    struct Values
    {
        QString activeSignature;
        QString preventEdit;
        OptionalText globsig;
        std::optional<QVariantList> globprod;
        std::optional<QVariantList> globhcp;
    };
    static Values& values();
};
