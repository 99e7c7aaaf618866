/*
 * Adds up the width at which a table needs no horizontal scrolling.
 */
#include "common/ui/table_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

int WholeColumnsWidth(const QTableView &view)
{
    const QHeaderView *header = view.horizontalHeader();
    // The scroll bar counts even while hidden: frame 1, bar 17 and columns of 80 and 120 give 2 +
    // 17 + 200 = 219.
    int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    if (!view.verticalHeader()->isHidden())
        width += view.verticalHeader()->sizeHint().width();
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        width += header->sectionResizeMode(logical) == QHeaderView::Stretch
                     ? header->sectionSizeHint(logical)
                     : header->sectionSize(logical);
    }
    return width;
}
