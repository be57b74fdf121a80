// Feeds arbitrary values (and element names) to the order request body writer. The document
// must always parse as XML, with the two nil elements and the line items as its last child, and
// every value of a known element must read back as itself less what XML cannot carry.
#include "sync/OrderRequestBody.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

namespace {

// The input cut at 0xFF bytes; each piece is UTF-8 text, or, after a 0xFE byte, raw UTF-16
// code units (so unpaired surrogates and every control character occur).
QStringList pieces(const QByteArray& input)
{
    QStringList out;
    for (const QByteArray& piece : input.split('\xFF')) {
        if (piece.startsWith('\xFE')) {
            const QByteArray units = piece.mid(1);
            out.append(
                QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2));
        } else {
            out.append(QString::fromUtf8(piece));
        }
    }
    return out;
}

QString carried(const QString& text)
{
    // What escaped() keeps, read back: the text less the characters XML cannot carry. A
    // carriage return reads back as a line feed.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE ||
            u == 0xFFFF)
            continue;
        out += c;
    }
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList parts =
        pieces(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    OrderRequestBody::Values values;
    values.set(QStringLiteral("Shipping_FacilityName"), parts.value(0));
    values.set(QStringLiteral("ShippingInstructions"), parts.value(1));
    // Further pieces in pairs: an element name and its value.
    for (qsizetype i = 2; i + 1 < parts.size(); i += 2)
        values.set(parts.at(i), parts.at(i + 1));
    const QList<OrderRequestBody::LineItem> items = {
        {parts.value(1), parts.value(0), parts.value(2)}, {parts.value(3), QString(), {}}};
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues(
        values, items, {{QStringLiteral("ScheduledOrderMonths"), qint64(parts.size()) - 3}});

    QXmlStreamReader reader(document);
    int depth = 0;
    int nil = 0;
    QString lastChild;
    QString facility;
    bool sawFacility = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2) {
                lastChild = reader.name().toString();
                if (reader.attributes().hasAttribute(
                        QLatin1String(OrderRequestBody::schemaInstanceNamespace),
                        QStringLiteral("nil")))
                    ++nil;
                if (lastChild == QLatin1String("Shipping_FacilityName") && !sawFacility) {
                    sawFacility = true;
                    facility = reader.readElementText();
                    --depth;
                }
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (reader.hasError() || nil != 2 || lastChild != QLatin1String("OrderLineItems"))
        std::abort();
    const QString expected = values.value(QStringLiteral("Shipping_FacilityName"));
    if (sawFacility != !expected.isEmpty() || (sawFacility && facility != carried(expected)))
        std::abort();
    return 0;
}
