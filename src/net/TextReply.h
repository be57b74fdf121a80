#pragma once

#include "platform/net/NetworkResult.h"

#include <QString>

#include <optional>

// The reading of the calls that answer text (sign-in, password recovery, request submission,
// uploads): the body as UTF-8, judged by the caller.
class TextReply
{
public:
    // What sign-in and password recovery check first: no transport error and status 200.
    static bool callSucceeded(const NetworkResult& result);
    // The body as text; absent on a transport error or when the body is not valid UTF-8.
    static std::optional<QString> text(const NetworkResult& result);
};
