/*
 * Pure geometry for arranging windows: both tilings cut one axis of the area with split and keep
 * the other whole, while KeepInside and PlaceInside return only a new top-left corner and leave
 * the size alone.
 */
#include "app/main_window/window_tiling.h"

#include <algorithm>

namespace {

// Splits `length` from `start` into `count` runs; the last one takes the remainder.
QList<QPair<int, int>> split(int start, int length, int count)
{
    QList<QPair<int, int>> runs;
    // The check avoids dividing by zero; a count of 0 gives an empty list. A length of 100 in 3
    // runs gives 33, 33 and 34.
    const int each = count > 0 ? length / count : 0;
    for (int i = 0; i < count; ++i) {
        const int size = i == count - 1 ? length - each * i : each;
        runs.append({start + each * i, size});
    }
    return runs;
}

} // namespace

QList<QRect> TileHorizontally(const QRect &area, int count)
{
    QList<QRect> places;
    for (const auto &[top, height] : split(area.top(), area.height(), count))
        places.append(QRect(area.left(), top, area.width(), height));
    return places;
}

QList<QRect> TileVertically(const QRect &area, int count)
{
    QList<QRect> places;
    for (const auto &[left, width] : split(area.left(), area.width(), count))
        places.append(QRect(left, area.top(), width, area.height()));
    return places;
}

QPoint KeepInside(const QRect &area, const QRect &placed)
{
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 99, a window 50 wide
    // at 80 moves to 50; one 120 wide would get -20, and the outer max brings it back to 0.
    return {std::max(std::min(placed.left(), area.right() + 1 - placed.width()), area.left()),
            std::max(std::min(placed.top(), area.bottom() + 1 - placed.height()), area.top())};
}

QPoint PlaceInside(const QRect &area, const QSize &size)
{
    QRect placed(QPoint(), size);
    placed.moveCenter(area.center());
    // Centring an oversized window gives a corner before the area's own, which max corrects on
    // each axis separately.
    return {std::max(placed.left(), area.left()), std::max(placed.top(), area.top())};
}
