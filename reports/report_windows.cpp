/*
 * Registers a factory for each report window class, so that the registry can create a window from
 * a WindowContext without knowing its type. Nothing is built here: a window and its first query
 * come into being only when its factory runs. The includes supply the full class definitions that
 * the new expressions need.
 */
#include "reports/report_windows.h"
#include "reports/debt_report_windows.h"
#include "reports/decision_centre_window.h"
#include "reports/finance_total_window.h"
#include "reports/income_expense_report_windows.h"
#include "reports/purchase_report_windows.h"
#include "reports/sales_report_windows.h"
#include "reports/stock_report_windows.h"
#include "reports/trade_report_windows.h"

#include "common/ui/window_registry.h"

// A further report window needs its header above and a line here. The registry is only borrowed
// for the call, and the factories keep no reference to it.
void RegisterReportWindows(WindowRegistry &windows)
{
    // Each class is written twice, as the template argument and in the new expression, and the two
    // must agree. The window is returned as a bare pointer without a parent, so whoever runs the
    // factory takes charge of it.
    windows.add<TYkcldhw>([](const WindowContext &c) { return new TYkcldhw(c); });
    windows.add<TYkchzfrm>([](const WindowContext &c) { return new TYkchzfrm(c); });
    windows.add<TYkcmxfrm>([](const WindowContext &c) { return new TYkcmxfrm(c); });
    windows.add<TYkcbjhzfrm>([](const WindowContext &c) { return new TYkcbjhzfrm(c); });
    windows.add<TYfckchzfrm>([](const WindowContext &c) { return new TYfckchzfrm(c); });
    windows.add<TYxswskfrm>([](const WindowContext &c) { return new TYxswskfrm(c); });
    windows.add<TYjhwffrm>([](const WindowContext &c) { return new TYjhwffrm(c); });
    windows.add<TYkfjzfkmxfrm>([](const WindowContext &c) { return new TYkfjzfkmxfrm(c); });
    windows.add<TYgysfkmxfrm>([](const WindowContext &c) { return new TYgysfkmxfrm(c); });
    // Purchase, sales, order and till reports
    windows.add<TYckxsmxfrm>([](const WindowContext &c) { return new TYckxsmxfrm(c); });
    windows.add<TYwrxsmxfrm>([](const WindowContext &c) { return new TYwrxsmxfrm(c); });
    windows.add<TYjhghshzfrm>([](const WindowContext &c) { return new TYjhghshzfrm(c); });
    windows.add<TYjhghsmxfrm>([](const WindowContext &c) { return new TYjhghsmxfrm(c); });
    windows.add<Tspcghzbbfrm>([](const WindowContext &c) { return new Tspcghzbbfrm(c); });
    windows.add<Tghscgfxfrm>([](const WindowContext &c) { return new Tghscgfxfrm(c); });
    // SalesOrderListReport carries this class name as text, which the compiler does not check
    // against the type. Rename the two together.
    windows.add<TYxsdjhzfrm>([](const WindowContext &c) { return new TYxsdjhzfrm(c); });
    // The same holds for SalesOrderLinesReport, which sets this name as its windowClass.
    windows.add<TGzlcfrm>([](const WindowContext &c) { return new TGzlcfrm(c); });
    windows.add<TXposprotjfrm>([](const WindowContext &c) { return new TXposprotjfrm(c); });
    windows.add<TXposlsfrm>([](const WindowContext &c) { return new TXposlsfrm(c); });
    windows.add<Tposmxfrm>([](const WindowContext &c) { return new Tposmxfrm(c); });
    windows.add<Tspcgxsfrm>([](const WindowContext &c) { return new Tspcgxsfrm(c); });
    windows.add<TYxsndhzfrm>([](const WindowContext &c) { return new TYxsndhzfrm(c); });
    windows.add<Tkfspxsmxfrm>([](const WindowContext &c) { return new Tkfspxsmxfrm(c); });
    windows.add<TYkfxshmxfrm>([](const WindowContext &c) { return new TYkfxshmxfrm(c); });
    windows.add<TYspxsmxfrm>([](const WindowContext &c) { return new TYspxsmxfrm(c); });
    windows.add<TYsxmlhzfrm>([](const WindowContext &c) { return new TYsxmlhzfrm(c); });
    windows.add<Tckxslrmsbfrm>([](const WindowContext &c) { return new Tckxslrmsbfrm(c); });
    windows.add<TYspxshzfrm>([](const WindowContext &c) { return new TYspxshzfrm(c); });
    windows.add<TYkfxshzbfrm>([](const WindowContext &c) { return new TYkfxshzbfrm(c); });
    windows.add<TYwrxshzfrm>([](const WindowContext &c) { return new TYwrxshzfrm(c); });
    windows.add<TYckxshzfrm>([](const WindowContext &c) { return new TYckxshzfrm(c); });
    // Money reports and the decision centre
    windows.add<TYywzjfrm>([](const WindowContext &c) { return new TYywzjfrm(c); });
    windows.add<TYkzmxfrm>([](const WindowContext &c) { return new TYkzmxfrm(c); });
    windows.add<TYkzhzfrm>([](const WindowContext &c) { return new TYkzhzfrm(c); });
    // The lambdas capture nothing, so they stay usable after this function has returned.
    windows.add<TZHhglfrm>([](const WindowContext &c) { return new TZHhglfrm(c); });
}
