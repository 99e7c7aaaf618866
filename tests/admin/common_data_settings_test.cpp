/*
 * Drives the basic settings logic for a till, its branch and the income items, and compares what
 * it reports with what it stores. A save has to land in three places: the machine row in the local
 * database, the branch defaults, and the running session. The tests therefore read all three after
 * a success and again after a refusal or failure. They change the session and the recorded
 * messages after the settings object is built and expect it to notice, so it must work on those
 * same objects rather than on copies.
 */
#include "admin/common_data_settings.h"
#include "common/routines/connection_rules.h"
#include "schema/schema_builder.h"
#include "tests/admin/admin_fixture.h"

namespace {

class CommonDataSettingsTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The local settings have to exist before a test calls till(), which begins by loading the
        // machine row.
        SchemaBuilder::createLocalSettings(*local);
        session.DeploymentType = StandAlone;
        settings = std::make_unique<CommonDataSettings>(session, *dm, messages);
    }
    // Starts from the stored row, so fields not set here keep their stored values. Number 7
    // differs from the 1 a stand-alone save ends with, which shows whether the typed number was
    // taken.
    LocalSettings till(int customer, int warehouse)
    {
        LocalSettings machine = settings->LoadMachine();
        machine.cusid = customer;
        machine.wareid = warehouse;
        machine.bankid = 2;
        machine.posdyid = 1;
        machine.comid = 7;
        return machine;
    }
    std::unique_ptr<CommonDataSettings> settings;
    CommonDataSettings::Box focus = CommonDataSettings::Box::None;
};

TEST_P(CommonDataSettingsTest, TheTillNeedsItsCustomerAndWarehouse)
{
    // An id of 0 means nothing chosen. Either gap gives the same text and sends the focus to the
    // customer box.
    for (const auto &[customer, warehouse] : {std::pair{0, 1}, std::pair{3, 0}}) {
        messages = RecordedMessages();
        EXPECT_FALSE(settings->Save(till(customer, warehouse), settings->LoadBranch(), focus));
        EXPECT_EQ(messages.shown,
                  QStringList{QStringLiteral("默认POS仓库和POS客户不能为空，请重新选择~！")});
        EXPECT_EQ(focus, CommonDataSettings::Box::TillCustomer);
    }
    // Both ids are present now, so the refusal comes from the No. The customer still at 0 and the
    // missing log row show that the question precedes the writing.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(settings->Save(till(3, 1), settings->LoadBranch(), focus));
    EXPECT_EQ(settings->LoadMachine().cusid, 0);
    EXPECT_EQ(logRows(QStringLiteral("修改系统基本设置")), 0);
}

TEST_P(CommonDataSettingsTest, SavedSettingsReachBothRowsAndTheSessionAtOnce)
{
    BranchDefaults branch = settings->LoadBranch();
    EXPECT_EQ(branch.wareid, 1);
    branch.wareid = 0; // "取消默认设置并清空"
    branch.skqx = 45;
    branch.fssellint = true;
    // Starts at 1, so the 0 expected below can only come from the save.
    session.DefaultWarehouseId = 1;
    ASSERT_TRUE(settings->Save(till(3, 1), branch, focus));

    EXPECT_EQ(settings->LoadBranch().wareid, 0);
    EXPECT_EQ(settings->LoadBranch().skqx, 45);
    const LocalSettings machine = settings->LoadMachine();
    EXPECT_EQ(machine.cusid, 3);
    EXPECT_EQ(machine.comid, 1); // typed only on an internet client
    EXPECT_EQ(session.DefaultWarehouseId, 0);
    EXPECT_EQ(session.ReceiptTermDays, 45);
    EXPECT_EQ(session.NegativeStockAllowed, 1);
    EXPECT_EQ(session.MachineCustomerId, 3);
    EXPECT_EQ(session.MachineBankId, 2);
    EXPECT_EQ(session.PosSettingPosdyid, 1);
    EXPECT_EQ(session.MachineNo, 1);
    EXPECT_EQ(logRows(QStringLiteral("修改系统基本设置")), 1);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("更新系统基本设置完成~!"));

    // The input is the same as before; just the deployment type differs, and the stored number
    // moves from 1 to 7 with the session following.
    session.DeploymentType = Internet;
    ASSERT_TRUE(settings->Save(till(3, 1), branch, focus));
    EXPECT_EQ(settings->LoadMachine().comid, 7);
    EXPECT_EQ(session.MachineNo, 7);
}

TEST_P(CommonDataSettingsTest, AFailedSaveLeavesBothRowsAndTheSessionAsTheyWere)
{
    // RAISE(ABORT) is SQLite syntax, so the local database must be SQLite whichever engine the
    // suite runs on. The trigger makes the machine row's update throw, and the branch change from
    // 30 to 45 must then not survive either.
    local->execDirect(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 一般数据表 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    BranchDefaults branch = settings->LoadBranch();
    branch.skqx = 45;
    EXPECT_ANY_THROW(settings->Save(till(3, 1), branch, focus));
    EXPECT_EQ(settings->LoadBranch().skqx, 30);
    EXPECT_EQ(logRows(QStringLiteral("修改系统基本设置")), 0);
    EXPECT_EQ(session.MachineCustomerId, 0);
}

TEST_P(CommonDataSettingsTest, IncomeItemsAreAddedAndDeletedThroughTheSharedCodes)
{
    const SubjectItem top = settings->Items(true).value(0);
    ASSERT_EQ(top.code, 502);
    EXPECT_EQ(settings->NewSibling(top), 0);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本项只能增加下级科目，操作取消！"));

    // A child code is the parent's code times 100 plus a running number: 502 gives 50201 for the
    // first child.
    SubjectItem item{settings->NewChild(top), 502, QStringLiteral("房租"), {}};
    EXPECT_EQ(item.code, 50201);
    EXPECT_FALSE(settings->SaveItem(item, true, true, focus)); // 说明 missing
    EXPECT_EQ(focus, CommonDataSettings::Box::ItemName);
    item.note = QStringLiteral("收到的房租");
    ASSERT_TRUE(settings->SaveItem(item, true, true, focus));
    // The test sets none of these three columns, so SaveItem has to supply them for an income
    // item.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_会计科目 where 科目编号=50201 and "
                                   "余额方向='贷' and 对应业务=90306 and 删除=1")),
              1);
    // The flag picks one of two separate lists: the new item raises the first from 1 to 2 and
    // leaves the other at 1.
    EXPECT_EQ(settings->Items(true).size(), 2);
    EXPECT_TRUE(settings->Items(false).size() == 1);

    EXPECT_FALSE(settings->DeleteItem(top));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("系统数据,不能删除或修改！"));
    EXPECT_TRUE(settings->DeleteItem(item));
    EXPECT_EQ(settings->Items(true).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommonDataSettingsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
