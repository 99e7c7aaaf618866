/*
 * Registers the factory that builds the sales-return window from the registry's WindowContext.
 */
#include "trade/returns/returns_windows.h"

#include "common/ui/window_registry.h"
#include "trade/returns/sales_return_window.h"

void RegisterReturnWindows(WindowRegistry &windows)
{
    windows.add<TSellbackfrm>([](const WindowContext &c) { return new TSellbackfrm(c); });
}
