#pragma once

#include "platform/security/FaultCounter.h"

#include <QByteArray>

#include <optional>

// Bytes from the system's cryptographically secure random generator.
class SecureRandom
{
public:
    // Absent when the generator cannot deliver; callers must then fail, never fall back.
    static std::optional<QByteArray> bytes(qsizetype count);

    // For tests: the Nth draw from now fails.
    static FaultCounter& failingDraw();
};
