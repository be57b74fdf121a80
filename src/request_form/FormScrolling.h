#pragma once

#include "request_form/RequestFormMode.h"

#include <QString>

#include <optional>

// When the request form scrolls to its end and whether its table may scroll afterwards: the
// end is shown after a notification or signature-request switch, and a locked form keeps its
// rows where they are.
class FormScrolling
{
public:
    // The content offset that shows the form's last row; none when the content fits.
    static std::optional<int> bottomOffset(int contentHeight, int boundsHeight);
    // After scrolling to the end: a viewed order always scrolls, any other form only while it
    // is not locked (preventEdit not "YES").
    static bool scrollsAfterBottom(RequestFormMode::Mode mode, const QString& preventEdit);
    // The form's scroll lock: the table scrolls only in a landscape window, outside "VIEW",
    // during signature entry (preventEdit and activeSignature both "YES").
    static bool stopscrollAllows(bool landscape, RequestFormMode::Mode mode,
                                 const QString& preventEdit, const QString& activeSignature);
};
