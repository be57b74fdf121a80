/*
 * Builds one definition of the upload queue in steps, from codes to predicate to request to count,
 * so a code added to projectCodes() reaches the badge and the upload alike.
 */
#include "store/PendingOrders.h"

#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"

QStringList PendingOrders::projectCodes()
{
    return {OrderVocabulary::projectCodeOffline(), OrderVocabulary::projectCodeError()};
}

Predicate PendingOrders::predicate()
{
    // The codes are copied one by one because the predicate takes a list of QVariant.
    QVariantList codes;
    for (const QString& code : projectCodes())
        codes.append(code);
    return Predicate::in(QStringLiteral("projectcode"), codes);
}

FetchRequest PendingOrders::fetchRequest()
{
    FetchRequest request(Order::entityName());
    request.setPredicate(predicate());
    return request;
}

qint64 PendingOrders::count(ManagedObjectContext& context, bool* ok)
{
    return context.countForFetchRequest(fetchRequest(), ok);
}
