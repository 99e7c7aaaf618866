/*
 * Gives the registry one factory per core window, so a window is made only when its factory is
 * called with a context, and leaves the administration windows to their own function.
 */
#include "app/main_window/core_windows.h"

#include "admin/admin_windows.h"
#include "app/main_window/guidance_page.h"
#include "app/main_window/navigation_page_window.h"
#include "common/report/report_designer.h"
#include "common/routines/session.h"

void RegisterCoreWindows(WindowRegistry &windows)
{
    RegisterAdminWindows(windows);
    // The designer takes only the report object when made, so its folder is set here, before
    // anyone receives the window.
    windows.add<ReportDesigner>([](const WindowContext &c) {
        auto *designer = new ReportDesigner(c.report);
        designer->setOpenFolder(c.session.ReportFolder);
        return designer;
    });
    // Command rows name these classes as text, such as "TMu4frm" for B15, so a renamed class needs
    // its row changed too.
    windows.add<TMu1frm>([](const WindowContext &c) { return new TMu1frm(c); });
    windows.add<TMu2frm>([](const WindowContext &c) { return new TMu2frm(c); });
    windows.add<TMu3frm>([](const WindowContext &c) { return new TMu3frm(c); });
    windows.add<TMu4frm>([](const WindowContext &c) { return new TMu4frm(c); });
    windows.add<TMu5frm>([](const WindowContext &c) { return new TMu5frm(c); });
    windows.add<TMu6frm>([](const WindowContext &c) { return new TMu6frm(c); });
    windows.add<TMu7frm>([](const WindowContext &c) { return new TMu7frm(c); });
    windows.add<TQTJGFRM>([](const WindowContext &c) { return new TQTJGFRM(c); });
}
