#pragma once

// What a time picker could tell its owner. The picker keeps its choice to itself: nothing here
// is called.
class ZATimeDelegate
{
public:
    virtual ~ZATimeDelegate() = default;
};
