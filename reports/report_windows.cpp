#include "reports/report_windows.h"
#include "reports/purchase_report_windows.h"
#include "reports/stock_report_windows.h"
#include "reports/trade_report_windows.h"

#include "core/ui/window_registry.h"

void RegisterReportWindows(WindowRegistry &windows)
{
    windows.add<TYkcldhw>([](const WindowContext &c) { return new TYkcldhw(c); });
    windows.add<TYkchzfrm>([](const WindowContext &c) { return new TYkchzfrm(c); });
    windows.add<TYkcmxfrm>([](const WindowContext &c) { return new TYkcmxfrm(c); });
    windows.add<TYkcbjhzfrm>([](const WindowContext &c) { return new TYkcbjhzfrm(c); });
    windows.add<TYfckchzfrm>([](const WindowContext &c) { return new TYfckchzfrm(c); });
    // Purchase, sales, order and till reports
    windows.add<TYckxsmxfrm>([](const WindowContext &c) { return new TYckxsmxfrm(c); });
    windows.add<TYwrxsmxfrm>([](const WindowContext &c) { return new TYwrxsmxfrm(c); });
    windows.add<TYjhghshzfrm>([](const WindowContext &c) { return new TYjhghshzfrm(c); });
    windows.add<TYjhghsmxfrm>([](const WindowContext &c) { return new TYjhghsmxfrm(c); });
    windows.add<Tspcghzbbfrm>([](const WindowContext &c) { return new Tspcghzbbfrm(c); });
    windows.add<Tghscgfxfrm>([](const WindowContext &c) { return new Tghscgfxfrm(c); });
    windows.add<TYxsdjhzfrm>([](const WindowContext &c) { return new TYxsdjhzfrm(c); });
    windows.add<TGzlcfrm>([](const WindowContext &c) { return new TGzlcfrm(c); });
    windows.add<TXposprotjfrm>([](const WindowContext &c) { return new TXposprotjfrm(c); });
    windows.add<TXposlsfrm>([](const WindowContext &c) { return new TXposlsfrm(c); });
    windows.add<Tposmxfrm>([](const WindowContext &c) { return new Tposmxfrm(c); });
}
