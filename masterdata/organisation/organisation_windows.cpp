#include "masterdata/organisation/organisation_windows.h"

#include "masterdata/organisation/customer_window.h"

void RegisterOrganisationWindows(WindowRegistry &windows)
{
    windows.add<TCusfrm>(
        [](const WindowContext &c) { return new TCusfrm(c.session, c.dm, c.messages); });
}
