/*
 * Checks the navigation pages, the guidance page and the report designer against a seeded test
 * database. Figures are tested by inserting rows, logging in as the operator who sees all branches
 * or as the clerk of branch 2, and comparing what LoadNavigationDashboard or TodaysBirthdays
 * returns. Clicks are tested by building a page from context(), triggering a tile or a label link,
 * and reading what the recording host noted. Session, databases and host are shared by the steps
 * of a test, so a login, a grant or a cleared list affects what follows it.
 */
#include "app/main_window/core_windows.h"
#include "app/main_window/document_windows.h"
#include "app/main_window/guidance_page.h"
#include "app/main_window/guidance_steps.h"
#include "app/main_window/navigation_page_window.h"
#include "app/main_window/navigation_pages.h"
#include "common/login/rights.h"
#include "common/report/report_designer.h"
#include "common/ui/window_registry.h"
#include "tests/app/main_window/ui_fixture.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Adds to UiTest what a page needs to be built, and helpers that write the rows to be counted or
// read back the logged requests.
class NavigationTest : public UiTest {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the dispatch that the document windows are built on.
        UiTest::SetUp();
        for (const Command &command : Commands()) {
            // With both classes of each command registered, the host's hasWindowClass answers true
            // whichever of the two the dispatch picks.
            host.registered.insert(command.windowClass);
            host.registered.insert(command.factoryEditionWindowClass);
        }
        documents = std::make_unique<MainDocumentWindows>(session, *dispatch, noWindows);
    }
    WindowContext context()
    {
        return {session,
                *dm,
                messages,
                *report,
                *dispatch,
                *documents,
                Installation(QString()),
                ProgramSettings()};
    }
    void audit(const char *code, int shop, int approved = 0)
    {
        // The rows share the document number 'A' and differ only in business code, branch and
        // approval; `approved` 0 is a document still waiting.
        db->exec(
            QStringLiteral("insert into 财_审核(单号,业务编号,shopid,审核) values ('A',:c,:s,:a)"),
            {{"c", QString::fromLatin1(code).toInt()}, {"s", shop}, {"a", approved}});
    }
    void openItem(const char *number, int shop, int settled = 0)
    {
        // No column for the document kind is written, so the kind can only be read from the
        // leading letters of the number.
        db->exec(QStringLiteral("insert into 财_借贷表(单号,结算,shopid) values (:n,:s,:b)"),
                 {{"n", QString::fromLatin1(number)}, {"s", settled}, {"b", shop}});
    }
    QStringList requests()
    {
        QStringList rows;
        // Ordered by autoid, the list shows the loads in the order they were logged; page 3 loaded
        // for branch 2 reads "3/2".
        QSqlQuery query =
            db->exec(QStringLiteral("select showid,shopid from showrunning order by autoid"));
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('/') + query.value(1).toString();
        return rows;
    }

    // An empty registry, declared before `documents` so that it outlives the object built on it.
    WindowRegistry noWindows;
    std::unique_ptr<MainDocumentWindows> documents;
};

