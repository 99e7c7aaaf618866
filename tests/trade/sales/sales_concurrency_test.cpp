#include "core/data/transaction.h"
#include "tests/support/rendezvous.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/serial_numbers.h"

#include <thread>

namespace {

using Answer = Messages::Answer;

// Two machines at once, each on its own connection made in its own thread (a connection
// belongs to the thread that opened it). Only PostgreSQL has two connections to one account
// set here; SQLite's BEGIN IMMEDIATE queues savers by itself.
class SalesConcurrencyTest : public SalesFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        SalesFixture::SetUp();
    }
    std::unique_ptr<SalesDesk> otherDesk()
    {
        return std::make_unique<SalesDesk>(Database::open(business->target()), QDate(2024, 6, 11));
    }
    QString count(const char *sql) { return business->scalar(QString::fromUtf8(sql)).toString(); }
};

// Both sell more than half of the last 20 pieces and save at the same moment: the check
// repeated inside the transaction, with the goods locked, lets one through; the other is told,
// and keeps its bill and line to correct.
TEST_P(SalesConcurrencyTest, TwoSalesOfTheLastStockAtOnce)
{
    struct Outcome {
        bool saved = false;
        QStringList shown;
        int lines = 0;
        EditState state = EditState::Browse;
        std::string error;
    };
    Rendezvous linesEntered(2);
    const auto sell = [&](const char *quantity, Outcome &outcome) {
        try {
            std::unique_ptr<SalesDesk> desk = otherDesk();
            desk->newBill();
            const bool added = desk->addLine(1, quantity);
            linesEntered.arriveAndWait();
            if (!added)
                throw std::runtime_error("line refused at entry");
            desk->messages.answers = {Answer::Yes};
            outcome.saved = desk->frame->Save();
            outcome.shown = desk->messages.shown;
            outcome.lines = desk->frame->lines().recordCount();
            outcome.state = desk->frame->editState();
        } catch (const std::exception &error) {
            outcome.error = error.what();
        }
    };
    Outcome first, second;
    {
        std::jthread one(sell, "15", std::ref(first));
        std::jthread two(sell, "12", std::ref(second));
    }
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    ASSERT_NE(first.saved, second.saved);
    const Outcome &refused = first.saved ? second : first;
    ASSERT_FALSE(refused.shown.isEmpty());
    EXPECT_TRUE(refused.shown.last().startsWith(QStringLiteral("本仓库存不足")))
        << refused.shown.join(u'|').toStdString();
    EXPECT_EQ(refused.state, EditState::New);
    EXPECT_EQ(refused.lines, 1);
    EXPECT_EQ(stock(), Money::fromInt(first.saved ? 5 : 8));
    EXPECT_EQ(count("select count(*) from 销售主表"), QStringLiteral("1"));
    EXPECT_EQ(count("select count(*) from 财_借贷表"), QStringLiteral("1"));
    EXPECT_EQ(count("select count(*) from 商品流通表 where 单号 like 'X%'"), QStringLiteral("1"));
}

// Another machine deletes, approves or settles the bill while this one saves its change: the
// other's transaction holds the rows, the save waits for it, then finds the change and is
// refused; nothing of the change is written.
TEST_P(SalesConcurrencyTest, ChangedByAnotherMachineWhileSavingIsRefused)
{
    const struct {
        const char *name;
        QStringList change;
        const char *message;
    } cases[] = {
        {"deleted", {QStringLiteral("delete from 销售主表 where 销售单号=:n")}, "已被删除"},
        {"approved", {QStringLiteral("update 财_审核 set 审核=1 where 单号=:n")}, "已被审核"},
        // A settlement moves the open item and records its line.
        {"settled",
         {QStringLiteral("update 财_借贷表 set 结算金额=借款 where 单号=:n"),
          QStringLiteral("insert into 财_结算明细(单号,单据号) values ('S1',:n)")},
         "已有结算记录"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        desk->newBill();
        ASSERT_TRUE(desk->addLine(1, "1"));
        const QString number = saveNew();
        ASSERT_TRUE(desk->frame->Modify());
        desk->frame->lines().edit();
        desk->frame->lines().setValue(QStringLiteral("数量"), 2);
        desk->frame->lines().post();
        const Money before = stock();

        Rendezvous changeHeld(1);
        std::string error;
        std::jthread other([&] {
            try {
                DatabasePtr db = Database::open(business->target());
                Transaction transaction(*db);
                for (const QString &sql : row.change)
                    db->exec(sql, {{"n", number}});
                changeHeld.arrive();
                // Long enough for the save to reach the rows this transaction holds.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                transaction.commit();
            } catch (const std::exception &e) {
                error = e.what();
                changeHeld.arrive();
            }
        });
        ASSERT_TRUE(changeHeld.wait());
        desk->messages.shown.clear();
        desk->messages.answers = {Answer::Yes};
        EXPECT_FALSE(desk->frame->Save());
        other.join();
        EXPECT_EQ(error, "");
        ASSERT_EQ(desk->messages.shown.size(), 1);
        EXPECT_TRUE(desk->messages.shown[0].contains(QString::fromUtf8(row.message)))
            << desk->messages.shown[0].toStdString();
        EXPECT_EQ(stock(), before);
        desk->frame->Cancel();
    }
}

// The same serial scanned out on two bills at the same moment: one bill gets it.
TEST_P(SalesConcurrencyTest, OneSerialOutOnTwoBillsAtOnce)
{
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                                  "('SN1',1,'J0',0)"));
    QStringList numbers;
    for (int bill = 0; bill < 2; ++bill) {
        desk->newBill();
        ASSERT_TRUE(desk->addLine(1, "1"));
        numbers << saveNew();
    }
    Rendezvous opened(2);
    bool entered[2] = {false, false};
    std::string errors[2];
    const auto scanOut = [&](int bill) {
        try {
            std::unique_ptr<SalesDesk> other = otherDesk();
            SerialNumbers serials(other->session, *other->dm, other->messages);
            serials.Open({2, numbers[bill], 1, QStringLiteral("螺丝"), Money::fromInt(1)});
            other->messages.answers = {Answer::Yes};
            opened.arriveAndWait();
            entered[bill] = serials.Enter(QStringLiteral("SN1"));
        } catch (const std::exception &e) {
            errors[bill] = e.what();
        }
    };
    {
        std::jthread one(scanOut, 0);
        std::jthread two(scanOut, 1);
    }
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    EXPECT_NE(entered[0], entered[1]);
    EXPECT_EQ(count("select count(*) from 商品条码库 where 条形码='SN1'"), QStringLiteral("1"));
    EXPECT_EQ(count("select 销售单号 from 商品条码库 where 条形码='SN1' and 完成=1"),
              numbers[entered[0] ? 0 : 1]);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
