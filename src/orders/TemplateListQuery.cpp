/*
 * Builds the fetch, the row texts and the deletion behind the list of order templates, keeping no
 * state, so a changed search text needs a new request.
 */
#include "orders/TemplateListQuery.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/OrderTemplate.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

FetchRequest TemplateListQuery::fetchRequest(const QString& searchText)
{
    FetchRequest request(OrderTemplate::entityName());
    request.setSortDescriptors({SortDescriptor(u"templatename"_s)});
    // Without a search text no predicate is set, and the request covers every template.
    if (!searchText.isEmpty())
        request.setPredicate(
            Predicate::contains(u"templatename"_s, searchText,
                                TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive));
    return request;
}

QString TemplateListQuery::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    // The zone is applied before formatting because it can change the day: 02:00 UTC on the 20th
    // is still the 19th five hours to the west.
    return QLocale().toString(date.toTimeZone(Clock::timeZone()), u"ddd, MMM d, yyyy"_s);
}

QString TemplateListQuery::subtitle(const OrderTemplate& orderTemplate)
{
    return localized(u"created on"_s) + u' ' + dateText(orderTemplate.datecreated()) + u" for "_s +
           orderTemplate.shipping_firstname() + u',' + orderTemplate.shipping_lastname();
}

bool TemplateListQuery::deleteTemplate(ManagedObjectContext& context,
                                       const OrderTemplate& orderTemplate)
{
    ChangeScope unit(context);
    // Each step runs only if the one before it succeeded, and the first failure leads to the
    // rollback below.
    if (unit.isActive() && context.deleteObject(orderTemplate) && context.save() && unit.commit())
        return true;
    unit.rollback();
    return false;
}
