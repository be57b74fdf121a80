/*
 * Checks a template's name, then writes the template header and its lines to the store, and tells
 * the user how each step went. checkName() is separate from createTemplate(), which does not test
 * the name itself, so the check has to come first. Creation runs inside one change scope: the
 * header is inserted and filled, each working line is copied and linked to it, and only then are
 * the changes saved and committed. The report methods only show messages and leave the store
 * alone.
 */
#include "request_form/TemplateCreation.h"

#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MessageBar.h"
#include "store/ActiveOrder.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Template attribute ← request map key.
constexpr std::pair<const char*, const char*> kHeaderKeys[] = {
    {"shiptoid", "ShipToId"},
    {"shipping_firstname", "ShippingFirstName"},
    {"shipping_lastname", "ShippingLastName"},
    {"shipping_facilityname", "Shipping_FacilityName"},
    {"shipping_addressline1", "Shipping_AddressLine1"},
    {"shipping_addressline2", "Shipping_AddressLine2"},
    {"shipping_addressline3", "Shipping_AddressLine3"},
    {"shipping_city", "Shipping_City"},
    {"shipping_province", "Shipping_Province"},
    {"shipping_postalcode", "Shipping_PostalCode"},
    {"shipping_email", "Shipping_Email"},
    {"shipping_phone", "Shipping_Phone"},
    {"shipping_fax", "Shipping_Fax"},
    {"shipping_addressid", "ShippingAddressId"},
};
} // namespace

// Moves two indexes inwards, with end one past the last kept character: " Ab\t" gives start 1 and
// end 3, so "Ab". Only spaces and tabs go, whereas QString::trimmed() would also take line breaks.
// For a name of blanks alone start reaches end, the second loop does not run and the result is
// empty.
QString TemplateCreation::trimmedName(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

TemplateCreation::NameCheck TemplateCreation::checkName(ManagedObjectContext& context,
                                                        const QString& name)
{
    // Characters as the representative sees them: one emoji is one character.
    if (trimmedName(name).toUcs4().size() < minimumNameLength)
        return NameCheck::Invalid;
    // The length test comes first, so a name that is too short causes no query.
    FetchRequest request(OrderTemplate::entityName());
    request.setPredicate(Predicate::equal(u"templatename"_s, name));
    bool ok = false;
    const qint64 count = context.countForFetchRequest(request, &ok);
    // A failed count is treated like a name already taken, so an unanswered query never lets a
    // name through as valid.
    return !ok || count > 0 ? NameCheck::InUse : NameCheck::Valid;
}

// A valid name matches neither branch and shows nothing.
void TemplateCreation::reportName(ViewController* screen, NameCheck check)
{
    if (check == NameCheck::Invalid)
        ScreenRoutines::basicMessage(screen, u"Invalid Template"_s,
                                     u"Your Template must have a valid name..."_s, u"OK"_s);
    else if (check == NameCheck::InUse)
        ScreenRoutines::basicMessage(
            screen, u"Name In Use"_s,
            u"Your Template Not Created Because That Current Name is in Usage"_s, u"OK"_s);
}

bool TemplateCreation::createTemplate(ManagedObjectContext& context, const QString& name,
                                      const QMap<QString, QString>& orderValues,
                                      const Details& details, const QList<ActiveOrder>& lines)
{
    ChangeScope unit(context);
    // Nothing has been inserted yet at this point, so there is nothing to take back.
    if (!unit.isActive())
        return false;
    OrderTemplate header(context.insertNewObject(OrderTemplate::entityName()));
    if (header.isNull())
        return false;
    header.setTemplatename(name);
    // A key missing from the request map is stored as an empty text, so each attribute in the
    // table is written for every template.
    for (const auto& [attribute, key] : kHeaderKeys)
        header.setValue(QLatin1String(attribute), orderValues.value(QLatin1String(key), u""_s));
    header.setValue(u"shipping_instructions"_s, details.instructions);
    header.setValue(u"shipping_type"_s, details.carrier);
    header.setValue(u"territoryid"_s, details.territoryId);
    header.setValue(u"orderid"_s, u"template"_s);
    header.setValue(u"reference"_s, u""_s);
    // The header and all its lines take the same moment from details, so their creation dates
    // agree.
    header.setDatecreated(details.now);
    for (const ActiveOrder& working : lines) {
        OrderTemplateLine line(context.insertNewObject(OrderTemplateLine::entityName()));
        line.setOrderid(u"unassigned]"_s);
        // The product fields are stored as text whatever type the working line holds: a numeric 42
        // becomes "42". An absent value becomes a null QString.
        line.setValue(u"productid"_s,
                      ValueText::variantText(working.value(u"productid"_s)).value_or(QString()));
        line.setValue(u"stored_product_name"_s,
                      ValueText::variantText(working.value(u"productname"_s)).value_or(QString()));
        line.setValue(
            u"stored_product_description"_s,
            ValueText::variantText(working.value(u"productdescription"_s)).value_or(QString()));
        line.setStored_product_code(u"--"_s);
        // Any fraction is cut off; nothing entered is 0.
        line.setQuantityordered(ValueText::integerValue(working.value(u"user_input"_s)));
        line.setDatecreated(details.now);
        // The header and the line carry different orderid texts, so it is this relation that ties
        // the line to its template.
        line.setToOrdTempHdr(header);
    }
    // The order matters: commit() is reached only after a successful save(), and a failure of
    // either one leads to the rollback.
    if (context.save() && unit.commit())
        return true;
    unit.rollback();
    return false;
}

void TemplateCreation::reportCreation(ViewController* screen, bool saved)
{
    if (saved)
        ScreenRoutines::basicMessage(screen, u"Success"_s, u"The template was saved successfully"_s,
                                     localized(u"OK"_s));
    else
        MessageBar::show(localized(u"Error"_s), localized(u"Action not completed"_s),
                         MessageBar::Type::Error);
}
