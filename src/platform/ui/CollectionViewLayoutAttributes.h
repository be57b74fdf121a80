#pragma once

#include "platform/ui/IndexPath.h"

#include <QRectF>

// Where a collection view shows one cell: its frame in content coordinates and its stacking
// order (higher lies above).
struct CollectionViewLayoutAttributes
{
    IndexPath indexPath;
    QRectF frame;
    int zIndex = 0;
};
