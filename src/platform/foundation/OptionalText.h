#pragma once

#include <QString>

#include <optional>

// A text that may hold no value at all, as opposed to holding the empty text.
using OptionalText = std::optional<QString>;

// The text, or the empty text when there is none.
inline QString textOrEmpty(const OptionalText& text)
{
    return text.value_or(QString());
}
