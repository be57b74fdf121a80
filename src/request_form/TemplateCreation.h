#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class ActiveOrder;
class ManagedObjectContext;
class ViewController;

// A request kept as a template: the name's rules, and the header and its lines written as one
// unit from the request map, the form's delivery details and its working lines. Main thread.
class TemplateCreation
{
public:
    enum class NameCheck {
        Valid,
        Invalid, // fewer than two characters once blanks and tabs around it are left out
        InUse,   // a template has exactly this name (or the store could not tell)
    };

    // The name as typed: its trimmed form decides validity; the duplicate test compares the
    // whole name literally and case-sensitively, bound as a value (no character is a pattern).
    static NameCheck checkName(ManagedObjectContext& context, const QString& name);
    // "Invalid Template" or "Name In Use" for a refused name.
    static void reportName(ViewController* screen, NameCheck check);

    // What the form hands over besides the request map.
    struct Details
    {
        QString instructions; // empty where the form has no instructions row
        QString carrier;      // the untranslated label; empty where there is no carrier row
        QString territoryId;
        QDateTime now;
    };

    // The template "name" with one line per working line, saved as one unit: on failure
    // nothing of it stays and the store is as before. orderValues is the request map.
    static bool createTemplate(ManagedObjectContext& context, const QString& name,
                               const QMap<QString, QString>& orderValues, const Details& details,
                               const QList<ActiveOrder>& lines);
    // "Success" / "The template was saved successfully", or the bar's "Error" / "Action not
    // completed".
    static void reportCreation(ViewController* screen, bool saved);

    // Blanks and tabs around the name left out.
    static QString trimmedName(const QString& name);
    static constexpr int minimumNameLength = 2;
};
