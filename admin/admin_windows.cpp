/*
 * Tells the window registry how to build each administration window. Each entry is a factory
 * without captures that takes what it needs from the WindowContext passed to it, so registering
 * builds no window. The context has to supply the session, the data module and the messages for
 * each of them, and some windows take one thing more.
 */
#include "admin/admin_windows.h"

#include "admin/approval_queue_window.h"
#include "admin/common_data_settings_window.h"
#include "admin/company_settings_window.h"
#include "admin/data_initialisation_window.h"
#include "admin/operation_log_window.h"
#include "admin/operator_management_window.h"
#include "admin/operator_rights_window.h"
#include "common/ui/window_registry.h"

void RegisterAdminWindows(WindowRegistry &windows)
{
    // This window and the next also receive the legacy digest prefix from the program settings.
    windows.add<TLoginChangeFrm>([](const WindowContext &c) {
        return new TLoginChangeFrm(c.session, c.dm, c.messages, c.program.legacyDigestPrefix);
    });
    windows.add<Tuserqxfrm>([](const WindowContext &c) {
        return new Tuserqxfrm(c.session, c.dm, c.messages, c.program.legacyDigestPrefix);
    });
    windows.add<TGdatafrm>(
        [](const WindowContext &c) { return new TGdatafrm(c.session, c.dm, c.messages); });
    windows.add<TZQtywfrm>([](const WindowContext &c) {
        return new TZQtywfrm(c.session, c.dm, c.messages, c.installation);
    });
    // The approval queue takes the document windows as well, because a double-clicked row opens
    // its document there.
    windows.add<TMskfrm>([](const WindowContext &c) {
        return new TMskfrm(c.session, c.dm, c.messages, c.documents);
    });
    windows.add<Tuseractionfrm>(
        [](const WindowContext &c) { return new Tuseractionfrm(c.session, c.dm, c.messages); });
    windows.add<TMainfilefrm>(
        [](const WindowContext &c) { return new TMainfilefrm(c.session, c.dm, c.messages); });
}
