/*
 * Takes the XML bodies of orders, disbursements and call reports, numbers the accepted ones and
 * keeps them in memory. receive is the entry point: it has ReceivedOrder::parse check an order or
 * disbursement, while a call report is tested for well-formed XML alone. It then looks for an
 * earlier record with the same identity before it gives out a new number. acceptance writes the
 * answer from the stored record, so a re-send gets the number it got before.
 */
#include "OrderIntake.h"

#include "DevServerLog.h"

#include <QCryptographicHash>
#include <QSet>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// Indexed by int(kind), so the order has to follow the enumerators of Kind. None may be 0, which
// receive takes as the sign of an unused counter.
constexpr int kFirstNumber[] = {1000001, 2000001, 3000001};

const char* prefixOf(OrderIntake::Kind kind)
{
    switch (kind) {
    case OrderIntake::Kind::Order:
        return "SR";
    case OrderIntake::Kind::Disbursement:
        return "DB";
    case OrderIntake::Kind::CallReport:
        return "CR";
    }
    return "SR";
}

const char* wordsOf(OrderIntake::Kind kind)
{
    switch (kind) {
    case OrderIntake::Kind::Order:
        return "Order received ";
    case OrderIntake::Kind::Disbursement:
        return "Disbursement received ";
    case OrderIntake::Kind::CallReport:
        return "Call report received ";
    }
    return "";
}

bool refuse(QString* reason, const QString& why)
{
    *reason = why;
    return false;
}

// Reads one NewMobileOrderLineItem; the reader stands on its start element.
bool readLine(QXmlStreamReader& reader, bool disbursement, ReceivedOrder::Line* line,
              QString* reason)
{
    bool haveProduct = false;
    bool haveQuantity = false;
    bool haveLot = false;
    // An element given twice in a line overwrites the earlier value, and one with another name is
    // read as text and ignored.
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // The reason is left unset here; parse fills it from the reader's error.
        if (reader.hasError())
            return false;
        if (name == "ProductId"_L1) {
            line->productId = text.trimmed();
            haveProduct = !line->productId.isEmpty();
        } else if (name == "QuantityOrdered"_L1) {
            bool ok = false;
            // toLongLong refuses an empty text and "2.5" through ok, so those count as no
            // quantity, as do 0 and negative numbers.
            line->quantity = text.trimmed().toLongLong(&ok);
            haveQuantity = ok && line->quantity > 0;
        } else if (name == "LotCode"_L1) {
            line->lotCode = text.trimmed();
            haveLot = !line->lotCode.isEmpty();
        }
    }
    if (!haveProduct)
        return refuse(reason, u"a line item without a product"_s);
    if (!haveQuantity)
        return refuse(reason, u"a line item without a quantity above 0"_s);
    if (disbursement && !haveLot)
        return refuse(reason, u"a disbursement line without a lot code"_s);
    return true;
}

} // namespace

std::optional<ReceivedOrder> ReceivedOrder::parse(const QByteArray& body, bool disbursement,
                                                  QString* reason)
{
    ReceivedOrder order;
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement() || reader.name() != "NewMobileOrderModel"_L1) {
        *reason = reader.hasError() ? reader.errorString() : u"not an order document"_s;
        return std::nullopt;
    }
    bool haveLines = false;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (name == "OrderLineItems"_L1) {
            if (haveLines) {
                *reason = u"two OrderLineItems"_s;
                return std::nullopt;
            }
            haveLines = true;
            while (reader.readNextStartElement()) {
                if (reader.name() != "NewMobileOrderLineItem"_L1) {
                    // Skipping the whole element keeps its children from being taken for line
                    // items.
                    reader.skipCurrentElement();
                    continue;
                }
                Line line;
                if (!readLine(reader, disbursement, &line, reason)) {
                    // A parser error outranks the reason from readLine: a line cut off before its
                    // ProductId would otherwise be reported as a line without a product.
                    if (reader.hasError())
                        *reason = reader.errorString();
                    return std::nullopt;
                }
                order.lines.append(line);
            }
            continue;
        }
        const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (reader.hasError())
            break;
        if (order.header.contains(name)) {
            *reason = u"%1 given twice"_s.arg(name);
            return std::nullopt;
        }
        order.header.insert(name, text);
    }
    // Read to the end, so that anything after the root makes the document malformed.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        *reason = reader.errorString();
        return std::nullopt;
    }
    // An OrderLineItems element without line items passes, giving an order with no lines.
    if (!haveLines) {
        *reason = u"no OrderLineItems"_s;
        return std::nullopt;
    }
    return order;
}

