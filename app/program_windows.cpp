/*
 * Fills one window registry by handing it to the registration function of each subsystem in turn,
 * from the core windows to finance. It holds no window knowledge itself: which classes exist and
 * how they are made stays with the subsystems, and this is where they are brought together.
 */
#include "app/program_windows.h"

#include "app/main_window/core_windows.h"
#include "common/ui/window_registry.h"
#include "finance/settlement_windows.h"
#include "masterdata/goods/goods_windows.h"
#include "masterdata/organisation/organisation_windows.h"
#include "payroll/office/office_windows.h"
#include "payroll/payroll_windows.h"
#include "reports/report_windows.h"
#include "service/followups/follow_up_windows.h"
#include "service/projects/project_windows.h"
#include "service/quotes/quote_window.h"
#include "service/register/brand_computer_window.h"
#include "service/repairs/repair_window.h"
#include "service/reports/service_report_windows.h"
#include "service/tickets/service_ticket_windows.h"
#include "stock/production/production_windows.h"
#include "stock/stock_window_registry.h"
#include "trade/orders/sales_order_windows.h"
#include "trade/purchase/purchase_windows.h"
#include "trade/quotes/quotes_windows.h"
#include "trade/returns/returns_windows.h"
#include "trade/sales/sales_windows.h"
#include "trade/till/till_windows.h"

// The caller owns the registry, and the entries are added to it in place; nothing is returned. The
// calls run in the order written, core windows first. A subsystem with a registration function of
// its own needs both its header above and a call here.
void RegisterProgramWindows(WindowRegistry &windows)
{
    RegisterCoreWindows(windows);
    RegisterGoodsWindows(windows);
    RegisterOrganisationWindows(windows);
    RegisterSalesWindows(windows);
    RegisterTillWindows(windows);
    RegisterPurchaseWindows(windows);
    RegisterSalesOrderWindows(windows);
    RegisterQuoteWindows(windows);
    RegisterReturnWindows(windows);
    RegisterPayrollWindows(windows);
    RegisterOfficeWindows(windows);
    RegisterServiceTicketWindows(windows);
    RegisterServiceFollowUpWindows(windows);
    RegisterServiceReportWindows(windows);
    RegisterServiceRepairWindows(windows);
    RegisterServiceQuoteWindows(windows);
    RegisterServiceRegisterWindows(windows);
    RegisterServiceProjectWindows(windows);
    RegisterStockWindows(windows);
    RegisterProductionWindows(windows);
    RegisterReportWindows(windows);
    RegisterFinanceWindows(windows);
}
