/*
 * Maps the process-wide globalMode text to the enum that the form's rules switch on.
 */
#include "request_form/RequestFormMode.h"

#include "app/AppDelegate.h"

using namespace Qt::Literals::StringLiterals;

// Absent and empty differ: no text at all is a new request, while an empty text falls through to
// Other.
RequestFormMode::Mode RequestFormMode::fromText(const OptionalText& globalMode)
{
    if (!globalMode)
        return Mode::NewRequest;
    // Exact comparisons: the opening screens write these texts as they stand.
    if (*globalMode == u"DISBURSEMENT"_s)
        return Mode::Disbursement;
    if (*globalMode == u"DRAFT"_s)
        return Mode::Draft;
    if (*globalMode == u"VIEW"_s)
        return Mode::View;
    if (*globalMode == u"TEMPLATE"_s)
        return Mode::Template;
    return Mode::Other;
}

RequestFormMode::Mode RequestFormMode::current()
{
    // Without an app object the mode is a new request.
    const AppDelegate* app = AppDelegate::shared();
    return fromText(app ? app->globalMode : OptionalText());
}
