/*
 * Builds the description of the application's object store in memory: entity names, typed
 * attributes, one computed value, and the relationships between entities with their delete rules.
 * Everything is registered by string, and record classes such as Order and OrderLineItem read and
 * write through the same strings, so a key here and its accessor have to change together. Two
 * helpers supply the attributes shared by Allocation and ActiveOrder; the other entities are
 * spelled out in full. A relationship is declared twice, once on each entity, with each side
 * naming the other as its inverse.
 */
#include "store/KestrovaModel.h"

#include "store/HealthCareProfessional.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = AttributeDescription::Kind;

// A working line is a copy of an allocation (or of a batch of stock): both carry these.
void addLineHead(EntityDescription& entity)
{
    // Called first for both Allocation and ActiveOrder. A key added here appears in both entities,
    // so it must not also be declared in either block or in addLineTail.
    entity.addAttribute(u"territoryid"_s, Kind::Text);
    entity.addAttribute(u"territoryname"_s, Kind::Text);
    entity.addAttribute(u"productid"_s, Kind::Text);
    entity.addAttribute(u"productname"_s, Kind::Text);
    entity.addAttribute(u"productdescription"_s, Kind::Text);
    // Quantities and limits share one kind in both entities, so copying a line from one to the
    // other needs no conversion between declared kinds.
    entity.addAttribute(u"avail_allocation"_s, Kind::Integer);
    entity.addAttribute(u"avail_inventory"_s, Kind::Integer);
    entity.addAttribute(u"max_computed"_s, Kind::Integer);
    entity.addAttribute(u"ordermax"_s, Kind::Integer);
    entity.addAttribute(u"lowlevelquantity"_s, Kind::Integer);
}

// The attributes both keep from the server and nothing uses.
void addLineTail(EntityDescription& entity)
{
    // The link to a header is a plain text id here. Allocation also gets a real relationship,
    // toAllocHdr, in its own block, while ActiveOrder has only this text.
    entity.addAttribute(u"allocationheaderid"_s, Kind::Text);
    entity.addAttribute(u"clientid"_s, Kind::Text);
    entity.addAttribute(u"hcptargetlistid"_s, Kind::Text);
    entity.addAttribute(u"id"_s, Kind::Text);
    entity.addAttribute(u"parentid"_s, Kind::Text);
    entity.addAttribute(u"personalid"_s, Kind::Text);
    entity.addAttribute(u"productcode"_s, Kind::Text);
    entity.addAttribute(u"productstatus"_s, Kind::Text);
    entity.addAttribute(u"datecreated"_s, Kind::Date);
    entity.addAttribute(u"datemodified"_s, Kind::Date);
    entity.addAttribute(u"defaultordermax"_s, Kind::Integer);
    entity.addAttribute(u"inventory"_s, Kind::Integer);
    // The model has no boolean kind in use: yes/no style keys such as this one are declared
    // Integer, and code that tests them has to work with a number.
    entity.addAttribute(u"ishcp"_s, Kind::Integer);
    entity.addAttribute(u"ishcptargetlist"_s, Kind::Integer);
    entity.addAttribute(u"isrep"_s, Kind::Integer);
    entity.addAttribute(u"isterritory"_s, Kind::Integer);
    // These two keep separate names from ordermax in addLineHead and totalmax in the Allocation
    // block. ActiveOrder receives originaltotalmax from here although it declares no totalmax of
    // its own.
    entity.addAttribute(u"originalordermax"_s, Kind::Integer);
    entity.addAttribute(u"originaltotalmax"_s, Kind::Integer);
    entity.addAttribute(u"productvisibleflag"_s, Kind::Integer);
}
} // namespace

// Supplies the model name that create() passes to the ManagedObjectModel constructor, so both
// places agree on a single spelling.
QString KestrovaModel::name()
{
    return u"Kestrova_iOS"_s;
}