// Each request is recorded with the page and the branch it counts for (0 for an operator who
// sees every branch), and answered with that branch's counts only.
TEST_P(NavigationTest, TheDashboardCountsForTheOperatorsBranchOrForAll)
{
    // The two waiting 90402 rows lie in branches 2 and 1, so l2 is 2 over all branches and 1 for
    // the clerk. The 90403 row is approved and leaves l3 at 0. The 90408 row belongs to branch 1,
    // so l8 is 1 over all and 0 for the clerk.
    audit("90402", 2);
    audit("90402", 1);
    audit("90403", 2, 1);
    audit("90408", 1);
    db->exec(QStringLiteral("insert into 仓库资料(仓库名字,shopid) values ('分店仓',2)"));
    const int branchStore =
        count(QStringLiteral("select 仓库编号 from 仓库资料 where 仓库名字='分店仓'"));
    // Of the quantities -2, 5, -1 and 8, three rows count over all branches, which fits the two
    // negative ones and the one without a warehouse. In the branch's own warehouse lie -1 and 8,
    // and the clerk's figure is 1.
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,-2)"));
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (2,null,5)"));
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (3,:w,-1)"),
             {{"w", branchStore}});
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (4,:w,8)"),
             {{"w", branchStore}});

    logInAs(SystemOperatorId);
    DashboardFigures all = LoadNavigationDashboard(session, *db, 3);
    EXPECT_EQ(all.value(QStringLiteral("l2")), 2);
    EXPECT_EQ(all.value(QStringLiteral("l3")), 0);
    EXPECT_EQ(all.value(QStringLiteral("l8")), 1);
    EXPECT_EQ(all.value(QStringLiteral("l1")), 0); // stocktaking is not built yet
    EXPECT_EQ(session.FormMode, 0);
    EXPECT_EQ(LoadNavigationDashboard(session, *db, 1).value(QStringLiteral("l5")), 3);

    logInAs(clerk);
    DashboardFigures branch = LoadNavigationDashboard(session, *db, 3);
    EXPECT_EQ(branch.value(QStringLiteral("l2")), 1);
    EXPECT_EQ(branch.value(QStringLiteral("l8")), 0);
    // A load for a single branch leaves that branch's number as text in the session.
    EXPECT_EQ(session.ScratchText, QStringLiteral("2"));
    EXPECT_EQ(LoadNavigationDashboard(session, *db, 2).value(QStringLiteral("l5")), 1);
    EXPECT_EQ(requests(), (QStringList{"3/0", "1/0", "3/2", "2/2"}));
}

// Unsettled open items count by the kind of document that opened them, on the purchase,
// sales and finance pages alike.
TEST_P(NavigationTest, OpenItemsCountByTheirDocumentKind)
{
    // Three X items, one of them settled, give 2 over all branches; the T, J and L items give 1
    // each.
    openItem("X01202403051001", 1);
    openItem("X01202403051002", 2);
    openItem("X01202403051003", 2, 1); // settled
    openItem("T01202403051001", 2);
    openItem("J01202403051001", 1);
    openItem("L01202403051001", 2);
    // This number begins with J as well, so matching on the first letter alone would raise the J
    // figures from 1 to 2.
    openItem("JC0110000001", 2); // not a purchase receipt

    logInAs(SystemOperatorId);
    const DashboardFigures purchase = LoadNavigationDashboard(session, *db, 1);
    EXPECT_EQ(purchase.value(QStringLiteral("l3")), 1);
    EXPECT_EQ(purchase.value(QStringLiteral("l4")), 1);
    const DashboardFigures finance = LoadNavigationDashboard(session, *db, 4);
    EXPECT_EQ(finance.value(QStringLiteral("l1")), 2);
    EXPECT_EQ(finance.value(QStringLiteral("l2")), 1);
    EXPECT_EQ(finance.value(QStringLiteral("l3")), 1);
    EXPECT_EQ(finance.value(QStringLiteral("l4")), 1);
    EXPECT_EQ(finance.value(QStringLiteral("l5")), 0); // customer debts are not built yet

    logInAs(clerk);
    // For branch 2 the X item ending in 1002 and the T item remain: the one ending in 1001 is
    // branch 1's and the one ending in 1003 is settled.
    const DashboardFigures sales = LoadNavigationDashboard(session, *db, 2);
    EXPECT_EQ(sales.value(QStringLiteral("l3")), 1);
    EXPECT_EQ(sales.value(QStringLiteral("l4")), 1);
}

