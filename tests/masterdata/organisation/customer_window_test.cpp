#include "core/app/data_module.h"
#include "core/grid/data_grid.h"
#include "masterdata/organisation/account_window.h"
#include "masterdata/organisation/customer_window.h"
#include "masterdata/organisation/warehouse_window.h"
#include "tests/core/frame/account_set_fixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QLineEdit>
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
        dm->OpenAllLookups();
    }
};

TEST_P(CustomerWindowTest, ANewCustomerTypedIntoTheBoxesIsSavedAndTheWindowClosesOnlyWhenBrowsing)
{
    TCusfrm window(session, *dm, messages);
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("确定"));
    for (const auto &[field, text] :
         {std::pair{"名称", "丁公司"}, std::pair{"联系人", "张三"}, std::pair{"地区", "佛山"}}) {
        auto *edit = window.findChild<QLineEdit *>(QString::fromUtf8(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(QString::fromUtf8(text));
        emit edit->textEdited(edit->text());
    }
    EXPECT_FALSE(window.close());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("业务正在进行,请先保存或取消-顾客管理!"));
    window.b2->click();
    EXPECT_EQ(window.b2->text(), QStringLiteral("新增"));
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 地址 from Zorvik_客户资料 where 名称='丁公司'"))
            .toString(),
        QStringLiteral("佛山"));
    EXPECT_EQ(dm->Q_Customer.recordCount(), 1);
    EXPECT_TRUE(window.close());
}

TEST_P(CustomerWindowTest, TheChartsShowTheBalancesAndTheStockValueTheirTitlesAddUp)
{
    business->exec(QStringLiteral("update 财_账户 set 金额=100.5 where 账户编号=1"));
    business->exec(QStringLiteral("update 财_账户 set 金额=20.25 where 账户编号=2"));
    TMBankfrm accounts(session, *dm, messages);
    double slices = 0;
    for (const QPieSlice *slice : accounts.balances->slices())
        slices += slice->value();
    EXPECT_DOUBLE_EQ(slices, 120.75);
    EXPECT_EQ(accounts.chart->chart()->title(), QStringLiteral("账户现有资金总值：￥120.75"));
    auto *balance = accounts.findChild<QLineEdit *>(QStringLiteral("金额"));
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(balance->styleSheet().isEmpty());
    business->exec(QStringLiteral("update 财_账户 set 金额=-5 where 账户编号=1"));
    TMBankfrm overdrawn(session, *dm, messages);
    EXPECT_TRUE(overdrawn.findChild<QLineEdit *>(QStringLiteral("金额"))
                    ->styleSheet()
                    .contains(QStringLiteral("red")));

    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                                  "(1,'螺丝','五金',0.5),(2,'电容','电子',2)"));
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

INSTANTIATE_TEST_SUITE_P(Engines, CustomerWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
