/*
 * Gives the registry one factory per payroll window type, each building its window from the
 * WindowContext passed at call time, so registering itself needs no session or database.
 */
#include "payroll/payroll_windows.h"

#include "common/ui/window_registry.h"
#include "payroll/entry/entry_window.h"
#include "payroll/items/job_type_window.h"
#include "payroll/items/wage_items_window.h"
#include "payroll/sheet/unit_work_analysis_window.h"
#include "payroll/sheet/wage_sheet_window.h"

void RegisterPayrollWindows(WindowRegistry &windows)
{
    windows.add<TJjsjfrm>(
        [](const WindowContext &c) { return new TJjsjfrm(c.session, c.dm, c.messages, c.report); });
    windows.add<TGzflfrm>(
        [](const WindowContext &c) { return new TGzflfrm(c.session, c.dm, c.messages, c.report); });
    windows.add<TGgbgfrm>(
        [](const WindowContext &c) { return new TGgbgfrm(c.session, c.dm, c.messages); });
    // Takes no c.report: its print menu previews and exports the window's own grid.
    windows.add<TYyfkyzbfrm>(
        [](const WindowContext &c) { return new TYyfkyzbfrm(c.session, c.dm, c.messages); });
    windows.add<TYgzbfrm>(
        [](const WindowContext &c) { return new TYgzbfrm(c.session, c.dm, c.messages, c.report); });
}
