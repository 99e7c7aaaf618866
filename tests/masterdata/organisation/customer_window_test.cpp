/*
 * Drives the master data windows as a user would, through their buttons, edit boxes, grids and
 * charts, on an account set with the lookups already open. The windows take the session, data
 * module and message recorder from the fixture, and some also a Report. They load their data when
 * constructed, so a test writes its rows first and then builds the window. A change made by SQL
 * afterwards is checked in a newly built window.
 */
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "masterdata/organisation/account_window.h"
#include "masterdata/organisation/customer_window.h"
#include "masterdata/organisation/employee_window.h"
#include "masterdata/organisation/supplier_window.h"
#include "masterdata/organisation/warehouse_window.h"
#include "tests/common/frame/account_set_fixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPieSeries>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class CustomerWindowTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        // The windows below rely on the shared lookups, so these are opened before a test builds
        // one. Rows a test adds later are not in them until they are read again.
        dm->OpenAllLookups();
    }
};

TEST_P(CustomerWindowTest, ANewCustomerTypedIntoTheBoxesIsSavedAndTheWindowClosesOnlyWhenBrowsing)
{
    Report report(messages);
    TCusfrm window(session, *dm, messages, report, QString());
    // b2 serves two steps: from browsing it starts a new row and its caption becomes 确定, and the
    // next click saves and brings back 新增.
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("确定"));
    EXPECT_EQ(window.b10->text(), QStringLiteral("网上查询"));
    for (const auto &[field, text] :
         {std::pair{"名称", "丁公司"}, std::pair{"联系人", "张三"}, std::pair{"地区", "佛山"}}) {
        // The edit boxes carry the field name as object name, which is how they are found here.
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(QString::fromUtf8(text));
        // setText emits textChanged but not textEdited, which Qt keeps for input by the user.
        // Without this signal the window would not take the text for typing.
        emit edit->textEdited(edit->text());
    }
    EXPECT_EQ(window.b10->text(), QStringLiteral("在线查询-丁公司"));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("业务正在进行,请先保存或取消-顾客管理!"));
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("新增"));
    // No address was typed; it comes from the region 佛山.
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 地址 from Zorvik_客户资料 where 名称='丁公司'"))
            .toString(),
        QStringLiteral("佛山"));
    // The lookup was opened in SetUp, before this customer existed, so the count of 1 shows that
    // saving refreshes it.
    EXPECT_EQ(dm->Q_Customer.recordCount(), 1);
    EXPECT_TRUE(window.close());
}

TEST_P(CustomerWindowTest, TheChartsShowTheBalancesAndTheStockValueTheirTitlesAddUp)
{
    business->exec(QStringLiteral("update 财_账户 set 金额=100.5 where 账户编号=1"));
    business->exec(QStringLiteral("update 财_账户 set 金额=20.25 where 账户编号=2"));
    TMBankfrm accounts(session, *dm, messages);
    double slices = 0;
    // Summing the slices keeps the check independent of their order: 100.5 + 20.25 = 120.75, the
    // figure in the title.
    for (const QPieSlice *slice : accounts.balances->slices())
        slices += slice->value();
    EXPECT_DOUBLE_EQ(slices, 120.75);
    EXPECT_EQ(accounts.chart->chart()->title(), QStringLiteral("账户现有资金总值：￥120.75"));
    auto *balance = accounts.findChild<QLineEdit *>(QStringLiteral("金额"));
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(balance->styleSheet().isEmpty());
    business->exec(QStringLiteral("update 财_账户 set 金额=-5 where 账户编号=1"));
    // A new window is needed to load the balance of -5; the box has no style of its own while the
    // balance is positive and turns red below zero.
    TMBankfrm overdrawn(session, *dm, messages);
    EXPECT_TRUE(overdrawn.findChild<QLineEdit *>(QStringLiteral("金额"))
                    ->styleSheet()
                    .contains(QStringLiteral("red")));

    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                                  "(1,'螺丝','五金',0.5),(2,'电容','电子',2)"));
    // 五金 is worth 10 × 0.5 = 5 and 电子 3 × 2 = 6, so 电子 leads although it was inserted second, and
    // the title says 11.00.
    business->exec(
        QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10),(2,1,3)"));
    TWarefrm warehouses(session, *dm, messages);
    ASSERT_EQ(warehouses.values->barSets().size(), 1);
    const QBarSet *set = warehouses.values->barSets().first();
    ASSERT_EQ(set->count(), 2);
    EXPECT_DOUBLE_EQ(set->at(0), 6); // the most valuable category first
    EXPECT_DOUBLE_EQ(set->at(0) + set->at(1), 11);
    EXPECT_EQ(warehouses.chart->chart()->title(), QStringLiteral("仓库现有库存总值：￥11.00"));
}

