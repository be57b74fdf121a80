#pragma once

#include "FaultRule.h"

#include <QByteArray>

namespace devserver {

// The faults that keep a service's JSON answer but change its shape: the wrong top-level kind,
// array elements that are not objects, digits sent as numbers, a key left out, values of other
// types, a 10 MB text, 1,000 levels of nesting.
class JsonFaults
{
public:
    static bool reshapes(const FaultRule& fault);
    // The body reshaped by the fault; a body that is not JSON is returned as it is, except that
    // the long text and the nesting replace or wrap it all the same.
    static QByteArray reshape(const FaultRule& fault, const QByteArray& body);
};

} // namespace devserver
