/*
 * Defines the server's logging category, with debug messages off by default.
 */
#include "DevServerLog.h"

namespace devserver {

Q_LOGGING_CATEGORY(lcDevServer, "kestrova.devserver", QtInfoMsg)

} // namespace devserver
