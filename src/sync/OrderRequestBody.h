#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The one writer of the order request body NewMobileOrderModel, the XML document with which a
// sample request or a disbursement goes to the back end, for the live submission and for the
// re-send of a stored order. Stateless; never fails; any thread.
class OrderRequestBody
{
public:
    // Header values by element name, kept in the order they were first set; setting a name
    // again replaces its value.
    class Values
    {
    public:
        void set(const QString& name, const QString& text);
        // The text of a name, or a null text.
        QString value(const QString& name) const;
        bool contains(const QString& name) const;
        qsizetype size() const { return m_entries.size(); }
        const QList<std::pair<QString, QString>>& entries() const { return m_entries; }

    private:
        QList<std::pair<QString, QString>> m_entries;
    };

    struct LineItem
    {
        QString productId;
        QString quantity;
        std::optional<QString> lotCode; // disbursements only
    };

    // An element with a whole number written after DateSigned (the re-send's schedule).
    struct TrailingElement
    {
        QString name;
        qint64 value = 0;
    };

    static constexpr const char* schemaInstanceNamespace =
        "http://www.w3.org/2001/XMLSchema-instance";
    static constexpr const char* schemaNamespace = "http://www.w3.org/2001/XMLSchema";

    // The document as UTF-8 bytes, LF line ends: prolog, root with both namespaces, one element
    // per non-empty value, the two nil elements, the trailing elements, the line items. Values
    // are escaped; characters XML 1.0 cannot carry are left out, so the document always parses.
    // Entries whose name is not a plain element name, or that name one of the document's own
    // elements, are left out.
    static QByteArray orderRequestBodyWithValues(const Values& values,
                                                 const QList<LineItem>& lineItems,
                                                 const QList<TrailingElement>& trailing = {});

    // "&", "<" and ">" as entities; nothing else changed but the characters XML cannot carry.
    static QString escaped(const QString& text);
    // A letter or "_", then letters, digits, "_", "-" or "." (ASCII); not beginning with "xml".
    static bool isPlainElementName(const QString& name);
};
