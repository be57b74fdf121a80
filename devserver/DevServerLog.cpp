#include "DevServerLog.h"

Q_LOGGING_CATEGORY(lcDevServer, "kestrova.devserver", QtInfoMsg)