// Builds a fresh model on each call and keeps no static copy, so two calls give two independent
// objects. The caller shares ownership through the returned pointer. Each entity is filled inside
// its own braces, which lets every block reuse the name "entity" and keeps a reference from being
// used after the next addEntity call.
std::shared_ptr<ManagedObjectModel> KestrovaModel::create()
{
    using Rule = RelationshipDescription::DeleteRule;
    // Every attribute is optional and has no default. "Number" attributes are declared integer
    // (decimal for the percentage); values keep the kind they are stored with either way.
    auto model = std::make_shared<ManagedObjectModel>(name());
    {
        // The entity name has to match the one used by the wrapper class that reads it. This
        // entity takes part in no relationship, so orders are not linked to it through the model,
        // and deleting one reaches no order by a delete rule.
        EntityDescription& entity = model->addEntity(u"HealthCareProfessional"_s);
        // A text id kept next to the entity's own id below. Order has similarly named keys,
        // shiptoid and shipping_addressid, but the model does not tie any of them together.
        entity.addAttribute(u"shiptoaddressid"_s, Kind::Text);
        entity.addAttribute(u"identitymanagerid"_s, Kind::Text);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"firstname"_s, Kind::Text);
        entity.addAttribute(u"lastname"_s, Kind::Text);
        entity.addAttribute(u"title"_s, Kind::Text);
        entity.addAttribute(u"gender"_s, Kind::Text);
        // language and preferredlanguage further down are two separate attributes, so writing one
        // leaves the other as it was.
        entity.addAttribute(u"language"_s, Kind::Text);
        entity.addAttribute(u"specialty"_s, Kind::Text);
        entity.addAttribute(u"specialty2"_s, Kind::Text);
        entity.addAttribute(u"department"_s, Kind::Text);
        entity.addAttribute(u"facility"_s, Kind::Text);
        entity.addAttribute(u"suite"_s, Kind::Text);
        entity.addAttribute(u"address1"_s, Kind::Text);
        entity.addAttribute(u"address2"_s, Kind::Text);
        entity.addAttribute(u"address3"_s, Kind::Text);
        entity.addAttribute(u"city"_s, Kind::Text);
        entity.addAttribute(u"province"_s, Kind::Text);
        entity.addAttribute(u"postal"_s, Kind::Text);
        entity.addAttribute(u"phone"_s, Kind::Text);
        entity.addAttribute(u"fax"_s, Kind::Text);
        entity.addAttribute(u"email"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"status"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        entity.addAttribute(u"notes"_s, Kind::Text);
        entity.addAttribute(u"preferredlanguage"_s, Kind::Text);
        // Declared Integer, unlike the other identifiers of this entity, which are Text.
        entity.addAttribute(u"phlid"_s, Kind::Integer);
        entity.addAttribute(u"rejected"_s, Kind::Integer);
        // A computed value, registered separately from the stored attributes. When it is
        // evaluated, the lambda wraps the object in a HealthCareProfessional and asks that class
        // for the title, so the rule lives in one place. It captures nothing, which means it can
        // be kept by the model and run long after create() has returned.
        entity.addDerivedValue(u"sectionTitle"_s, [](const ManagedObject& object) {
            return QVariant(HealthCareProfessional(object).sectionTitle());
        });
    }
    {
        // Holds every key OrderRecord reads plus the extra ones that Order adds. Renaming a key
        // here without its accessor would leave textValue() and its siblings asking for an
        // attribute the model no longer declares.
        EntityDescription& entity = model->addEntity(u"Order"_s);
        entity.addAttribute(u"projectcode"_s, Kind::Text);
        entity.addAttribute(u"status"_s, Kind::Text);
        entity.addAttribute(u"refprefix"_s, Kind::Text);
        entity.addAttribute(u"reference"_s, Kind::Text);
        // orderid is separate from the id attribute declared further down; both are Text and have
        // their own accessors in OrderRecord. OrderLineItem carries an orderid as well.
        entity.addAttribute(u"orderid"_s, Kind::Text);
        // This key, iPadOrderId and formnumber exist on Order but not on OrderTemplate, which is
        // why their accessors sit in Order and not in the shared OrderRecord.
        entity.addAttribute(u"unique_reference"_s, Kind::Text);
        entity.addAttribute(u"iPadOrderId"_s, Kind::Text);
        entity.addAttribute(u"formnumber"_s, Kind::Text);
        entity.addAttribute(u"statusreason"_s, Kind::Text);
        entity.addAttribute(u"trackingnumbers"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"shiptoid"_s, Kind::Text);
        entity.addAttribute(u"territoryid"_s, Kind::Text);
        entity.addAttribute(u"allocationid"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressid"_s, Kind::Text);
        entity.addAttribute(u"shipping_firstname"_s, Kind::Text);
        entity.addAttribute(u"shipping_lastname"_s, Kind::Text);
        entity.addAttribute(u"shipping_facilityname"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline1"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline2"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline3"_s, Kind::Text);
        entity.addAttribute(u"shipping_city"_s, Kind::Text);
        entity.addAttribute(u"shipping_province"_s, Kind::Text);
        entity.addAttribute(u"shipping_postalcode"_s, Kind::Text);
        entity.addAttribute(u"shipping_phone"_s, Kind::Text);
        entity.addAttribute(u"shipping_phoneextension"_s, Kind::Text);
        entity.addAttribute(u"shipping_fax"_s, Kind::Text);
        entity.addAttribute(u"shipping_email"_s, Kind::Text);
        entity.addAttribute(u"shipping_instructions"_s, Kind::Text);
        entity.addAttribute(u"shipping_type"_s, Kind::Text);
        entity.addAttribute(u"shipping_partner"_s, Kind::Text);
        entity.addAttribute(u"shipping_status"_s, Kind::Text);
        entity.addAttribute(u"shipping_suite"_s, Kind::Text);
        entity.addAttribute(u"ship_acknowledgement_type"_s, Kind::Text);
        entity.addAttribute(u"signature_request_type"_s, Kind::Text);
        // The two schedule values are Integer, and Order hands them over as QVariant instead of
        // converting them to int.
        entity.addAttribute(u"scheduled_order_months"_s, Kind::Integer);
        entity.addAttribute(u"scheduled_order_times"_s, Kind::Integer);
        entity.addAttribute(u"related_orders"_s, Kind::Text);
        // Text here, but Bytes on OrderTemplate. Because the kinds differ, the accessor belongs to
        // Order and uses textValue(); copying a signature between an order and a template needs a
        // conversion.
        entity.addAttribute(u"signature"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datesigned"_s, Kind::Date);
        entity.addAttribute(u"dateshipped"_s, Kind::Date);
        // The one binary attribute of this entity, reached through bytesValue() and
        // setBytesValue() in Order.
        entity.addAttribute(u"stored_xml"_s, Kind::Bytes);
        entity.addAttribute(u"applicationsource"_s, Kind::Text);
        entity.addAttribute(u"creatorid"_s, Kind::Text);
        entity.addAttribute(u"ownerid"_s, Kind::Text);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"ordercontenttype"_s, Kind::Text);
        entity.addAttribute(u"shipping_country"_s, Kind::Text);
        entity.addAttribute(u"shipping_licence"_s, Kind::Text);
        entity.addAttribute(u"shipping_notes"_s, Kind::Text);
        entity.addAttribute(u"shipping_territory"_s, Kind::Text);
        // Declared Text despite the name, so a reader that wants a number has to parse it.
        // TerritoryFSA declares its two ship-day values as Text too.
        entity.addAttribute(u"shipping_days"_s, Kind::Text);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        entity.addAttribute(u"datereleased"_s, Kind::Date);
        entity.addAttribute(u"options_isfinalized"_s, Kind::Integer);
        // Arguments are the relationship's name, the target entity, the inverse on that target,
        // and the delete rule. Cascade makes the lines go when their order is deleted, so none are
        // left without a header. OrderLineItem is only added in the next block, so the target is
        // named before it exists and can't be looked up during this call.
        entity.addToMany(u"toOrderDetails"_s, u"OrderLineItem"_s, u"toOrderHeader"_s,
                         Rule::Cascade);
    }
    {
        EntityDescription& entity = model->addEntity(u"OrderLineItem"_s);
        // A plain text value beside the toOrderHeader relationship. The accessors in OrderLineItem
        // write the two separately, so code that moves a line to another order has to consider
        // both.
        entity.addAttribute(u"orderid"_s, Kind::Text);
        entity.addAttribute(u"productid"_s, Kind::Text);
        // The product's name, description and code are stored on the line itself. The model has no
        // relationship from a line to Product, only the productid text, so these values stay
        // readable even when no Product row with that id is present.
        entity.addAttribute(u"stored_product_name"_s, Kind::Text);
        entity.addAttribute(u"stored_product_description"_s, Kind::Text);
        entity.addAttribute(u"stored_product_code"_s, Kind::Text);
        entity.addAttribute(u"productlotnumber"_s, Kind::Text);
        entity.addAttribute(u"quantityordered"_s, Kind::Integer);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"territoryid"_s, Kind::Text);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        // The other end of Order's toOrderDetails. Both strings must mirror the declaration there:
        // this name is the inverse given on Order, and the inverse given here is the name used on
        // Order. No delete rule is passed on this side, so the Cascade is stated only on the
        // order.
        entity.addToOne(u"toOrderHeader"_s, u"Order"_s, u"toOrderDetails"_s);
    }
    {
        // Declares every attribute that OrderRecord reads, with the same spelling and kind as
        // Order, so the shared accessors fit rows of either entity. A new key in OrderRecord
        // therefore needs a line in both blocks. What differs is templatename and the binary
        // signature here, against the order-only keys such as formnumber, stored_xml and
        // shipping_days.
        EntityDescription& entity = model->addEntity(u"OrderTemplate"_s);
        entity.addAttribute(u"templatename"_s, Kind::Text);
        entity.addAttribute(u"shiptoid"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressid"_s, Kind::Text);
        entity.addAttribute(u"shipping_firstname"_s, Kind::Text);
        entity.addAttribute(u"shipping_lastname"_s, Kind::Text);
        entity.addAttribute(u"shipping_facilityname"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline1"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline2"_s, Kind::Text);
        entity.addAttribute(u"shipping_addressline3"_s, Kind::Text);
        entity.addAttribute(u"shipping_city"_s, Kind::Text);
        entity.addAttribute(u"shipping_province"_s, Kind::Text);
        entity.addAttribute(u"shipping_postalcode"_s, Kind::Text);
        entity.addAttribute(u"shipping_phone"_s, Kind::Text);
        entity.addAttribute(u"shipping_fax"_s, Kind::Text);
        entity.addAttribute(u"shipping_email"_s, Kind::Text);
        entity.addAttribute(u"shipping_instructions"_s, Kind::Text);
        entity.addAttribute(u"shipping_type"_s, Kind::Text);
        entity.addAttribute(u"territoryid"_s, Kind::Text);
        // A template keeps the order's identifying keys as well, such as orderid and reference, so
        // a fetch by one of these has to name the entity it wants.
        entity.addAttribute(u"orderid"_s, Kind::Text);
        entity.addAttribute(u"reference"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"allocationid"_s, Kind::Text);
        entity.addAttribute(u"applicationsource"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"creatorid"_s, Kind::Text);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"ordercontenttype"_s, Kind::Text);
        entity.addAttribute(u"ownerid"_s, Kind::Text);
        entity.addAttribute(u"projectcode"_s, Kind::Text);
        entity.addAttribute(u"refprefix"_s, Kind::Text);
        entity.addAttribute(u"shipping_country"_s, Kind::Text);
        entity.addAttribute(u"shipping_licence"_s, Kind::Text);
        entity.addAttribute(u"shipping_notes"_s, Kind::Text);
        entity.addAttribute(u"shipping_partner"_s, Kind::Text);
        entity.addAttribute(u"shipping_phoneextension"_s, Kind::Text);
        entity.addAttribute(u"shipping_status"_s, Kind::Text);
        entity.addAttribute(u"shipping_suite"_s, Kind::Text);
        entity.addAttribute(u"shipping_territory"_s, Kind::Text);
        entity.addAttribute(u"status"_s, Kind::Text);
        entity.addAttribute(u"statusreason"_s, Kind::Text);
        entity.addAttribute(u"trackingnumbers"_s, Kind::Text);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        entity.addAttribute(u"datereleased"_s, Kind::Date);
        entity.addAttribute(u"dateshipped"_s, Kind::Date);
        entity.addAttribute(u"datesigned"_s, Kind::Date);
        entity.addAttribute(u"options_isfinalized"_s, Kind::Integer);
        // Binary, in contrast to the Text signature on Order, so reading it with a text accessor
        // would go against its declared kind.
        entity.addAttribute(u"signature"_s, Kind::Bytes);
        // Same pattern as an order and its lines: deleting a template deletes its template lines.
        // The relationship names are different from those on Order, so code written for
        // toOrderDetails does not work on a template.
        entity.addToMany(u"toOrdTempDetails"_s, u"OrderTemplateLine"_s, u"toOrdTempHdr"_s,
                         Rule::Cascade);
    }
    {
        // Has the same attributes as OrderLineItem except clientid. Code that copies a template
        // line into an order line has to take the clientid from somewhere else, for example from
        // the template, which does declare one.
        EntityDescription& entity = model->addEntity(u"OrderTemplateLine"_s);
        entity.addAttribute(u"orderid"_s, Kind::Text);
        entity.addAttribute(u"productid"_s, Kind::Text);
        entity.addAttribute(u"stored_product_name"_s, Kind::Text);
        entity.addAttribute(u"stored_product_description"_s, Kind::Text);
        entity.addAttribute(u"stored_product_code"_s, Kind::Text);
        entity.addAttribute(u"quantityordered"_s, Kind::Integer);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"territoryid"_s, Kind::Text);
        entity.addAttribute(u"productlotnumber"_s, Kind::Text);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        entity.addToOne(u"toOrdTempHdr"_s, u"OrderTemplate"_s, u"toOrdTempDetails"_s);
    }
    {
        // Joined from three parts: the shared head, four attributes of its own, and the shared
        // tail. Only this entity, of the two that use the helpers, belongs to a header.
        EntityDescription& entity = model->addEntity(u"Allocation"_s);
        addLineHead(entity);
        // totalmax, quantity_used and the percentage are stored side by side. The model computes
        // none of them from the others, so whoever changes one has to keep the rest in step.
        entity.addAttribute(u"totalmax"_s, Kind::Integer);
        entity.addAttribute(u"quantity_used"_s, Kind::Integer);
        entity.addAttribute(u"percentage_used"_s, Kind::Decimal);
        entity.addAttribute(u"hasavailableinventory"_s, Kind::Integer);
        addLineTail(entity);
        // Deleting an allocation header clears this link and keeps the allocation, as the Nullify
        // on the other side says. Readers must expect an allocation with no header.
        entity.addToOne(u"toAllocHdr"_s, u"AllocationHeader"_s, u"toAllocDetails"_s);
    }
    {
        // Repeats Allocation's shared keys but has no relationships. Its rows are therefore not
        // removed by a cascade from any other entity, and have to be deleted explicitly.
        EntityDescription& entity = model->addEntity(u"ActiveOrder"_s);
        addLineHead(entity);
        entity.addAttribute(u"productlotnumber"_s, Kind::Text);
        // Together with productlotnumber and productuom, this is what a working line has beyond an
        // allocation's shared keys. The Allocation totals, such as totalmax and quantity_used, are
        // not carried here.
        entity.addAttribute(u"user_input"_s, Kind::Integer);
        addLineTail(entity);
        entity.addAttribute(u"productuom"_s, Kind::Text);
    }
    {
        // Uses its own names for amounts and lots: qtyavailable and lotcode, where the working
        // line has avail_inventory and productlotnumber. Copying between the two is a mapping of
        // names, not a copy by key.
        EntityDescription& entity = model->addEntity(u"RepInventory"_s);
        entity.addAttribute(u"lotcode"_s, Kind::Text);
        entity.addAttribute(u"productid"_s, Kind::Text);
        entity.addAttribute(u"productname"_s, Kind::Text);
        entity.addAttribute(u"qtyavailable"_s, Kind::Integer);
        entity.addAttribute(u"productdescription"_s, Kind::Text);
        // Declared Text, so sorting by it compares characters and not dates: "2/1" would come
        // after "10/1". The datecreated below is a real Date.
        entity.addAttribute(u"expirydate"_s, Kind::Text);
        entity.addAttribute(u"repid"_s, Kind::Text);
        // This key and id are Bytes here, while the other entities that declare them use Text. A
        // comparison with a clientid from another entity has to bring both to one form first.
        entity.addAttribute(u"clientid"_s, Kind::Bytes);
        entity.addAttribute(u"id"_s, Kind::Bytes);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
    }
    {
        // Carries both territory_id and id. TerritoryFSA repeats territory_id, so its rows name
        // their territory by text as well as through the relationship.
        EntityDescription& entity = model->addEntity(u"Territory"_s);
        entity.addAttribute(u"territory_id"_s, Kind::Text);
        entity.addAttribute(u"name"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"province"_s, Kind::Text);
        entity.addAttribute(u"territorynumber"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        // Nullify, not Cascade: deleting a territory empties the toTerritory link of its
        // TerritoryFSA rows and leaves the rows in place. Their territory_id text is an ordinary
        // attribute that the delete rule does not touch.
        entity.addToMany(u"toFSA"_s, u"TerritoryFSA"_s, u"toTerritory"_s, Rule::Nullify);
    }
    {
        EntityDescription& entity = model->addEntity(u"TerritoryFSA"_s);
        entity.addAttribute(u"fsa"_s, Kind::Text);
        entity.addAttribute(u"territory_id"_s, Kind::Text);
        entity.addAttribute(u"fsaGrnShipDays"_s, Kind::Text);
        entity.addAttribute(u"fsaAirShipDays"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        // Inverse of toFSA. It can be empty after the territory has been deleted, so a reader has
        // to allow for a row with no territory.
        entity.addToOne(u"toTerritory"_s, u"Territory"_s, u"toFSA"_s);
    }
    {
        EntityDescription& entity = model->addEntity(u"AllocationHeader"_s);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"name"_s, Kind::Text);
        entity.addAttribute(u"allocdescription"_s, Kind::Text);
        // Text, whereas the start and end below are Dates, so the year is not usable in date
        // comparisons.
        entity.addAttribute(u"year"_s, Kind::Text);
        entity.addAttribute(u"datestart"_s, Kind::Date);
        entity.addAttribute(u"dateend"_s, Kind::Date);
        entity.addAttribute(u"inactive"_s, Kind::Integer);
        entity.addAttribute(u"datecreated"_s, Kind::Date);
        entity.addAttribute(u"datemodified"_s, Kind::Date);
        // Allocations outlive their header. The delete rule clears toAllocHdr only; the
        // allocationheaderid text that each one got from addLineTail stays as it was.
        entity.addToMany(u"toAllocDetails"_s, u"Allocation"_s, u"toAllocHdr"_s, Rule::Nullify);
    }
    {
        // Stands alone, linked to lines and allocations only by matching ids. Here the keys are
        // id, code and name, where the copied lines say productid, productcode and productname.
        // The description is product_description here but productdescription on Allocation,
        // ActiveOrder and RepInventory.
        EntityDescription& entity = model->addEntity(u"Product"_s);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"code"_s, Kind::Text);
        entity.addAttribute(u"name"_s, Kind::Text);
        entity.addAttribute(u"product_description"_s, Kind::Text);
        entity.addAttribute(u"type"_s, Kind::Text);
        entity.addAttribute(u"status"_s, Kind::Text);
        // Same key and kind as in addLineHead, so a line has its own copy, which does not follow
        // later changes to the product.
        entity.addAttribute(u"lowlevelquantity"_s, Kind::Integer);
        entity.addAttribute(u"unitmultiplier"_s, Kind::Integer);
    }
    {
        // Every setting in this entity is declared Text, including those that read like switches,
        // hours or percentages. Code that uses one has to parse it and decide what an absent or
        // malformed text means, since the model gives no default.
        EntityDescription& entity = model->addEntity(u"ClientInfo"_s);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"displayname"_s, Kind::Text);
        entity.addAttribute(u"configuration_mobile"_s, Kind::Text);
        entity.addAttribute(u"opt_ordertype_allowsbackorder"_s, Kind::Text);
        entity.addAttribute(u"opt_ordertype_allocationbo"_s, Kind::Text);
        entity.addAttribute(u"login_msg_display"_s, Kind::Text);
        entity.addAttribute(u"login_msg_en"_s, Kind::Text);
        entity.addAttribute(u"login_msg_fr"_s, Kind::Text);
        entity.addAttribute(u"legal_disclaimer_display"_s, Kind::Text);
        entity.addAttribute(u"legal_disclaimer_msg_en"_s, Kind::Text);
        entity.addAttribute(u"legal_disclaimer_msg_fr"_s, Kind::Text);
        // In this second message the digit follows the language suffix, so the key is the first
        // message's key with "2" appended.
        entity.addAttribute(u"legal_disclaimer_msg_en2"_s, Kind::Text);
        entity.addAttribute(u"legal_disclaimer_msg_fr2"_s, Kind::Text);
        entity.addAttribute(u"max_idle_time"_s, Kind::Text);
        entity.addAttribute(u"estimated_delivery_hour"_s, Kind::Text);
        entity.addAttribute(u"estimated_delivery_days_add_after"_s, Kind::Text);
        entity.addAttribute(u"estimated_delivery_days_add_before"_s, Kind::Text);
        entity.addAttribute(u"globalClientAutoSync"_s, Kind::Text);
        entity.addAttribute(u"offlineModeAllowed"_s, Kind::Text);
        entity.addAttribute(u"global_LowLevelAlloc_Percent"_s, Kind::Text);
        entity.addAttribute(u"opt_fullfillmenttype_candodisbursement"_s, Kind::Text);
        entity.addAttribute(u"client_option_dont_remember_pwd"_s, Kind::Text);
        entity.addAttribute(u"client_option_remember_username"_s, Kind::Text);
        entity.addAttribute(u"client_option_show_disb_prodcts_on_dashboard"_s, Kind::Text);
        entity.addAttribute(u"client_option_show_pol_orders"_s, Kind::Text);
        entity.addAttribute(u"client_option_show_fullsignature_options_orders"_s, Kind::Text);
        // Orders and disbursements have separate switches for the full-signature options, so
        // setting one says nothing about the other.
        entity.addAttribute(u"client_option_show_fullsignature_options_disbursements"_s,
                            Kind::Text);
        // The spelling is part of the key and differs from ship_acknowledgement_type on Order.
        // Changing it means changing each place that asks for it, and any stored data under the
        // old name.
        entity.addAttribute(u"client_option_ship_acknowlegement"_s, Kind::Text);
        entity.addAttribute(u"client_option_show_phone_to_send_sms"_s, Kind::Text);
        entity.addAttribute(u"client_option_can_schedule_orders"_s, Kind::Text);
    }
    {
        EntityDescription& entity = model->addEntity(u"Rep"_s);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"firstname"_s, Kind::Text);
    }
    {
        // Holds sign-in details together with the state of the last data sync. The name contains
        // an underscore and must be used exactly so when fetching.
        EntityDescription& entity = model->addEntity(u"Tokenized_Credentials"_s);
        entity.addAttribute(u"id"_s, Kind::Text);
        entity.addAttribute(u"clientid"_s, Kind::Text);
        entity.addAttribute(u"username"_s, Kind::Text);
        entity.addAttribute(u"date_validated"_s, Kind::Date);
        entity.addAttribute(u"allocationid"_s, Kind::Text);
        // Both backorder settings are Text, like the similar opt_ordertype keys on ClientInfo.
        entity.addAttribute(u"allow_backorder"_s, Kind::Text);
        entity.addAttribute(u"allow_backorder_allocation"_s, Kind::Text);
        entity.addAttribute(u"last_data_sync_date"_s, Kind::Date);
        // The model's one Transformable attribute: it takes an object that is converted for
        // storage, so it does not fit the text, date or bytes accessors.
        entity.addAttribute(u"sync_data_report"_s, Kind::Transformable);
        // One such key per kind of synced data, each Text. A new kind of data needs its own key
        // here as well as code that sets it.
        entity.addAttribute(u"received_hcp"_s, Kind::Text);
        entity.addAttribute(u"received_orders"_s, Kind::Text);
        entity.addAttribute(u"received_prod"_s, Kind::Text);
        entity.addAttribute(u"received_territory"_s, Kind::Text);
        entity.addAttribute(u"received_alloc"_s, Kind::Text);
        entity.addAttribute(u"received_disb"_s, Kind::Text);
        entity.addAttribute(u"received_repinv"_s, Kind::Text);
    }
    {
        // Separate from Order despite the name and the shared reference and status keys. The Order
        // class can't wrap these rows, since its constructor asserts that the entity is "Order".
        EntityDescription& entity = model->addEntity(u"CRS_Order"_s);
        entity.addAttribute(u"reference"_s, Kind::Text);
        entity.addAttribute(u"hcp_name"_s, Kind::Text);
        entity.addAttribute(u"rel_date"_s, Kind::Date);
        entity.addAttribute(u"status"_s, Kind::Text);
        entity.addAttribute(u"type"_s, Kind::Text);
        entity.addAttribute(u"cr_guid"_s, Kind::Text);
    }
    // By now both ends of each relationship have been declared, so every entity named as a target
    // exists in the model.
    return model;
}
