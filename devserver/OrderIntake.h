#pragma once

#include "HttpReply.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace devserver {

// One order request body (NewMobileOrderModel) as the back end reads it.
struct ReceivedOrder
{
    struct Line
    {
        QString productId;
        qint64 quantity = 0;
        QString lotCode; // disbursements
    };

    QHash<QString, QString> header; // element name -> text
    QList<Line> lines;

    // Parses the document with an XML parser. Refused (with the reason): not well-formed XML, a
    // root other than NewMobileOrderModel, a header element given twice, no OrderLineItems, a
    // line without a product or with a quantity that is not a whole number above 0, and for a
    // disbursement a line without a lot code.
    static std::optional<ReceivedOrder> parse(const QByteArray& body, bool disbursement,
                                              QString* reason);

    QString value(const QString& name) const { return header.value(name).trimmed(); }
    // What makes a re-send the same order: its iPadOrderId, else its unique_reference.
    QString identity() const;
};

// The orders, disbursements and call reports the back end took, per representative. A record
// it already has (the same identity, or for a call report the same bytes) is answered again in
// the same accepted form and not recorded twice, so a re-send after a lost answer is harmless.
class OrderIntake
{
public:
    enum class Kind { Order, Disbursement, CallReport };

    struct Recorded
    {
        Kind kind = Kind::Order;
        QString userName;
        QString identity;
        QString prefix; // "SR", "DB" or "CR"
        int number = 0;
        ReceivedOrder order; // empty for a call report
        QByteArray body;
    };

    struct Outcome
    {
        HttpReply reply;
        const Recorded* recorded = nullptr; // the new record; null for a duplicate or a refusal
    };

    Outcome receive(Kind kind, const QString& userName, const QByteArray& body);

    QList<Recorded> recorded(const QString& userName, Kind kind) const;
    int count(Kind kind) const;
    void reset();

    // "[PREFIX:NUMBER]" with the words the back end answers with.
    static QByteArray acceptance(const Recorded& record);

private:
    QList<Recorded> m_records;
    QHash<int, int> m_next; // by kind
};

} // namespace devserver