// Orders neither completed nor stopped count on the purchase and sales pages, with the lines
// still to deliver on them, for every branch or the operator's.
TEST_P(NavigationTest, OpenOrdersAndTheirOpenLinesCount)
{
    struct Order {
        const char *number;
        int shop, completed, stopped;
        QList<int> lineCompleted;
    };
    // -1 means yes in the completed and stopped columns. Over all branches D1 and D2 count: 2
    // orders with 2 + 1 = 3 open lines. D3 is completed and D4 stopped; D4's two unfinished lines
    // must stay out, or the sum would be 5. Branch 2 keeps only D2, with 1 order and 1 line.
    const Order orders[] = {{"D1", 1, 0, 0, {0, 0, -1}},
                            {"D2", 2, 0, 0, {0}},
                            {"D3", 2, -1, 0, {-1}},
                            {"D4", 1, 0, -1, {0, 0}}};
    for (const char *table : {"进货订单", "销售订单"}) {
        const QString header = QString::fromUtf8(table) + QStringLiteral("主表");
        const QString lines = QString::fromUtf8(table) + QStringLiteral("明细");
        for (const Order &order : orders) {
            // The first character of the table name goes in front, giving 进D1 and 销D1, so purchase
            // and sales orders never share a number.
            const QString number = header.left(1) + QString::fromLatin1(order.number);
            db->exec(
                QStringLiteral("insert into %1(订单号,完成,终止,shopid) values (:n,:c,:t,:s)")
                    .arg(header),
                {{"n", number}, {"c", order.completed}, {"t", order.stopped}, {"s", order.shop}});
            for (int done : order.lineCompleted)
                db->exec(QStringLiteral("insert into %1(单号,商品编号,单位编号,完成) "
                                        "values (:n,1,1,:c)")
                             .arg(lines),
                         {{"n", number}, {"c", done}});
        }
    }
    struct Case {
        int operatorId, page, orders, lines;
    };
    for (const Case &c : {Case{SystemOperatorId, 1, 2, 3}, Case{SystemOperatorId, 2, 2, 3},
                          Case{clerk, 1, 1, 1}, Case{clerk, 2, 1, 1}}) {
        SCOPED_TRACE(c.page);
        // The branch to count for is taken from the session, so each case logs in before it loads.
        logInAs(c.operatorId);
        const DashboardFigures figures = LoadNavigationDashboard(session, *db, c.page);
        EXPECT_EQ(figures.value(QStringLiteral("l1")), c.orders);
        EXPECT_EQ(figures.value(QStringLiteral("l2")), c.lines);
    }
}

