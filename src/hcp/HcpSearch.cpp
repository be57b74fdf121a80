/*
 * Turns a search text and a scope number into a fetch request for HCPs. The picker's request is
 * built on the list's, so a change to the search reaches both.
 */
#include "hcp/HcpSearch.h"

#include "store/SharedFetches.h"

using namespace Qt::Literals::StringLiterals;

QStringList HcpSearch::scopeTitleKeys()
{
    // A title's position is its scope number, so this order must stay that of the Scope enum:
    // "Postal Code" stands at index 2, which is PostalCode.
    return {u"All"_s, u"Name"_s, u"Postal Code"_s, u"Address"_s, u"Phone"_s};
}

QStringList HcpSearch::attributes(int scope)
{
    switch (scope) {
    case Name:
        return {u"firstname"_s, u"lastname"_s};
    case PostalCode:
        return {u"postal"_s};
    case Address:
        return {u"facility"_s, u"address1"_s, u"address2"_s, u"address3"_s,
                u"city"_s,     u"province"_s, u"postal"_s};
    case Phone:
        return {u"phone"_s};
    default:
        return {u"firstname"_s, u"lastname"_s, u"facility"_s, u"address1"_s, u"address2"_s,
                u"address3"_s,  u"city"_s,     u"province"_s, u"postal"_s,   u"phone"_s};
    }
}

Predicate HcpSearch::predicate(const QString& text, int scope)
{
    if (text.isEmpty())
        return {};
    QList<Predicate> tests;
    for (const QString& attribute : attributes(scope))
        tests.append(Predicate::contains(
            attribute, text, TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive));
    // One matching attribute is enough: in scope Name, "ann" finds the first name Joanne as well
    // as the last name Hannah.
    return Predicate::any(tests);
}

FetchRequest HcpSearch::listRequest(const QString& text, int scope)
{
    FetchRequest request = SharedFetches::hcpListRequest();
    request.setPredicate(predicate(text, scope));
    return request;
}

FetchRequest HcpSearch::pickerRequest(const QString& text, int scope)
{
    FetchRequest request = listRequest(text, scope);
    request.setFetchBatchSize(20);
    return request;
}
