/*
 * Registers the service statistics window with a factory that builds it from a WindowContext.
 */
#include "service/reports/service_report_windows.h"

#include "common/ui/window_registry.h"
#include "service/reports/service_statistics_window.h"

void RegisterServiceReportWindows(WindowRegistry &windows)
{
    windows.add<TZWhzlcsfrm>([](const WindowContext &c) { return new TZWhzlcsfrm(c); });
}