// "item value unit", red exactly when the value is not 0.
TEST_P(NavigationTest, APageShowsItsFiguresInRedWhenTheyAreNotZero)
{
    // Inserted before the page is built and shown, because the figures are counted once and not
    // renewed at a later show.
    audit("90402", 1);
    logInAs(SystemOperatorId);
    TMu3frm page(context());
    page.show();
    auto *waiting = page.findChild<QLabel *>(QStringLiteral("l2"));
    auto *none = page.findChild<QLabel *>(QStringLiteral("l3"));
    EXPECT_EQ(waiting->text(), QStringLiteral("2、产品进仓业务未审核 1 单"));
    EXPECT_EQ(none->text(), QStringLiteral("3、仓库调拨业务未审核 0 单"));
    EXPECT_EQ(waiting->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_NE(none->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(requests().size(), 1);
    page.hide();
    page.show();
    EXPECT_EQ(requests().size(), 1); // shown again, not counted again
}

TEST_P(NavigationTest, TheBirthdayLineCountsTheBranchsMembersAndEmployees)
{
    for (int shop : {1, 2}) {
        db->exec(QStringLiteral("insert into Zorvik_客户资料(名称,shopid) values (:n,:s)"),
                 {{"n", QStringLiteral("会员%1").arg(shop)}, {"s", shop}});
        // The member row holds the customer's number but no branch, so the generated number is
        // read back here; the branch can only come from the customer row.
        const int customer = count(QStringLiteral("select 编号 from Zorvik_客户资料 where 名称=:n"),
                                   {{"n", QStringLiteral("会员%1").arg(shop)}});
        // Members keep month and day as two-character text while employees have a full date; both
        // must match 5 March, the day SetUp puts on the clock.
        db->exec(QStringLiteral("insert into 会员资料(编号,月,日) values (:a,'03','05')"),
                 {{"a", customer}});
        db->exec(QStringLiteral("insert into 雇员资料(编号,名字,出生日期,shopid) "
                                "values (:a,'员工',:b,:s)"),
                 {{"a", shop}, {"b", QDate(1990, 3, 5)}, {"s", shop}});
    }
    // 3 May is 5 March with day and month swapped. A mix-up of the two would raise the employee
    // count from 2 to 3, and the clerk's from 1 to 2.
    db->exec(QStringLiteral("insert into 雇员资料(编号,名字,出生日期,shopid) "
                            "values (3,'另一天',:b,2)"),
             {{"b", QDate(1990, 5, 3)}});

    logInAs(SystemOperatorId);
    BirthdayLine line = TodaysBirthdays(session, *db);
    EXPECT_EQ(line.text,
              QStringLiteral("今天是2024年03月05日 [共有 2 位会员客户、2 位雇员过生日]"));
    EXPECT_TRUE(line.highlighted);
    logInAs(clerk);
    EXPECT_EQ(TodaysBirthdays(session, *db).text,
              QStringLiteral("今天是2024年03月05日 [共有 1 位会员客户、1 位雇员过生日]"));
    // One day later nobody matches: the line still gives both counts as 0, and only the highlight
    // goes.
    session.setClock(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    line = TodaysBirthdays(session, *db);
    EXPECT_EQ(line.text,
              QStringLiteral("今天是2024年03月06日 [共有 0 位会员客户、0 位雇员过生日]"));
    EXPECT_FALSE(line.highlighted);
}

// Every tile runs its main menu command: without the command's right it opens nothing; with
// it, the command's window.
TEST_P(NavigationTest, EveryTileRunsItsMenuCommandWithItsRights)
{
    WindowRegistry windows;
    RegisterCoreWindows(windows);
    // The clerk is still logged in from SetUp. Pass 0 runs before any grant, pass 1 with every
    // right; the grants stay in the database, so the passes cannot change places.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            grantEveryCommandRight(clerk);
        for (const NavigationPageSpec &pageEntry : NavigationPages()) {
            std::unique_ptr<QWidget> page(windows.create(pageEntry.windowClass, context()));
            for (int i = 0; i < pageEntry.tiles.size(); ++i) {
                // The result is dereferenced at once, so every tile must name a command that
                // FindCommand knows.
                const Command &command = *FindCommand(pageEntry.tiles[i].step.command);
                SCOPED_TRACE(
                    (pageEntry.windowClass + QLatin1Char(' ') + command.name).toStdString());
                host.made.clear();
                // A class left open by an earlier tile would be brought to the front instead of
                // made, and `made` would stay empty.
                host.open.clear();
                auto *tile = page->findChild<QToolButton *>(QStringLiteral("tile%1").arg(i));
                EXPECT_EQ(tile->isEnabled(), dispatch->isAvailable(command.name));
                tile->click();
                // An administrator refusal applies in both passes, as the clerk is not the
                // administrator. Missing rights refuse only in pass 0, and a command that lists no
                // rights opens in both.
                const bool refused = !command.administratorRefusal.isEmpty() ||
                                     (pass == 0 && !command.rights.isEmpty());
                // Qt ignores click() on a disabled button, so there is no result to check beyond
                // the enabled state compared above.
                if (!tile->isEnabled())
                    continue;
                if (refused) {
                    EXPECT_TRUE(host.made.isEmpty());
                } else if (command.action == CommandAction::Backup) {
                    EXPECT_EQ(host.backup.proposed.size(), 1); // asks for the file
                    host.backup.proposed.clear();
                } else {
                    ASSERT_EQ(host.made.size(), 1);
                    // The expected class comes from the dispatch, since a command has a second
                    // class for the factory edition.
                    EXPECT_EQ(host.made[0].windowClass, dispatch->windowClassOf(command));
                }
            }
        }
    }
}

// A page's 访问网站 opens the website the tool bar's 访问我们 opens, not the help site.
TEST_P(NavigationTest, TheWebsiteTileOpensTheContactPage)
{
    WindowRegistry windows;
    RegisterCoreWindows(windows);
    // An update adds no row, so row 2 must already exist when SetUp is done.
    local->exec(
        QStringLiteral("update dlzl set 交流园地='https://reseller.example/' where 编号=2"));
    for (const NavigationPageSpec &pageEntry : NavigationPages()) {
        if (!pageEntry.makerSiteTile)
            continue;
        std::unique_ptr<QWidget> page(windows.create(pageEntry.windowClass, context()));
        // Emptied for each page, so that the comparison below sees this click's address alone.
        host.urls.clear();
        page->findChild<QToolButton *>(QStringLiteral("di3"))->click();
        EXPECT_EQ(host.urls, QList<QUrl>{QUrl(QStringLiteral("https://reseller.example/"))});
    }
}

// Each guidance step opens its command's window the way the menu does; a second click brings
// it to the front.
// The menu's designer opens templates from the installation's report folder.
TEST_P(NavigationTest, TheReportDesignerOpensInTheReportFolder)
{
    WindowRegistry windows;
    RegisterCoreWindows(windows);
    // Set before the window is created, so that the designer finds the folder while it is being
    // built.
    session.ReportFolder = QStringLiteral("/opt/qoln/PritFiles/");
    std::unique_ptr<QWidget> window(windows.create(QStringLiteral("ReportDesigner"), context()));
    auto *designer = qobject_cast<ReportDesigner *>(window.get());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->openFolder(), session.ReportFolder);
}

TEST_P(NavigationTest, EveryGuidanceStepRunsItsCommand)
{
    // The administrator is used so that no step is refused for want of a right.
    logInAs(SystemOperatorId);
    TQTJGFRM page(context());
    for (const GuidanceGroup &group : GuidanceGroups()) {
        for (const GuidanceStep &step : group.steps) {
            const Command &command = *FindCommand(step.step.command);
            SCOPED_TRACE(step.label.toStdString());
            // Only these two actions are expected to make a window; other steps would fail the
            // size check below.
            if (command.action != CommandAction::OpenWindow &&
                command.action != CommandAction::StockAnomaly)
                continue;
            host.made.clear();
            host.open.clear();
            host.broughtToFront.clear();
            auto *label = page.findChild<QLabel *>(step.label);
            ASSERT_TRUE(label);
            emit label->linkActivated(QStringLiteral("step"));
            ASSERT_EQ(host.made.size(), 1);
            EXPECT_EQ(host.made[0].windowClass, dispatch->windowClassOf(command));
            // The host does not keep a modal dialog as open, so a second click would make it again
            // instead of bringing it forward.
            if (command.kind == WindowKind::Modal)
                continue;
            emit label->linkActivated(QStringLiteral("step"));
            EXPECT_EQ(host.made.size(), 1);
            EXPECT_EQ(host.broughtToFront.size(), 1);
        }
    }
    // `invoked` is not cleared in the loop, so a call made during any step is still found here.
    EXPECT_TRUE(host.invoked.contains(QStringLiteral("TEmpfrm.b10Click")));
}

// The income and expense items now need the chart of accounts' right on every route.
TEST_P(NavigationTest, IncomeAndExpenseItemsNeedTheChartOfAccountsRight)
{
    TQTJGFRM page(context());
    emit page.findChild<QLabel *>(QStringLiteral("RzLabel75"))
        ->linkActivated(QStringLiteral("step"));
    EXPECT_TRUE(host.made.isEmpty());
    // Granted while the page is already open: the next click must succeed without the page being
    // built again.
    grant(clerk, {56});
    emit page.findChild<QLabel *>(QStringLiteral("RzLabel75"))
        ->linkActivated(QStringLiteral("step"));
    ASSERT_EQ(host.made.size(), 1);
    EXPECT_EQ(host.made[0].windowClass, QStringLiteral("TGdatafrm"));
    // The window class alone does not show which list was asked for; the form mode left in the
    // session is checked too.
    EXPECT_EQ(session.FormMode, 2);
}

// Runs each test once per engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, NavigationTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Keeps GoogleTest from reporting a failure when the engine list is empty and no test is
// generated.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NavigationTest);

} // namespace
