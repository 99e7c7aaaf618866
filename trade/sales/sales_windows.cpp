/*
 * Makes the sales windows known to the window registry, one factory for each window class.
 */
#include "trade/sales/sales_windows.h"

#include "common/ui/window_registry.h"
#include "trade/sales/bill_browser_window.h"
#include "trade/sales/enterprise_sales_window.h"
#include "trade/sales/line_lookup_window.h"
#include "trade/sales/sell_window.h"
#include "trade/sales/serial_window.h"

void RegisterSalesWindows(WindowRegistry &windows)
{
    // Registering creates no window: each factory runs later with the context it is given and
    // returns a new object. The lambdas capture nothing, so they hold no state from this call.
    windows.add<TSell_frm>([](const WindowContext &c) { return new TSell_frm(c); });
    windows.add<TSellQY_frm>([](const WindowContext &c) { return new TSellQY_frm(c); });
    windows.add<Txlhjlfrm>([](const WindowContext &c) { return new Txlhjlfrm(c); });
    windows.add<TYSellfrm>([](const WindowContext &c) { return new TYSellfrm(c); });
    windows.add<TYPurfrm>([](const WindowContext &c) { return new TYPurfrm(c); });
    windows.add<TPinoutfrm>([](const WindowContext &c) { return new TPinoutfrm(c); });
}
