/*
 * Selects the orders that can be related and keeps the picked ones as rows looked up by order key.
 * predicate feeds fetchRequest, while record, isRecorded and remove meet only through the text
 * orderKey builds, so callers must pass that same text. No state is held here, and both writes run
 * inside a ChangeScope that is either committed or rolled back.
 */
#include "orders/RelatedOrders.h"

#include "orders/OrderCardText.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "store/SharedFetches.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

QString RelatedOrders::orderKey(const Order& order)
{
    return order.refprefix() + order.reference();
}

Predicate RelatedOrders::predicate(const QString& searchText)
{
    // Statuses are excluded rather than listed, so a status added later is offered without a
    // change here.
    const Predicate listed = !Predicate::in(
        u"status"_s, {OrderVocabulary::statusDraft(), OrderVocabulary::statusCallReport()});
    if (searchText.isEmpty())
        return listed;
    const TextFolding::Options folding =
        TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;
    QList<Predicate> any;
    for (const char* key :
         {"shipping_lastname", "shipping_firstname", "shipping_postalcode", "reference"})
        any.append(Predicate::contains(QLatin1String(key), searchText, folding));
    // Both halves must hold: a draft whose last name matches the text still stays out.
    return listed && Predicate::any(any);
}

FetchRequest RelatedOrders::fetchRequest(const QString& searchText)
{
    FetchRequest request = SharedFetches::orderListRequest();
    request.setPredicate(predicate(searchText));
    return request;
}

bool RelatedOrders::isRecorded(ManagedObjectContext& context, const QString& key, bool* ok)
{
    FetchRequest request(entityName());
    request.setPredicate(Predicate::equal(u"reference"_s, key));
    bool read = false;
    const qint64 found = context.countForFetchRequest(request, &read);
    if (ok != nullptr)
        *ok = read;
    // A failed count gives false as well, so a caller that must tell it from "not recorded" has to
    // pass ok.
    return read && found > 0;
}

// Does not look for an existing row: recording an order twice leaves two rows under one key, and
// remove later takes both. Ask isRecorded first where a single row is wanted.
bool RelatedOrders::record(ManagedObjectContext& context, const Order& order)
{
    ChangeScope unit(context);
    if (!unit.isActive())
        return false;
    ManagedObject row = context.insertNewObject(entityName());
    row.setValue(u"reference"_s, orderKey(order));
    row.setValue(u"hcp_name"_s,
                 QString(order.shipping_firstname() + u' ' + order.shipping_lastname()));
    row.setValue(u"rel_date"_s, order.datecreated());
    row.setValue(u"status"_s, order.status());
    row.setValue(u"cr_guid"_s, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    row.setValue(u"type"_s, order.status() == OrderVocabulary::statusDisbursement()
                                ? u"Disbursement"_s
                                : u"ORDER"_s);
    // Commit is reached only after a successful save; a failure of either falls through to the
    // rollback, which drops the inserted row.
    if (context.save() && unit.commit())
        return true;
    unit.rollback();
    return false;
}

bool RelatedOrders::remove(ManagedObjectContext& context, const QString& key)
{
    ChangeScope unit(context);
    if (!unit.isActive())
        return false;
    FetchRequest request(entityName());
    request.setPredicate(Predicate::equal(u"reference"_s, key));
    bool read = false;
    const QList<ManagedObject> rows = context.executeFetchRequest(request, &read);
    if (read && context.deleteObjects(rows) && context.save() && unit.commit())
        return true;
    unit.rollback();
    return false;
}

std::optional<qint64> RelatedOrders::count(ManagedObjectContext& context)
{
    bool ok = false;
    const qint64 rows = context.countForFetchRequest(FetchRequest(entityName()), &ok);
    return ok ? std::optional<qint64>(rows) : std::nullopt;
}

QString RelatedOrders::headerDate(const Order& order)
{
    const QString date = OrderCardText::dateText(order.datecreated());
    const QString project = order.projectcode();
    if (project == OrderVocabulary::projectCodeOffline() ||
        project == OrderVocabulary::projectCodeDraft())
        return date;
    // Prefix "AB" and reference "123" give the date followed by " [AB123]", with no space between
    // the two parts.
    return date + u" ["_s + order.refprefix() + order.reference() + u']';
}
