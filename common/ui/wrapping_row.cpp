/*
 * Flows items into as many rows as the width calls for. One routine, arrange, both measures and
 * places: heightForWidth runs it without placing and setGeometry with placing, so the height
 * promised and the rows laid out follow the same rules. Rows break on minimum widths, and empty
 * items, such as hidden widgets, count in no size and take no place.
 */
#include "common/ui/wrapping_row.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QWidget>

#include <algorithm>

WrappingRowLayout::WrappingRowLayout(QWidget *parent)
    : QLayout(parent)
{
}

WrappingRowLayout::~WrappingRowLayout()
{
    // The layout owns its items, and QLayout does not delete them; takeAt answers nullptr once the
    // list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addUnit(const QList<QWidget *> &widgets)
{
    auto *unit = new QWidget;
    auto *row = new QHBoxLayout(unit);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    // The unit has no parent until here: addWidget gives it to the layout's parent widget and
    // hands its item to addItem.
    addWidget(unit);
}

void WrappingRowLayout::addItem(QLayoutItem *item)
{
    m_items << item;
}

int WrappingRowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *WrappingRowLayout::itemAt(int index) const
{
    // An index out of range gives nullptr, which Qt relies on to end its walk over a layout.
    return m_items.value(index);
}

QLayoutItem *WrappingRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrappingRowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool WrappingRowLayout::hasHeightForWidth() const
{
    return true;
}

int WrappingRowLayout::heightForWidth(int width) const
{
    // The height of 0 does not matter, since arrange reads only the position and width of the
    // area.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    // At the width of the widest single item the rows may be many, so the height is measured for
    // that same width.
    return {width, heightForWidth(width)};
}

QSize WrappingRowLayout::sizeHint() const
{
    // One row of every item at its minimum width.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? gap() : 0) + item->minimumSize().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *parent = parentWidget();
    const int styled =
        parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
               : -1;
    // A style may answer a negative spacing, hence the fixed last resort.
    return styled >= 0 ? styled : 6;
}

int WrappingRowLayout::arrange(const QRect &rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int space = gap();
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            shown << item;
    const auto grows = [](const QLayoutItem *item) {
        return bool(item->expandingDirections() & Qt::Horizontal);
    };
    int y = area.y();
    for (qsizetype first = 0; first < shown.size();) {
        // A row takes the items whose minimum widths fit side by side, at least one.
        qsizetype end = first + 1;
        int used = shown[first]->minimumSize().width();
        // With a width of 300, a gap of 6 and minimum widths 100, 120 and 90, the first two use
        // 226; the third would need 322 and starts the next row.
        while (end < shown.size() &&
               used + space + shown[end]->minimumSize().width() <= area.width()) {
            used += space + shown[end]->minimumSize().width();
            ++end;
        }
        int height = 0;
        int growing = 0;
        for (qsizetype i = first; i < end; ++i) {
            height = std::max(height, shown[i]->sizeHint().height());
            growing += grows(shown[i]) ? 1 : 0;
        }
        if (place) {
            int spare = std::max(0, area.width() - used);
            int x = area.x();
            for (qsizetype i = first; i < end; ++i) {
                int width = shown[i]->minimumSize().width();
                if (growing > 0 && grows(shown[i])) {
                    // Dividing what is left by the growers left loses no pixel to rounding: a
                    // spare 75 for two gives 37, then 38.
                    const int share = spare / growing;
                    width += share;
                    spare -= share;
                    --growing;
                }
                shown[i]->setGeometry(QRect(x, y, width, height));
                x += width + space;
            }
        }
        y += height + (end < shown.size() ? space : 0);
        first = end;
    }
    return y - area.y() + margins.top() + margins.bottom();
}