QString ReceivedOrder::identity() const
{
    // value trims, so an iPadOrderId of blanks falls back on unique_reference; the result is empty
    // when neither is given.
    const QString id = value(u"iPadOrderId"_s);
    return id.isEmpty() ? value(u"unique_reference"_s) : id;
}

OrderIntake::Outcome OrderIntake::receive(Kind kind, const QString& userName,
                                          const QByteArray& body)
{
    Recorded record;
    record.kind = kind;
    record.userName = userName;
    record.body = body;
    if (kind == Kind::CallReport) {
        // A call report's shape is its own; it must be well-formed XML all the same.
        QXmlStreamReader reader(body);
        bool sawElement = false;
        while (!reader.atEnd()) {
            reader.readNext();
            sawElement = sawElement || reader.isStartElement();
        }
        if (reader.hasError() || !sawElement) {
            qCInfo(lcDevServer).noquote() << "refused a call report that is not XML";
            return {HttpReply::text("Bad request: the call report could not be read.", 400)};
        }
        // The hash covers the raw bytes, so the same report with different white space counts as a
        // new one.
        record.identity =
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    } else {
        QString reason;
        std::optional<ReceivedOrder> order =
            ReceivedOrder::parse(body, kind == Kind::Disbursement, &reason);
        if (!order) {
            qCInfo(lcDevServer).noquote() << "refused an order body:" << reason;
            return {HttpReply::text("Bad request: the order could not be read.", 400)};
        }
        record.order = std::move(*order);
        record.identity = record.order.identity();
    }

    // Without an identity there is nothing to compare, so such an order is recorded anew each time
    // it is sent.
    if (!record.identity.isEmpty()) {
        // The same identity from another user or under another kind is a different record. A match
        // returns without a recorded pointer, which tells the caller that nothing new was stored.
        for (const Recorded& known : std::as_const(m_records)) {
            if (known.kind == kind && known.userName == userName &&
                known.identity == record.identity)
                return {HttpReply::text(acceptance(known))};
        }
    }
    record.prefix = QLatin1String(prefixOf(kind));
    // operator[] adds a 0 for a kind not seen since the start or the last reset; the first order
    // then gets 1000001 and the next 1000002. The count is shared by the users.
    int& next = m_next[int(kind)];
    if (next == 0)
        next = kFirstNumber[int(kind)];
    record.number = next++;
    m_records.append(std::move(record));
    // The pointer leads into m_records, so it must be used before the next receive or reset
    // changes the list.
    return {HttpReply::text(acceptance(m_records.constLast())), &m_records.constLast()};
}

QList<OrderIntake::Recorded> OrderIntake::recorded(const QString& userName, Kind kind) const
{
    QList<Recorded> out;
    for (const Recorded& record : m_records) {
        if (record.kind == kind && record.userName == userName)
            out.append(record);
    }
    return out;
}

int OrderIntake::count(Kind kind) const
{
    int n = 0;
    for (const Recorded& record : m_records)
        n += record.kind == kind ? 1 : 0;
    return n;
}

void OrderIntake::reset()
{
    m_records.clear();
    m_next.clear();
}

QByteArray OrderIntake::acceptance(const Recorded& record)
{
    // An order numbered 1000001 is answered with "Order received [SR:1000001]".
    return QByteArray(wordsOf(record.kind)) + '[' + record.prefix.toLatin1() + ':' +
           QByteArray::number(record.number) + ']';
}

} // namespace devserver
