/*
 * Registers factories for three trade windows with the main window's registry, which can then
 * build one from a WindowContext whenever it needs it.
 */
#include "trade/quotes/quotes_windows.h"

#include "common/ui/window_registry.h"
#include "trade/quotes/parts_sale_windows.h"
#include "trade/quotes/quotation_window.h"

void RegisterQuoteWindows(WindowRegistry &windows)
{
    windows.add<TZhcbjfrm>([](const WindowContext &c) { return new TZhcbjfrm(c); });
    windows.add<TZSellfrm>([](const WindowContext &c) { return new TZSellfrm(c); });
    windows.add<TZsellfoundfrm>([](const WindowContext &c) { return new TZsellfoundfrm(c); });
}
