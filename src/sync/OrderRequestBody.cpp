/*
 * Builds the XML body of one order request as UTF-8 bytes. Named texts are collected in Values and
 * written in the order they were first set, followed by the fixed nil elements, the trailing
 * numbers and the line items. Names from outside are checked before use and texts are escaped, and
 * a value whose name the body writes itself is left out.
 */
#include "sync/OrderRequestBody.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Tab, line feed, carriage return and the characters from U+0020 on, except surrogates (a
// pair stands for one allowed character) and U+FFFE, U+FFFF.
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Besides the three fixed names this covers the trailing elements, so where a value and a trailing
// element share a name, the trailing number wins.
bool isReservedName(const QString& name, const QList<OrderRequestBody::TrailingElement>& trailing)
{
    if (name == "IsDraft"_L1 || name == "DateSigned"_L1 || name == "OrderLineItems"_L1)
        return true;
    for (const OrderRequestBody::TrailingElement& element : trailing) {
        if (element.name == name)
            return true;
    }
    return false;
}

// Only the text is escaped; the name must be a literal or have been checked before.
void element(QString& out, const QString& name, const QString& text)
{
    out += u'<' + name + u'>' + OrderRequestBody::escaped(text) + u"</"_s + name + u">\n"_s;
}

} // namespace

// Setting a name again replaces its text but keeps its place: a, b and then a again is written as
// a, b.
void OrderRequestBody::Values::set(const QString& name, const QString& text)
{
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = text;
            return;
        }
    }
    m_entries.append({name, text});
}

// An unknown name and an empty text look alike here; contains() tells them apart.
QString OrderRequestBody::Values::value(const QString& name) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

bool OrderRequestBody::Values::contains(const QString& name) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == name)
            return true;
    }
    return false;
}

QString OrderRequestBody::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A proper pair is copied whole and the index moves past its second half; the surrogate
        // test below would drop both halves.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || !isXmlCharacter(c.unicode()))
            continue; // an unpaired surrogate or a control character: XML cannot carry it
        // Quotes stay as they are, which suits element text but not an attribute value. "R&D"
        // grows from three characters to seven.
        switch (c.unicode()) {
        case '&':
            out += "&amp;"_L1;
            break;
        case '<':
            out += "&lt;"_L1;
            break;
        case '>':
            out += "&gt;"_L1;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool OrderRequestBody::isPlainElementName(const QString& name)
{
    // Names beginning with "xml" (any case) are reserved by XML itself.
    if (name.isEmpty() || name.startsWith("xml"_L1, Qt::CaseInsensitive))
        return false;
    // Digits, hyphen and dot count from the second character on: "line-1" passes, "1st" does not.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

QByteArray OrderRequestBody::orderRequestBodyWithValues(const Values& values,
                                                        const QList<LineItem>& lineItems,
                                                        const QList<TrailingElement>& trailing)
{
    QString out;
    out.reserve(4096);
    out += "<?xml version=\"1.0\"?>\n"_L1;
    out += "<NewMobileOrderModel xmlns:xsi=\""_L1 + QLatin1String(schemaInstanceNamespace) +
           "\" xmlns:xsd=\""_L1 + QLatin1String(schemaNamespace) + "\">\n"_L1;
    for (const auto& [name, text] : values.entries()) {
        if (text.isEmpty() || !isPlainElementName(name) || isReservedName(name, trailing))
            continue;
        element(out, name, text);
    }
    out += "<IsDraft xsi:nil=\"true\" />\n"_L1;
    out += "<DateSigned xsi:nil=\"true\" />\n"_L1;
    for (const TrailingElement& extra : trailing) {
        // The list passed is empty because, checked against trailing itself, every element would
        // find its own name and be dropped.
        if (isPlainElementName(extra.name) && !isReservedName(extra.name, {}))
            out += u'<' + extra.name + u'>' + QString::number(extra.value) + u"</"_s + extra.name +
                   u">\n"_s;
    }
    out += "<OrderLineItems>\n"_L1;
    for (const LineItem& item : lineItems) {
        out += "<NewMobileOrderLineItem>\n"_L1;
        element(out, u"ProductId"_s, item.productId);
        element(out, u"QuantityOrdered"_s, item.quantity);
        // A lot code that is present but empty still gives an element, unlike an empty text in
        // values.
        if (item.lotCode)
            element(out, u"LotCode"_s, *item.lotCode);
        out += "</NewMobileOrderLineItem>\n"_L1;
    }
    out += "</OrderLineItems>\n"_L1;
    out += "</NewMobileOrderModel>\n"_L1;
    // The declaration names no encoding, and XML then assumes UTF-8.
    return out.toUtf8();
}
