/*
 * Tests two routines that need no dialog: opening a document window from a document number, and
 * choosing the branch scope for reports. For the first, FakeWindows stands in for the program's
 * windows and records what was raised, while its header datasets run real queries on the test
 * database. For the second, BranchPicker is called directly, and the results are read from the
 * session fields it shares with the reports. The tests change that session step by step, so the
 * order of their blocks matters.
 */
#include "common/frame/branch_picker.h"
#include "common/frame/open_by_number.h"
#include "tests/common/frame/account_set_fixture.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using LookupRoutinesTest = AccountSetFixture;

// The document windows of the program, each with an edit state and a header query.
class FakeWindows : public DocumentWindows {
public:
    // The connection is kept for the header datasets, which are made on first use.
    explicit FakeWindows(const DatabasePtr &db)
        : m_db(db)
    {
    }
    EditState editState(const QString &windowClass) override
    {
        // A window without an entry counts as browsing, so a test lists only those being edited.
        return states.value(windowClass, EditState::Browse);
    }
    Dataset *raise(const QString &windowClass) override
    {
        // Recorded before the refusal is checked, so a refused window still shows up as an
        // attempt.
        raised << windowClass;
        if (refused.contains(windowClass))
            return nullptr;
        // Only a window that is not refused gets an entry here, so the keys of headers tell which
        // windows were handed a dataset.
        auto &header = headers[windowClass];
        if (!header)
            header = std::make_shared<Dataset>(m_db);
        // The map keeps ownership, which lets a test read the query's result after the routine has
        // returned.
        return header.get();
    }
    void showReceipts(int mode, const QString &number) override
    {
        // The receipts window gets a mode and the number instead of a header query; both are
        // joined into the text that the cases compare.
        raised << QStringLiteral("Tkfskfrm %1 %2").arg(mode).arg(number);
    }

    QMap<QString, EditState> states;
    QStringList refused; // the operator may not open these
    // Shared pointers, because QMap needs values it can copy.
    QMap<QString, std::shared_ptr<Dataset>> headers;
    QStringList raised;

private:
    DatabasePtr m_db;
};

