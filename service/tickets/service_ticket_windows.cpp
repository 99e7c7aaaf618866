/*
 * Registers the service ticket window with a factory that builds it from a WindowContext.
 */
#include "service/tickets/service_ticket_windows.h"

#include "common/ui/window_registry.h"
#include "service/tickets/ticket_list_window.h"

void RegisterServiceTicketWindows(WindowRegistry &windows)
{
    windows.add<TZServicefrm>([](const WindowContext &c) { return new TZServicefrm(c); });
}
