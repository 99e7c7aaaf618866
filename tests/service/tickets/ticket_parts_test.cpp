/*
 * Drives the parts sale of a service ticket through TicketPartsRules and checks what it leaves in
 * the ticket, the stock, the goods movements and the receivable. A sale is opened with New() or
 * Modify(), gets its lines through the rules' document frame, and ends with Save() or Cancel().
 * The helpers addLine(), save() and ticket() wrap these steps, and the rules object acts on the
 * ticket last given to ShowTicket(). Other tests cover refusals, a collection by another client,
 * and a random run that checks the profit formula.
 */
#include "common/routines/local_settings.h"
#include "finance/settlement/settlement.h"
#include "schema/service_posting.h"
#include "service/tickets/ticket_parts.h"
#include "service/tickets/ticket_store.h"
#include "tests/service/tickets/ticket_fixture.h"
#include "tests/support/while_another_holds_it.h"

#include <random>

namespace {

using Answer = Messages::Answer;

// Goods 5 内存条 (average price 100; unit 条 at 150, unit 盒 of 10 at 1400), barcode 690, and
// goods 6, disabled, barcode 691; warehouse 31 of branch 1 holds 50 of goods 5. Ticket B…1001 is
// received with 100 in fees.
class TicketPartsTest : public TicketFixture {
public:
    using TicketFixture::business;
    void SetUp() override
    {
        TicketFixture::SetUp();
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("Zorvik_销售明细")});
        for (const char *sql :
             {"insert into 商品资料(商品编号,品名,条形码,平均价,停用) values "
              "(5,'内存条','690',100,0),(6,'旧硬盘','691',10,1),(7,'螺丝','0',1,0)",
              "insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
              "(9,5,'条',1,150,1),(10,5,'盒',10,1400,0),(11,6,'个',1,20,1),(12,7,'个',1,1,1)",
              "insert into 仓库资料(仓库编号,仓库名字,shopid) values "
              "(31,'一号仓',1),(32,'二号仓',2)",
              "insert into 仓库库存(商品编号,仓库编号,数量) values (5,31,50)"})
            business->exec(QString::fromUtf8(sql));
        session.DefaultWarehouseId = 31;
        // Opened after the inserts, so the goods are there to be read.
        dm->Q_Product.open();
        // The stored ticket carries 20 + 80 = 100 in fees, the base of the profits expected below.
        reportNo = StoreTicket(*business, session, TicketEntryMode::Receive, received()).reportNo;
        rules = std::make_unique<TicketPartsRules>(session, *dm, messages);
        // The rules work on the ticket shown, so a test may call New() straight away.
        rules->ShowTicket(reportNo);
    }

    // A line of goods 5 found by its barcode.
    bool addLine(const char *quantity, const char *unit = "条", const char *price = nullptr,
                 const char *note = "")
    {
        // The barcode selects the goods. If it finds none, the line is given up before unit and
        // quantity are touched.
        if (!rules->BarcodeEnter(QStringLiteral("690")))
            return false;
        DocumentFrame &frame = rules->frame();
        // Choosing the unit also brings its price, 150 for 条 or 1400 for 盒, so a price of the
        // test's own has to be set afterwards.
        EXPECT_TRUE(frame.ChooseUnit(QString::fromUtf8(unit)));
        LineEntry &entry = frame.entry();
        entry.quantity = QString::fromLatin1(quantity);
        // A null price keeps the unit's price, while "0" really sets zero.
        if (price)
            entry.price = QString::fromLatin1(price);
        entry.note = QString::fromUtf8(note);
        return frame.AddLine();
    }
    bool save()
    {
        // The answer is prepared before the call, because Save() can ask its question at once. The
        // assignment also drops answers left from earlier steps.
        messages.answers = {Answer::Yes};
        return rules->Save();
    }
    // 销售单号, 配件收费, 利润 of the ticket and the warehouse's stock of goods 5.
    QString ticket()
    {
        // Gives one string such as A…|1700|600/38: sale number, parts fee and profit, then the
        // stock after the slash. An empty sale number leaves nothing before the first bar.
        return rows(
                   QStringLiteral("select 销售单号,cast(配件收费 as integer),cast(利润 as integer) "
                                  "from Zorvik_维护资料"))
                   .join(u';') +
               u'/' +
               rows(QStringLiteral("select cast(数量 as integer) from 仓库库存 where 商品编号=5"))
                   .join(u';');
    }

    // Completes the ticket (W…1001) and shows it again; its completion number.
    QString complete()
    {
        // Built from received(), which knows of no parts, so both callers complete the ticket
        // before they open a sale.
        Ticket done = received();
        done.reportNo = reportNo;
        done.completionNo = QStringLiteral("W01202406111001");
        done.completedAt = now;
        done.technicianId = 11;
        done.technician = QStringLiteral("李工");
        StoreTicket(*business, session, TicketEntryMode::Complete, done);
        // Shown again so that the rules take up the completed state.
        rules->ShowTicket(reportNo);
        return done.completionNo;
    }

    QString reportNo;
    std::unique_ptr<TicketPartsRules> rules;
};

