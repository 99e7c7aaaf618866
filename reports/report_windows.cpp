#include "reports/report_windows.h"
#include "reports/debt_report_windows.h"
#include "reports/stock_report_windows.h"

#include "core/ui/window_registry.h"

void RegisterReportWindows(WindowRegistry &windows)
{
    windows.add<TYkcldhw>([](const WindowContext &c) { return new TYkcldhw(c); });
    windows.add<TYkchzfrm>([](const WindowContext &c) { return new TYkchzfrm(c); });
    windows.add<TYkcmxfrm>([](const WindowContext &c) { return new TYkcmxfrm(c); });
    windows.add<TYkcbjhzfrm>([](const WindowContext &c) { return new TYkcbjhzfrm(c); });
    windows.add<TYfckchzfrm>([](const WindowContext &c) { return new TYfckchzfrm(c); });
    windows.add<TYxswskfrm>([](const WindowContext &c) { return new TYxswskfrm(c); });
    windows.add<TYjhwffrm>([](const WindowContext &c) { return new TYjhwffrm(c); });
    windows.add<TYkfjzfkmxfrm>([](const WindowContext &c) { return new TYkfjzfkmxfrm(c); });
    windows.add<TYgysfkmxfrm>([](const WindowContext &c) { return new TYgysfkmxfrm(c); });
}