// Each prefix opens its window with exactly its document; the header tables of the later
// subsystems are made here with their number column.
TEST_P(LookupRoutinesTest, OpenBillByNumberOpensTheOwningWindow)
{
    // An empty table name means that no header query is expected, either because nothing opens or
    // because the window loads the document itself.
    struct Case {
        const char *number;
        const char *window; // "" nothing opens
        const char *table = "";
        const char *column = "";
        const char *edition = "";
    };
    // Numbers of 15 characters go by their first character, those of 12 by their first two. So
    // JC0100000001 is a 仓库进仓主表 document, while the 15 characters of JC0120240611001 lead to 进货主表.
    // The edition matters for X: the same number opens TSellQY_frm in 工厂企业管理 and TSell_frm
    // otherwise.
    const QList<Case> cases = {
        {"K01202406110001", "TPur_DJfrm", "进货订单主表", "订单号"},
        {"J01202406110001", "TIn_profrm", "进货主表", "进货单号"},
        {"L01202406110001", "Tinprobackfrm", "进货退货主表", "单号"},
        {"D01202406110001", "TSell_Djfrm", "销售订单主表", "订单号"},
        {"X01202406110001", "TSell_frm", "销售主表", "销售单号"},
        {"X01202406110001", "TSellQY_frm", "销售主表", "销售单号", "工厂企业管理"},
        {"T01202406110001", "TSellbackfrm", "销售退货主表", "单号"},
        {"G01202406110001", "TWareGLfrm", "仓库盘点主表", "盘点单号"},
        {"JC0100000001", "TInWarefrm", "仓库进仓主表", "进仓单号"},
        {"H01202406110001", "TPurTrunfrm", "仓库调拨主表", "单号"},
        {"E01202406110001", "TLoanprofrm", "仓库领料主表", "单号"},
        {"Y01202406110001", "Tcktlfrm", "仓库退料主表", "单号"},
        {"M01202406110001", "TWarebmlyfrm", "产品报损溢主表", "单号"},
        {"Q01202406110001", "TSellPF_frm", "产品拆分主表", "单号"},
        {"V01202406110001", "TYsellpffrm", "产品组装主表", "单号"},
        {"401202406110001", "TKfgzfrm", "财_客户挂账", "单号"},
        {"W01202406110001", "TZServicefrm"}, // the ticket list loads the ticket itself
        {"601202406110001", "Tgcgllsfrm", "生产管理主表", "生产单号"},
        {"PF0100000001", ""}, // formulas and budgets have no approval rows to open them from
        {"JS0100000001", ""},
        {"S01202406110001", "Tkfskfrm 4 S01202406110001"},
        {"F01202406110001", "Tkfskfrm 5 F01202406110001"},
        {"JC0120240611001", "TIn_profrm", "进货主表", "进货单号"}, // 15 characters: prefix J
        {"J0120240611001", ""},                                    // one short of 15
        {"J10100000001", ""},                                      // 12 characters but not JC
        {"JC010000001", ""},                                       // one short of 12
        {"Z01202406110001", ""},                                   // no such prefix
    };
    // Document tables of windows not built yet get a stand-in with the number column alone.
    QStringList made = business->handle().tables();
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        // The list grows with each table made, so one that serves several cases, such as 进货主表, is
        // created no more than once.
        if (table.isEmpty() || made.contains(table, Qt::CaseInsensitive))
            continue;
        made << table;
        business->execDirect(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(15) PRIMARY KEY)")
                                 .arg(table, QString::fromUtf8(c.column)));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const QString number = QString::fromUtf8(c.number);
        const QString table = QString::fromUtf8(c.table);
        // A second row differs only in its last digit, for example X01202406110001 beside
        // X01202406110009, so a query without the full number would return two rows. The number
        // under test must therefore not end in 9 itself, or the two would collide.
        if (!table.isEmpty())
            business->exec(QStringLiteral("insert into %1(%2) values (:n),(:o)")
                               .arg(table, QString::fromUtf8(c.column)),
                           {{"n", number}, {"o", number.chopped(1) + u'9'}});
        // New for each case, so that raised holds nothing from the case before.
        FakeWindows windows(business);
        OpenBillByNumber(*dm, messages, windows, QString::fromUtf8(c.edition), number);
        const QString window = QString::fromUtf8(c.window);
        EXPECT_EQ(windows.raised, window.isEmpty() ? QStringList() : QStringList{window});
        if (!table.isEmpty()) {
            const Dataset &header = *windows.headers.value(window);
            ASSERT_EQ(header.recordCount(), 1);
            EXPECT_EQ(header.asString(QString::fromUtf8(c.column)), number);
            // The next case may use the same table and number, as both X cases do, and the insert
            // would then break the primary key.
            business->exec(QStringLiteral("delete from %1").arg(table));
        }
    }
    // A loan settlement's "V" number is no assembling: nothing opens.
    FakeWindows windows(business);
    // The number has the same form as the V case above, but 产品组装主表 has no row for it, so the
    // prefix alone does not open the window.
    OpenBillByNumber(*dm, messages, windows, {}, QStringLiteral("V01202406110002"));
    EXPECT_TRUE(windows.raised.isEmpty());
    // A window the operator may not open gets no query.
    windows.refused = QStringList{QStringLiteral("TIn_profrm")};
    OpenBillByNumber(*dm, messages, windows, {}, QStringLiteral("J01202406110001"));
    EXPECT_EQ(windows.raised, QStringList{QStringLiteral("TIn_profrm")});
    // No entry means that raise returned null and no dataset was handed out to be queried.
    EXPECT_FALSE(windows.headers.contains(QStringLiteral("TIn_profrm")));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(LookupRoutinesTest, OpenBillByNumberRefusesWhileTheWindowIsEditing)
{
    for (const EditState state : {EditState::New, EditState::Modify}) {
        FakeWindows windows(business);
        // One window for each way of opening: by header query, as receipts, and as a list that
        // loads its own ticket.
        windows.states = {{QStringLiteral("TIn_profrm"), state},
                          {QStringLiteral("Tkfskfrm"), state},
                          {QStringLiteral("TZServicefrm"), state}};
        // The messages belong to the fixture and would add up over the two states.
        messages.shown.clear();
        for (const char *number : {"J01202406110001", "S01202406110001", "W01202406110001"})
            OpenBillByNumber(*dm, messages, windows, {}, QString::fromUtf8(number));
        // The service window too: a ticket being entered is never replaced.
        EXPECT_EQ(messages.shown, QStringList(3, QStringLiteral("业务正在进行中,请先保存单据!")));
        // The edit state is checked before raise or showReceipts is called, so the window is not
        // even brought up.
        EXPECT_TRUE(windows.raised.isEmpty());
    }
}

