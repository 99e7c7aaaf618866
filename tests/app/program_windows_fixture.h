#pragma once

#include "core/app/local_settings.h"
#include "core/login/rights.h"
#include "core/ui/core_windows.h"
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
#include "tests/core/frame/account_set_fixture.h"
#include "tests/support/window_fit.h"
#include "trade/orders/sales_order_windows.h"
#include "trade/purchase/purchase_windows.h"
#include "trade/quotes/quotes_windows.h"
#include "trade/returns/returns_windows.h"
#include "trade/sales/sales_windows.h"
#include "trade/till/till_windows.h"

// The main window on a 1024 × 768 screen with every window class registered as the program
// registers them (app/main.cpp), the system operator logged in on branch 1.
class ProgramWindowsFixture : public WindowFitFixture<AccountSetFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.CurrentOperatorId = SystemOperatorId;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentBranchId = 1;
        session.MachineNo = 1;
        session.MachineWarehouseId = 1; // the till's warehouse and account of this computer
        session.MachineBankId = 1;
        session.ReportFolder = dir.path() + QLatin1Char('/'); // templates a window writes
        LocalSettingsFile::createScratchTables(*local);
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
        showMainWindow(session, *dm, messages);
    }
};
