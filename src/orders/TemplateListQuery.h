#pragma once

#include "platform/store/FetchRequest.h"

#include <QDateTime>
#include <QString>

class ManagedObjectContext;
class OrderTemplate;

// What the template list shows and does without widgets: the templates by name, filtered by a
// search text taken literally, each row's texts, and the deletion of a template with its lines.
class TemplateListQuery
{
public:
    // OrderTemplate by templatename ascending; with a text, only names containing it, ignoring
    // case and diacritics (the whole text, bound as a value).
    static FetchRequest fetchRequest(const QString& searchText);

    // "created on Sat, Dec 19, 2026 for first,last" ("EEE, MMM d, yyyy" in the device's zone).
    static QString subtitle(const OrderTemplate& orderTemplate);
    static QString dateText(const QDateTime& date);

    // The template and its lines deleted as one unit; false (nothing deleted) when the store
    // refused.
    static bool deleteTemplate(ManagedObjectContext& context, const OrderTemplate& orderTemplate);
};
