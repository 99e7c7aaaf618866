/*
 * Registers the sales-order window with a factory that builds it for a given context.
 */
#include "trade/orders/sales_order_windows.h"

#include "common/ui/window_registry.h"
#include "trade/orders/sales_order_window.h"

void RegisterSalesOrderWindows(WindowRegistry &windows)
{
    windows.add<TSell_Djfrm>([](const WindowContext &c) { return new TSell_Djfrm(c); });
}