TEST_P(TicketPartsTest, SaveModifyAndDeletePostStockAndKeepTheTicketsSaleFeeAndProfit)
{
    ASSERT_TRUE(rules->New());
    const QString sale = rules->saleNo();
    EXPECT_TRUE(sale.startsWith(u'A'));
    EXPECT_EQ(rules->warehouse(), 31);
    ASSERT_TRUE(addLine("2"));
    ASSERT_TRUE(addLine("1", "盒"));
    // 2 × 150 + 1 × 1400 = 1700, already known before the sale is saved.
    EXPECT_EQ(rules->partsFee(), Money::fromInt(1700));
    ASSERT_TRUE(save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("配件销售单据新增成功!"));
    // A box of 10 costs 10 × 100; 利润 = 100 + 1700 − 200 − 1000.
    EXPECT_EQ(ticket(), sale + QStringLiteral("|1700|600/38"));
    // The cost is kept per unit sold: 100 for one 条 and 10 × 100 = 1000 for one 盒.
    EXPECT_EQ(rows(QStringLiteral("select cast(进价 as integer),商品备注 from Zorvik_销售明细 "
                                  "order by 进价")),
              (QStringList{"100|", "1000|"}));
    // Movements count in the base unit, so the box goes out as 10. Together with the 2 single
    // pieces that takes the stock from 50 to 38.
    EXPECT_EQ(rows(QStringLiteral("select 类型,cast(出数量 as integer) from 商品流通表 where "
                                  "单号=:n order by 出数量"),
                   {{"n", sale}}),
              (QStringList{"维修用料|2", "维修用料|10"}));
    EXPECT_TRUE(rows(QStringLiteral("select * from 财_审核")).isEmpty());

    // Modified: the box goes; stock and ticket follow the final lines only.
    ASSERT_TRUE(rules->Modify());
    // DeleteLine() removes the current line, so the cursor first moves to the box, which was added
    // last.
    rules->frame().lines().last();
    ASSERT_TRUE(rules->frame().DeleteLine());
    ASSERT_TRUE(save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("配件销售单据修改成功!"));
    // Two pieces remain: a fee of 300, a profit of 100 + 300 − 200 = 200, and a stock of 50 − 2 =
    // 48.
    EXPECT_EQ(ticket(), sale + QStringLiteral("|300|200/48"));

    // Deleted: the stock is back, the ticket has no sale.
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(rules->Delete()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否删除 甲公司 的维护配件销售单?"));
    // The number is empty, the fee is 0, the profit is back to the 100 in fees and the stock to
    // 50.
    EXPECT_EQ(ticket(), QStringLiteral("|0|100/50"));
    EXPECT_TRUE(rows(QStringLiteral("select * from 商品流通表")).isEmpty());
    EXPECT_TRUE(rules->saleNo().isEmpty());
}

TEST_P(TicketPartsTest, ACancelledNewSaleLeavesNoTraceAndItsNumberComesAgain)
{
    ASSERT_TRUE(rules->New());
    const QString drawn = rules->saleNo();
    ASSERT_TRUE(addLine("1"));
    rules->Cancel();
    EXPECT_TRUE(rules->saleNo().isEmpty());
    EXPECT_EQ(ticket(), QStringLiteral("|0|100/50"));
    ASSERT_TRUE(rules->New());
    // The cancelled sale did not use up its number, so the next New() draws the same one.
    EXPECT_EQ(rules->saleNo(), drawn);
}

// One refusal: arrange brings the ticket into the state and may be left empty, act must return
// false, and message must be the last text shown.
struct Refused {
    const char *name;
    std::function<void(TicketPartsTest &)> arrange;
    std::function<bool(TicketPartsRules &)> act;
    const char *message;
};

TEST_P(TicketPartsTest, RefusalsOfTheSaleAndItsLines)
{
    // Returns an arrange step that writes the payment state straight into the table, bypassing the
    // settlement. The update needs no condition because the account set holds a single ticket.
    const auto collectWith = [](const char *set) {
        return [set](TicketPartsTest &t) {
            // The test body is a member of a class derived from TicketPartsTest, and C++ does not
            // let it reach protected members through a base reference. That is why the fixture
            // makes business public.
            t.business->exec(
                QStringLiteral("update Zorvik_维护资料 set %1").arg(QString::fromUtf8(set)));
        };
    };
    const auto withSale = [](TicketPartsTest &t) {
        ASSERT_TRUE(t.rules->New());
        ASSERT_TRUE(t.addLine("1"));
        ASSERT_TRUE(t.save());
    };
    const Refused cases[] = {
        {"unsaved ticket", [](TicketPartsTest &t) { t.rules->ShowTicket(QString()); },
         [](TicketPartsRules &r) { return r.New(); }, "请先保存维护单据再开配件销售单!"},
        {"second sale", withSale, [](TicketPartsRules &r) { return r.New(); },
         "已开维护单,请修改或先删除!"},
        {"modify without sale",
         {},
         [](TicketPartsRules &r) { return r.Modify(); },
         "本维护未开配件销售单,请新增!"},
        {"modify collected",
         [&](TicketPartsTest &t) {
             // The sale is saved first, because a collected ticket would refuse the save that
             // prepares this case.
             withSale(t);
             collectWith("收款=1")(t);
         },
         [](TicketPartsRules &r) { return r.Modify(); },
         "本维修配件单关连的维护单已结清款项，不能修改!"},
        {"delete without sale",
         {},
         [](TicketPartsRules &r) { return r.Delete(); },
         "本维护未开配件销售单,请新增!"},
        {"delete paid in part",
         [&](TicketPartsTest &t) {
             // Part of the money is enough to block a deletion, although the ticket is not marked
             // as settled.
             withSale(t);
             collectWith("收款金额=10")(t);
         },
         [](TicketPartsRules &r) { return r.Delete(); },
         "本维修配件单关连的维护单已收款，不能删除!"},
        {"delete while editing",
         [&](TicketPartsTest &t) {
             withSale(t);
             ASSERT_TRUE(t.rules->Modify());
         },
         [](TicketPartsRules &r) { return r.Delete(); }, "请先保存配件销售单,操作取消!"},
        {"no warehouse",
         [](TicketPartsTest &t) {
             // A line is added before the warehouse is taken away, so the missing warehouse is the
             // only thing left to refuse.
             ASSERT_TRUE(t.rules->New());
             ASSERT_TRUE(t.addLine("1"));
             t.rules->setWarehouse(0);
         },
         [](TicketPartsRules &r) { return r.Save(); }, "请选择配件销售仓库!"},
        {"no lines", [](TicketPartsTest &t) { ASSERT_TRUE(t.rules->New()); },
         [](TicketPartsRules &r) { return r.Save(); }, "没有数据可以进行操作,请先输入数据!"},
        {"zero quantity", [](TicketPartsTest &t) { ASSERT_TRUE(t.rules->New()); },
         [&](TicketPartsRules &) { return addLine("0"); }, "请输入销售商品数量!"},
        {"no price and no gift", [](TicketPartsTest &t) { ASSERT_TRUE(t.rules->New()); },
         [&](TicketPartsRules &) { return addLine("1", "条", "0"); },
         "本商品是否是赠品，请重新输入价格或选择销售类别!"},
        {"disabled goods by barcode", [](TicketPartsTest &t) { ASSERT_TRUE(t.rules->New()); },
         [](TicketPartsRules &r) { return r.BarcodeEnter(QStringLiteral("691")); }, "没找到商品~!"},
        {"barcode 0", [](TicketPartsTest &t) { ASSERT_TRUE(t.rules->New()); },
         [](TicketPartsRules &r) { return r.BarcodeEnter(QStringLiteral("0")); }, "没找到商品~!"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the account set for each case, since a sale or payment from the previous one
        // would change the outcome. Ending on SetUp() leaves the fixture ready for GoogleTest's
        // own TearDown().
        TearDown();
        SetUp();
        if (c.arrange)
            c.arrange(*this);
        // Taken after arrange, so only what the refused action does can make a difference.
        const QString before = ticket();
        // Texts shown while arranging, such as the success of a save, must not be mistaken for the
        // refusal.
        messages.shown.clear();
        // With a Yes at hand, the false result cannot come from a declined question.
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(c.act(*rules));
        // An ASSERT, because last() must not be called on an empty list.
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().toStdString(), c.message);
        EXPECT_EQ(ticket(), before);
    }
}

TEST_P(TicketPartsTest, AGiftMayBeFreeAndANegativeQuantityMakesANegativeLine)
{
    ASSERT_TRUE(rules->New());
    // The note 赠品 is what lets a price of 0 through. The same line without it is refused in the
    // test above.
    ASSERT_TRUE(addLine("1", "条", "0", "赠品"));
    ASSERT_TRUE(addLine("-1"));
    ASSERT_TRUE(save()) << messages.shown.join(u'|').toStdString();
    // The fee is 0 − 150 = −150. The costs of 100 and −100 cancel out, so the profit is 100 − 150
    // = −50, and one piece out and one back leave the stock at 50.
    EXPECT_EQ(ticket(), rules->saleNo() + QStringLiteral("|-150|-50/50"));
}

TEST_P(TicketPartsTest, ACompletedUncollectedTicketsReceivableFollowsItsParts)
{
    // Completing the ticket posts a receivable of 100, which the parts then raise by 2 × 150 to
    // 400.
    complete();
    ASSERT_TRUE(rules->New());
    ASSERT_TRUE(addLine("2"));
    ASSERT_TRUE(save()) << messages.shown.join(u'|').toStdString();
    // Reads the open item and the customer's statement together. A plain union would merge the two
    // equal amounts into one row.
    const QString receivable = QStringLiteral(
        "select cast(借款 as integer) from 财_借贷表 union all select cast(借出金额 as integer) "
        "from 财_客户对账表");
    EXPECT_EQ(rows(receivable), (QStringList{"400", "400"}));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(rules->Delete()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(rows(receivable), (QStringList{"100", "100"}));
}

TEST_P(TicketPartsTest, ASaveAgainstATicketCollectedMeanwhileIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(rules->New());
    ASSERT_TRUE(addLine("1"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(rules->Modify());
    ASSERT_TRUE(addLine("1"));
    // Another machine collects the ticket while the lines are being changed.
    business->exec(QStringLiteral("update Zorvik_维护资料 set 收款=1,收款金额=250"));
    // Taken after the collection, so the payment itself does not count as a change.
    const QStringList before = written() + rows(QStringLiteral("select * from 商品流通表"));
    EXPECT_FALSE(save());
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("本维修配件单关连的维护单已结清款项，不能修改!"));
    EXPECT_EQ(written() + rows(QStringLiteral("select * from 商品流通表")), before);
    EXPECT_TRUE(rules->frame().editing()); // the operator's lines stay
}

// Two clients: the parts save waits for the ticket another machine is collecting, then finds it
// collected and writes nothing.
TEST_P(TicketPartsTest, ASaveWhileAnotherClientCollectsTheTicketWaitsAndIsRefused)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "one connection to an in-memory SQLite set";
    // The settlement finds the ticket by its completion number, so the ticket has to be completed
    // first.
    const QString completionNo = complete();
    ASSERT_TRUE(rules->New());
    ASSERT_TRUE(addLine("1"));
    ASSERT_TRUE(save()) << messages.shown.join(u'|').toStdString();
    ASSERT_TRUE(rules->Modify());
    ASSERT_TRUE(addLine("1"));
    // The ticket's own row is left out, because the other client's settlement rightly changes it.
    const QStringList before = rows(QStringLiteral("select * from Zorvik_销售明细")) +
                               rows(QStringLiteral("select * from 商品流通表")) +
                               rows(QStringLiteral("select * from 仓库库存"));
    SettleRequest request;
    request.mode = 1;
    request.headerTable = QStringLiteral("Zorvik_维护资料");
    request.numberColumn = QStringLiteral("维护单号");
    request.number = completionNo;
    request.partnerId = 7;
    request.amountColumn = QStringLiteral("借款");
    // Starts as true, so the expectation below holds only if save() really ran and returned false.
    bool saved = true;
    // The other client settles the full 100 + 150 = 250, which marks the ticket as collected while
    // this save is waiting.
    WhileAnotherHoldsIt(
        business->target(),
        [&](Database &db) { PostQuickSettlement(db, session, request, Money::fromInt(250), 1); },
        [&] { saved = save(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("本维修配件单关连的维护单已结清款项，不能修改!"));
    EXPECT_EQ(rows(QStringLiteral("select * from Zorvik_销售明细")) +
                  rows(QStringLiteral("select * from 商品流通表")) +
                  rows(QStringLiteral("select * from 仓库库存")),
              before);
    // The other client's payment stands in full after the refused save.
    EXPECT_EQ(rows(QStringLiteral("select 收款,cast(收款金额 as integer) from Zorvik_维护资料")),
              QStringList{QStringLiteral("1|250")});
    EXPECT_TRUE(rules->frame().editing());
}

// After random fee stores, parts saves and parts deletes over three tickets, every ticket's
// 利润 is its fees less the cost of its sale's lines.
TEST_P(TicketPartsTest, ProfitAlwaysEqualsFeesLessThePartsCost)
{
    QStringList tickets{reportNo};
    for (int i = 0; i < 2; ++i) {
        Ticket other = received();
        other.reportNo = QStringLiteral("B0120240611100%1").arg(i + 2);
        tickets << StoreTicket(*business, session, TicketEntryMode::Receive, other).reportNo;
    }
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(36);
    for (int step = 0; step < 24; ++step) {
        const QString number = tickets[random() % tickets.size()];
        // Each step loads the chosen ticket anew, so saleNo() tells whether that ticket has a sale
        // at the moment.
        rules->ShowTicket(number);
        messages.answers = {Answer::Yes, Answer::Yes};
        switch (random() % 3) {
        case 0: {
            Ticket fees;
            // Loaded from the database so that the edit changes the labour fee alone and keeps the
            // other stored values.
            LoadTicket(*business, number, fees);
            fees.labourFee = Money::fromInt(int(random() % 200));
            StoreTicket(*business, session, TicketEntryMode::Edit, fees);
            break;
        }
        case 1:
            // A ticket can have one sale only, so an existing one is modified and gains another
            // line.
            if (rules->saleNo().isEmpty() ? rules->New() : rules->Modify()) {
                addLine(QByteArray::number(int(random() % 5) + 1).constData(),
                        random() % 2 ? "条" : "盒");
                save();
            }
            break;
        default:
            if (!rules->saleNo().isEmpty())
                rules->Delete();
        }
        // The results of addLine() and save() are not looked at above. A refused save would leave
        // the frame in editing and is caught here.
        ASSERT_FALSE(rules->frame().editing()) << messages.shown.join(u'|').toStdString();
    }
    // Selects the tickets that break a rule: the profit must be the three fees less quantity ×
    // cost over the sale's lines, and the parts fee must equal the sale's total. coalesce supplies
    // 0 for a ticket without a sale. On failure the message names the offending tickets.
    const QStringList profits = rows(QStringLiteral(
        "select t.报障单号 from Zorvik_维护资料 t where t.利润 <> "
        "t.上门服务费+t.人工收费+t.配件收费"
        "-coalesce((select sum(l.数量*l.进价) from Zorvik_销售明细 l where l.单号=t.销售单号),0)"
        " or t.配件收费 <> coalesce((select h.金额 from Zorvik_销售主表 h where "
        "h.单号=t.销售单号),0)"));
    EXPECT_TRUE(profits.isEmpty()) << profits.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketPartsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketPartsTest);

} // namespace
