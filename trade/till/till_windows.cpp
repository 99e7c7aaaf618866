/*
 * Gives the registry one factory for each of three windows; each creates a new window from the
 * context it is passed.
 */
#include "trade/till/till_windows.h"

#include "common/ui/window_registry.h"
#include "trade/till/member_windows.h"
#include "trade/till/till_window.h"

void RegisterTillWindows(WindowRegistry &windows)
{
    windows.add<TPossellfrm>([](const WindowContext &c) { return new TPossellfrm(c); });
    windows.add<TZCusPZfrm>([](const WindowContext &c) { return new TZCusPZfrm(c); });
    windows.add<TYhyzfcsfrm>([](const WindowContext &c) { return new TYhyzfcsfrm(c); });
}
