/*
 * Binds each stock report window to the member that holds its columns, filters and SQL; only the
 * goods flow window adds an entry of its own, which runs a preset query by key.
 */
#include "reports/stock_report_windows.h"
#include "reports/stock_reports.h"

#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"

#include <QComboBox>

TYkcldhw::TYkcldhw(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, GoodsFlowReport(), parent)
{
}

void TYkcldhw::trackGoods(int goods, int warehouse)
{
    RunGuarded(messages(), [&] { TrackGoodsFlow(logic(), dataModule(), goods, warehouse); });
    // TrackGoodsFlow has looked these names up from the keys into the filter, so the boxes are
    // filled after it; warehouse 0 gives an empty text.
    filterBox(0)->setEditText(logic().filter.text(0));
    filterBox(1)->setEditText(logic().filter.text(1));
    showRows();
}

TYkchzfrm::TYkchzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, StockSummaryReport(), parent)
{
}

TYkcmxfrm::TYkcmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, StockByWarehouseReport(), parent)
{
}

TYkcbjhzfrm::TYkcbjhzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, StockAlarmReport(), parent)
{
}

TYfckchzfrm::TYfckchzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, WarehouseStockReport(), parent)
{
}
