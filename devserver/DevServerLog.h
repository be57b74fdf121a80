#pragma once

#include <QLoggingCategory>

namespace devserver {

// The development back end's log category: one line per request, never a body or a cookie.
Q_DECLARE_LOGGING_CATEGORY(lcDevServer)

} // namespace devserver