TEST_P(CustomerWindowTest, TheEmployeeListNamesDepartmentAndPosition)
{
    business->exec(
        QStringLiteral("insert into 部门资料(编号,所属部门,部门名称,负责人,部门电话,shopid) values "
                       "(10,1,'销售部','王','1',1)"));
    business->exec(QStringLiteral("insert into 工作职务(编号,职务,部门) values (20,'经理',10)"));
    // SetUp has already opened the lookups without department 10. Closing this one first makes the
    // next call read it again.
    dm->Q_Department.close();
    dm->OpenAllLookups();
    Report report(messages);
    // The columns the grid shows, also for an empty list.
    const auto shownColumns = [](DataGrid *grid) {
        QStringList captions;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (!grid->isColumnHidden(column))
                captions << grid->model()->headerData(column, Qt::Horizontal).toString();
        return captions;
    };
    {
        // The window lives in its own block, so it is gone before the employee is added and the
        // next window is built.
        TEmpfrm empty(session, *dm, messages, report);
        EXPECT_EQ(
            shownColumns(empty.grid).join(u' '),
            QStringLiteral("标志 编号 离职 名字 性别 入职部门 职位 入职时间 联系电话 家庭地址"));
    }
    business->exec(QStringLiteral("insert into 雇员资料(编号,名字,部门代码,岗位代码) values "
                                  "(3,'赵六',10,20)"));
    TEmpfrm window(session, *dm, messages, report);
    const QAbstractItemModel *model = window.grid->model();
    QStringList shown;
    // Pairing each header with its cell ties a value to its column without fixing the column
    // order. The row stores the codes 10 and 20, but the names must show.
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->headerData(column, Qt::Horizontal).toString() + u'=' +
                     model->index(0, column).data().toString();
    for (const char *cell : {"名字=赵六", "入职部门=销售部", "职位=经理"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(cell))) << shown.join(u' ').toStdString();
}

TEST_P(CustomerWindowTest, RegisterListsHideTheirInternalColumnsAndPrintUnderTheirOwnTitle)
{
    Report report(messages);
    QMainWindow main;
    // The main window has a different title, so the last checks can tell whether a grid reports
    // the title of its own window or that of the window around it.
    main.setWindowTitle(QStringLiteral("【企业总部】所有功能单机-"));
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    const QList<RegisterWindow *> windows{new TProVfrm(session, *dm, messages, report, QString()),
                                          new TCusfrm(session, *dm, messages, report, QString()),
                                          new TWarefrm(session, *dm, messages),
                                          new TMBankfrm(session, *dm, messages)};
    const QStringList internal{QStringLiteral("shopid"), QStringLiteral("删除"),
                               QStringLiteral("渠道")};
    for (RegisterWindow *window : windows) {
        // The area takes the window over, so main destroys it at the end of the test. Report is
        // declared before main and therefore outlives the windows that use it.
        area->addSubWindow(window);
        QStringList shown;
        // Goes back from the exported column to its field name, since a caption could hide which
        // field is shown.
        for (const ExportColumn &column : window->grid->exportColumns())
            shown << window->grid->fieldName(column.modelColumn);
        // An empty list would pass the checks for internal fields without proving anything.
        EXPECT_FALSE(shown.isEmpty()) << window->windowTitle().toStdString();
        for (const QString &field : internal)
            EXPECT_FALSE(shown.contains(field, Qt::CaseInsensitive))
                << window->windowTitle().toStdString() << " shows " << field.toStdString();
        EXPECT_EQ(window->grid->ownWindowTitle(), window->windowTitle());
    }
    EXPECT_EQ(windows[0]->grid->ownWindowTitle(), QStringLiteral("供货商资料库管理"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
