#pragma once

// What a duration picker could tell its owner. The picker keeps its choice to itself: nothing
// here is called.
class ZADurationDelegate
{
public:
    virtual ~ZADurationDelegate() = default;
};
