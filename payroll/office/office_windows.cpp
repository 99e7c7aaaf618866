/*
 * Gives the registry one factory per office window type, each a lambda without captures that takes
 * session, data module and messages from the WindowContext it is called with, so registering needs
 * none of these objects at hand.
 */
#include "payroll/office/office_windows.h"

#include "common/ui/window_registry.h"
#include "payroll/office/daily_notes_window.h"
#include "payroll/office/file_store_window.h"
#include "payroll/office/notice_board_window.h"
#include "payroll/office/suggestion_windows.h"

void RegisterOfficeWindows(WindowRegistry &windows)
{
    windows.add<TComIdfrm>(
        [](const WindowContext &c) { return new TComIdfrm(c.session, c.dm, c.messages); });
    // This window also takes c.report, which the other four here do without.
    windows.add<TZNotefrm>([](const WindowContext &c) {
        return new TZNotefrm(c.session, c.dm, c.messages, c.report);
    });
    windows.add<TGGfrm>(
        [](const WindowContext &c) { return new TGGfrm(c.session, c.dm, c.messages); });
    windows.add<TYJfrm>(
        [](const WindowContext &c) { return new TYJfrm(c.session, c.dm, c.messages); });
    windows.add<TZGetProfrm>(
        [](const WindowContext &c) { return new TZGetProfrm(c.session, c.dm, c.messages); });
}