TEST_P(LookupRoutinesTest, BranchPickerScopesAndFilters)
{
    // The branch has a "总仓" like the head office: the one chosen counts, not its name.
    business->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values "
                                  "(5,'分店仓',2),(6,'总仓',2)"));
    session.CurrentBranchId = 2;
    session.CurrentBranchName = QStringLiteral("第一分店");

    InitReportBranchScope(session);
    // Without the all-branches right the scope starts at the operator's own branch.
    EXPECT_EQ(session.ReportBranchId, 2);
    EXPECT_EQ(session.ReportBranchLabel, QStringLiteral("【第一分店】"));
    // Without the all-branches right only the own branch is offered, in every mode.
    for (int mode : {1, 2, 100, 200})
        EXPECT_EQ(BranchPicker(session, *dm, messages, mode).branches(),
                  QStringList{QStringLiteral("第一分店")})
            << mode;
    session.AllBranchesFlag = 1;
    // The flag alone changes nothing in the session's report fields; the scope has to be set up
    // again. The number 0 then stands for all branches.
    InitReportBranchScope(session);
    EXPECT_EQ(session.ReportBranchId, 0);
    EXPECT_EQ(session.ReportBranchLabel, QStringLiteral("【所有机构】"));

    struct Case {
        int mode;
        const char *branch;
        const char *warehouse; // "" none chosen
        const char *filter;
        const char *label;
        int branchId;
    };
    // The mode decides the warehouse column: 销售仓库 in mode 1, 仓库编号 in mode 2. The 总仓 of the second
    // case must give 6, the branch's own, and not the head office's 1. Choosing 所有机构 leaves the
    // filter empty, the number 0 and no warehouse in the label.
    const QList<Case> cases = {
        {1, "第一分店", "分店仓", " and shopid=2 and 销售仓库 =5",
         "业务所属机构：【第一分店】仓库【分店仓】", 2},
        {2, "第一分店", "总仓", " and shopid=2 and 仓库编号 =6",
         "业务所属机构：【第一分店】仓库【总仓】", 2},
        {2, "所有机构", "所有仓库", "", "业务所属机构：【所有机构】", 0},
        {1, "企业总部", "", " and shopid=1", "业务所属机构：【企业总部】", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        BranchPicker picker(session, *dm, messages, c.mode);
        // Constructing the picker already writes the mode to the session, before anything is
        // chosen.
        EXPECT_EQ(session.FormMode, c.mode);
        EXPECT_TRUE(picker.hint().isEmpty());
        EXPECT_EQ(picker.branches(),
                  (QStringList{QStringLiteral("企业总部"), QStringLiteral("第一分店"),
                               QStringLiteral("所有机构")}));
        // The position is looked up by name in the list just offered, as a user would pick it.
        picker.ChooseBranch(int(picker.branches().indexOf(QString::fromUtf8(c.branch))));
        // The warehouses depend on the branch, so they are read only after ChooseBranch.
        EXPECT_EQ(picker.warehouses().last(), QStringLiteral("所有仓库"));
        // A warehouse is optional: without one, Confirm succeeds and filters by shopid alone, as
        // in the last case.
        if (*c.warehouse)
            picker.ChooseWarehouse(
                int(picker.warehouses().indexOf(QString::fromUtf8(c.warehouse))));
        QString label;
        // Stops here on failure, since the checks below read what Confirm writes.
        ASSERT_TRUE(picker.Confirm(&label));
        EXPECT_EQ(session.ReportBranchFilter, QString::fromUtf8(c.filter));
        EXPECT_EQ(label, QString::fromUtf8(c.label));
        EXPECT_EQ(session.ReportBranchId, c.branchId);
    }

    // A report window's picker: nothing counts before it is confirmed, and confirming without
    // a branch is refused.
    session.ReportBranchId = 0;
    session.ReportBranchLabel = QStringLiteral("【所有机构】");
    session.ReportBranchFilter = QStringLiteral("unchanged");
    {
        // The inner block destroys the picker unconfirmed, so the checks after it also cover its
        // destructor.
        BranchPicker cancelled(session, *dm, messages, 100);
        cancelled.ChooseBranch(0);
    }
    EXPECT_EQ(session.ReportBranchId, 0);
    EXPECT_EQ(session.ReportBranchLabel, QStringLiteral("【所有机构】"));
    BranchPicker report(session, *dm, messages, 100);
    EXPECT_EQ(report.hint(), QStringLiteral("选择机构，便能查询各分支机构独立数据！"));
    EXPECT_FALSE(report.Confirm());
    // The only message of the whole test, so none of the confirmations above showed one.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请先选择机构!")});
    report.ChooseBranch(0);
    EXPECT_EQ(report.warehouses(),
              (QStringList{QStringLiteral("总仓"), QStringLiteral("所有仓库")}));
    EXPECT_TRUE(report.Confirm());
    EXPECT_EQ(session.ReportBranchId, 1);
    EXPECT_EQ(session.ReportBranchLabel, QStringLiteral("【企业总部】"));
    // Mode 100 sets the branch number and label but leaves the filter text alone, unlike modes 1
    // and 2.
    EXPECT_EQ(session.ReportBranchFilter, QStringLiteral("unchanged"));
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupRoutinesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LookupRoutinesTest);

} // namespace
