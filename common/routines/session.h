#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Everything the running program knows about this machine, its connection, the clock and the
// logged-in operator. One object, built by start-up and login; tests build their own.
struct Session {
    // Connection and machine (local settings and start-up).
    QString DeploymentType;  // "单机", "局域网" or "互联网"
    QString ServerName;      // database server (web1; this computer when stand-alone)
    QString SqlUserName;     // web2
    QString SqlPassword;     // web3; never logged or shown
    int ServerWaitSeconds = 30; // qoln.ini [Connection] ServerWaitSeconds
    QString DatabaseName;    // web4: the account-set code
    QString LoginNoticeText; // web5
    QString ComputerName;
    QString RemoteHost; // web6
    QString RemoteServerAddress;
    QString InternetAccountSetCode;
    int HostedFlag = 0;
    QString AccountSetHost;
    QString HelpPageName;
    int SettingsEditionCode = 0; // bbid
    int MachineNo = 1;           // comid (1 when stand-alone)
    int MachineBankId = 0;
    int MachineWarehouseId = 0;
    int MachineCustomerId = 0;
    int PosSettingPostmid = 0;
    int PosSettingPosdyid = 0;
    int PosSettingPosdycs = 0;

    // Clock values: set before login and refreshed by the main window's clock.
    QDate CurrentDate;
    QTime CurrentTime;
    QString TodayText; // "yyyy-M-d": safe in file names
    QDate MonthStartDate;

    QString NowTimeText;
    int EditionCode = 0;
    QString EditionName;

    // Operator and branch (filled by login; nothing of it before the password is checked).
    QString OperatorName;
    int CurrentOperatorId = 0;
    int CurrentBranchId = 1;
    QString CurrentBranchIdText = QStringLiteral("1");
    QString CurrentBranchName;
    int AllBranchesFlag = 0;
    QString BranchAndFilter = QStringLiteral(" ");
    QString BranchWhereFilter = QStringLiteral(" ");
    QString CompanyName, CompanyTitle;
    QString BranchPhone, BranchAddress;
    int DefaultWarehouseId = 0, DefaultBankId = 0, DefaultEmployeeId = 0, DefaultCustomerId = 0,
        DefaultSupplierId = 0, DefaultDepartmentId = 0;
    int ReceiptTermDays = 0, PaymentTermDays = 0, RepairTermDays = 0;
    int NegativeStockAllowed = 0;
    int SharedReportsFlag = 0;
    int AutoMnemonicFlag = 0;
    int CustomersShared = 0, ProductsShared = 0, SuppliersShared = 0;
    QString CustomerShareFilter, ProductShareFilter, SupplierShareFilter;
    QString ReportFolder;
    QString ImagesFolder;
    QString GroupPanelHint;
    QString AccountSetCode, AccountSetName;
    int CodeLoginFlag = 0;
    QDate ServerDate;

    // Hand-over values between a window and the dialog or routine it opens next.
    int FormMode = 1;
    int ReceiptWindowMode = 0; // the receipts window's page (2: from the menu)
    int RefundWindowMode = 0;  // the refunds window: 2 purchase returns, 3 sales returns
    int AnomalyBranchId = 0;   // the branch the stock anomaly window traces (0: none chosen)
    int ProductPickerMode = 0;
    QString ReportBranchFilter;
    // Report scope: the branch chosen in the branch picker (0 all) and its label.
    int ReportBranchId = 0;
    QString ReportBranchLabel;
    int ScratchInt1 = 0, ScratchInt2 = 0;
    Money ScratchMoney1, ScratchMoney2, ScratchMoney3;
    QString ScratchText, ScratchText3, ScratchText4, ScratchText5;

    // Results of the goods look-ups of the data module.
    Money UnitSalePrice;
    QString ScratchText2; // unit name
    int UnitPriceId = 0;
    Money UnitRatio;
    Money ProductBuyPrice;
    Money ProductAvgPrice;
    QString ProductNameText;
    int FoundLinkedProduct = 0;

    // Sets the clock values from a moment.
    void setClock(const QDateTime &now);
    QDateTime currentDateTime() const { return QDateTime(CurrentDate, CurrentTime); }
};

QDate MonthStart(const QDate &date);
