#pragma once

#include <QtGlobal>

class ActiveOrder;
class ManagedObjectContext;

// The request form's writes to its working lines: the quantity of a line (UpdateAOValue::) and
// the removal of a line. Each is its own unit: stored, or taken back whole when the store
// refuses, so the line shows what the store holds.
class WorkingLineStore
{
public:
    // Whether the line's stored user_input is already the number value (a text or an absent
    // value never is).
    static bool holds(const ActiveOrder& line, qint64 value);
    // Sets user_input and stores it; an unchanged value stores nothing. False when the store
    // refused: the line holds its stored value again.
    static bool UpdateAOValue(ManagedObjectContext& context, ActiveOrder& line, qint64 value);
    // Removes the line; false when the store refused and the line stays.
    static bool deleteLine(ManagedObjectContext& context, const ActiveOrder& line);
};
