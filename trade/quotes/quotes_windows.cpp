#include "trade/quotes/quotes_windows.h"

#include "core/ui/window_registry.h"
#include "trade/quotes/quotation_window.h"

void RegisterQuoteWindows(WindowRegistry &windows)
{
    windows.add<TZhcbjfrm>([](const WindowContext &c) { return new TZhcbjfrm(c); });
}
