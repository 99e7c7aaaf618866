/*
 * Gives the registry a factory lambda for each purchase window class; the lambda builds a new
 * window from the WindowContext passed in and returns the raw pointer.
 */
#include "trade/purchase/purchase_windows.h"

#include "common/ui/window_registry.h"
#include "trade/purchase/purchase_order_window.h"
#include "trade/purchase/purchase_receipt_window.h"
#include "trade/purchase/purchase_return_window.h"

void RegisterPurchaseWindows(WindowRegistry &windows)
{
    windows.add<TPur_DJfrm>([](const WindowContext &c) { return new TPur_DJfrm(c); });
    windows.add<TIn_profrm>([](const WindowContext &c) { return new TIn_profrm(c); });
    windows.add<Tinprobackfrm>([](const WindowContext &c) { return new Tinprobackfrm(c); });
}
