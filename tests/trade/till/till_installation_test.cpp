#include "admin/common_data_settings.h"
#include "tests/common/login/new_installation_fixture.h"
#include "trade/till/till_sale.h"

#include <QSqlQuery>

namespace {

// A new installation logged into by its seeded operator, as a new shop meets it.
class NewInstallationTillTest : public NewInstallationTest {
protected:
    void SetUp() override
    {
        NewInstallationTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(logic->show(), LoginLogic::Prepared::Ready);
        ASSERT_EQ(logic->logIn(QStringLiteral("系统管理员"), QString()),
                  LoginLogic::Result::LoggedIn)
            << messages.shown.join(u'\n').toStdString();
    }
};

// The till opens on the seeded warehouse and cash account with the installation's walk-in
// customer, and the first goods entered sells at once.
TEST_F(NewInstallationTillTest, TheTillSellsOutOfTheBox)
{
    TillSale till(session, *dm, messages);
    ASSERT_TRUE(till.Open()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(till.warehouseName(), QStringLiteral("总仓"));
    EXPECT_EQ(till.accountName(), QStringLiteral("现金"));
    EXPECT_EQ(till.customerName(), WalkInCustomerName);
    EXPECT_NE(till.customerId(), 0);

    Database &db = *dm->Connection1();
    QSqlQuery goods = db.exec(QStringLiteral("insert into 商品资料(品名,条形码,平均价) values "
                                             "('矿泉水','6900001',1) returning 商品编号"));
    ASSERT_TRUE(goods.next());
    db.exec(QStringLiteral("insert into 商品价格(商品编号,单位,销售价,默认单位) values "
                           "(:a,'瓶',2,1)"),
            {{"a", goods.value(0)}});
    goods.finish();
    till.setTicketPrinter([](const PrintJob &) { return true; });
    ASSERT_TRUE(till.ScanAndAdd(QStringLiteral("6900001")));
    ASSERT_EQ(till.CollectCash(Money::fromInt(5)), TillSale::Outcome::Stored)
        << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select 客户编号 from 销售pos主表")).toInt(),
              till.customerId());
}

// The till settings the installation wrote can be saved again as they are: the settings page
// needs a till customer, and a new installation has one.
TEST_F(NewInstallationTillTest, TheSettingsPageSavesTheInstallationsTillSettings)
{
    CommonDataSettings settings(session, *dm, messages);
    const LocalSettings machine = settings.LoadMachine();
    EXPECT_EQ(machine.wareid, 1);
    EXPECT_EQ(machine.bankid, 1);
    EXPECT_EQ(machine.cusid, session.MachineCustomerId);
    CommonDataSettings::Box focus = CommonDataSettings::Box::None;
    EXPECT_TRUE(settings.Save(machine, settings.LoadBranch(), focus))
        << messages.shown.join(u'\n').toStdString();
}

} // namespace
