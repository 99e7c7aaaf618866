#pragma once

#include <QList>
#include <QRect>

// Places for `count` windows in the work area. Tiled horizontally, each window is as wide as
// the area and they stand one above the other; tiled vertically, each is as high as the area
// and they stand side by side. The last window takes the pixels left over by the division.
QList<QRect> TileHorizontally(const QRect &area, int count);
QList<QRect> TileVertically(const QRect &area, int count);

// Where a window of `size` goes in `area`: centred, and, where it is larger, at the area's top
// and left, so that its caption stays inside the area.
QPoint PlaceInside(const QRect &area, const QSize &size);
// Where a window at `placed` goes so that it ends inside `area`: moved up and left as far as
// needed, never beyond the area's top and left.
QPoint KeepInside(const QRect &area, const QRect &placed);
