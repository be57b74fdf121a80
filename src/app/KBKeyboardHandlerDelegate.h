#pragma once

#include <QSizeF>

// Told by how much the on-screen keyboard's size changed (positive: grew or appeared).
class KBKeyboardHandlerDelegate
{
public:
    virtual ~KBKeyboardHandlerDelegate() = default;
    virtual void keyboardSizeChanged(const QSizeF& delta) = 0;
};
