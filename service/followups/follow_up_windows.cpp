/*
 * Registers the follow-up window by giving the registry a factory taking a WindowContext.
 */
#include "service/followups/follow_up_windows.h"

#include "common/ui/window_registry.h"
#include "service/followups/follow_up_window.h"

void RegisterServiceFollowUpWindows(WindowRegistry &windows)
{
    windows.add<TZVisitfrm>([](const WindowContext &c) { return new TZVisitfrm(c); });
}
