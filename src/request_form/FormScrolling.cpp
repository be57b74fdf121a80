/*
 * Stateless rules on plain arguments that decide how far the request form's table scrolls and when
 * it may scroll at all.
 */
#include "request_form/FormScrolling.h"

using namespace Qt::Literals::StringLiterals;

std::optional<int> FormScrolling::bottomOffset(int contentHeight, int boundsHeight)
{
    // Equal heights count as fitting, so a returned offset is at least 1: content of 900 in bounds
    // of 600 gives 300.
    if (contentHeight <= boundsHeight)
        return std::nullopt;
    return contentHeight - boundsHeight;
}

bool FormScrolling::scrollsAfterBottom(RequestFormMode::Mode mode, const QString& preventEdit)
{
    return mode == RequestFormMode::Mode::View || preventEdit != u"YES"_s;
}

bool FormScrolling::stopscrollAllows(bool landscape, RequestFormMode::Mode mode,
                                     const QString& preventEdit, const QString& activeSignature)
{
    return landscape && mode != RequestFormMode::Mode::View && preventEdit == u"YES"_s &&
           activeSignature == u"YES"_s;
}
