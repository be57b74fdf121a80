#pragma once

#include <QByteArrayView>

// Comparison whose time does not depend on where two equally long values differ.
class ConstantTime
{
public:
    // Values of different lengths never compare equal.
    static bool equal(QByteArrayView a, QByteArrayView b);
};
