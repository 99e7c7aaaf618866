#pragma once

#include "app/program_windows.h"
#include "common/login/rights.h"
#include "common/routines/local_settings.h"
#include "tests/common/frame/account_set_fixture.h"
#include "tests/support/window_fit.h"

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
        RegisterProgramWindows(windows);
        showMainWindow(session, *dm, messages);
    }
};
