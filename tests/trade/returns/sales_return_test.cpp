/*
 * Drives the sales return rules without a window, from picking the customer through line entry to
 * save, change, delete, settlement, serials and print, and reads the results back from the
 * database. SetUp fills an account set and a session, builds the rules on them and opens the
 * document frame; newReturn, enter and save then play the clerk's steps in that order. Answers to
 * questions are put in messages.answers before the call that asks, and the same object is read
 * afterwards for what was shown. The concurrency test leaves the rules aside and posts from two
 * connections.
 */
#include "common/report/report_files.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "common/routines/numbering.h"
#include "finance/settlement/settlement.h"
#include "schema/posting_service.h"
#include "schema/sales_return_posting.h"
#include "tests/common/report/pdf_text.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/rendezvous.h"
#include "tests/support/test_databases.h"
#include "trade/purchase/purchase_order.h"
#include "trade/returns/sales_return.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Answer = Messages::Answer;

// An account set with goods 1 (螺丝: 个, and 盒 of 10; 进价 2.5, average 2, quotation 3.5, 10 in
// warehouse 1) and 2 (螺母, no cost), customers 7 and 8 and their sales: X1 (7, both goods),
// X2 (7, a box of 螺丝), X3 (8, 螺丝), X4 (7, 螺母 only). Logged in as the administrator on
// 2024-06-11, the return window's rules on a fresh return number.
class SalesReturnTest : public ::testing::TestWithParam<Engine> {
protected:
    // The order matters: the rows and the opening stock are in place before the data module opens
    // its goods query, and the session is filled before the data module and the rules are built
    // from it.
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        // The lines being entered live in this local scratch table; a save writes to the table of
        // the same name in the account set.
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("销售退货明细")});
        // The cost on a sale line is per unit sold, so X2's box carries 20, ten pieces at 2. X3
        // and X4 are there to be refused: X3 has the right goods but another customer, X4 the
        // right customer but other goods.
        const QString rows[] = {
            QStringLiteral(
                "insert into 商品资料(商品编号,品名,类别,进价,报价,单位,条码助记) values "
                "(1,'螺丝','五金',2.5,3.5,'个','LS'),(2,'螺母','五金',0,0,'个','LM')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
                           "(11,1,'个',1,3,1),(12,1,'盒',10,28,0),(21,2,'个',1,2,1)"),
            QStringLiteral(
                "insert into Zorvik_客户资料(编号,名称) values (7,'甲公司'),(8,'乙公司')"),
            QStringLiteral("insert into 雇员资料(编号,名字,shopid) values (21,'钱七',1)"),
            QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                           "('X1',7,'2024-06-01',1),('X2',7,'2024-06-05',1),"
                           "('X3',8,'2024-06-06',1),('X4',7,'2024-06-07',1)"),
            QStringLiteral("insert into 销售明细(单号,商品编号,数量,单位编号,商品价格,进价) values "
                           "('X1',1,5,11,3,2),('X1',2,3,21,2,0),('X2',1,2,12,28,20),"
                           "('X3',1,1,11,3,2),('X4',2,1,21,2,0)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
        // The opening stock goes through the posting service, so the warehouse stock, the goods'
        // own stock and the average cost start out in agreement. The stock figures in the tests
        // count up from these 10, and J0 is the one movement not made by a return.
        PostingService(*business).addMovements(
            QStringLiteral("J0"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
            {{1, 1, Money::fromInt(10), Money(), Money::fromInt(2), QStringLiteral("采购进仓")}});
        // A fixed clock makes the dates predictable: with 30 days of credit a return made now
        // falls due on 2024-07-11.
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.DeploymentType = QStringLiteral("单机");
        session.CompanyName = QStringLiteral("测试公司");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.DefaultWarehouseId = 1;
        session.DefaultEmployeeId = 21;
        session.PaymentTermDays = 30;
        dm = std::make_unique<DataModule>(session, business, local);
        dm->Q_Product.open();
        rules = std::make_unique<SalesReturnRules>(session, *dm, messages);
        frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }

    void newReturn(int customer = 7)
    {
        ASSERT_TRUE(frame().New());
        rules->CustomerPicked(customer);
    }
    // The goods found by its mnemonic into the line panel (nothing for an empty mnemonic),
    // with the quantity and the sale it came from typed, and another unit chosen when named.
    void enter(const char *goods, const char *quantity, const char *sale,
               const char *unit = nullptr)
    {
        if (*goods) {
            frame().GoodsTyped(QString::fromLatin1(goods));
            frame().GoodsEnter(QString::fromLatin1(goods));
        } else {
            // Clearing the name and reporting the change drops goods left in the panel by an
            // earlier attempt, so the line really has none.
            frame().entry().name.clear();
            frame().NameChanged();
        }
        // The goods come first because the sale is looked up for the goods and customer at hand.
        // The unit comes last, so that its own price is the one left in the panel.
        frame().entry().quantity = QString::fromLatin1(quantity);
        rules->SaleNumberChanged(QString::fromUtf8(sale));
        if (unit)
            ASSERT_TRUE(frame().ChooseUnit(QString::fromUtf8(unit)));
    }
    QString save()
    {
        // Replaces whatever answers an earlier step left over, so the save meets exactly one Yes.
        // If the save fails, the messages shown are printed as the reason.
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }
    QVariant value(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params);
    }
    Money money(const QString &sql, const SqlParams &params = {})
    {
        return Money::fromSql(value(sql, params));
    }
    // No warehouse is named in the query, which is enough while goods 1 is stocked in warehouse 1
    // alone.
    Money stock() { return money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")); }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    std::unique_ptr<SalesReturnRules> rules;
};

// The checks of a line in their order, one return, each attempt after the ones before it.
TEST_P(SalesReturnTest, LineChecksRunInTheirOrder)
{
    // One attempt to add a line. A refusal text of "" stands for the not-sold-to-customer message
    // and "-" for a refusal that shows no message, because the clerk has just answered No to a
    // question. The focus names the control the clerk is sent back to, and is unused when the line
    // is added.
    struct Case {
        const char *what, *goods, *quantity, *sale;
        QList<Answer> answers;
        const char *refusal; // nullptr: the line is added
        const char *focus;
    };
    const QString notSold = NotSoldToCustomerText;
    // The rows build on each other: the line of -1 against X1 has to be accepted before the same
    // goods and sale can be refused as a repeat, and X2 then shows that the goods alone are not
    // the key. Keep the order when adding a case.
    const Case cases[] = {
        {"a quantity of 0 comes before the sale",
         "LS",
         "0",
         "",
         {},
         "请输入退货商品数量!",
         "e_quantity"},
        {"no sale", "LS", "1", "", {}, "请选择退货单号!", "e_bz"},
        {"no goods and no sale: the sale is asked for first",
         "",
         "1",
         "",
         {},
         "请选择退货单号!",
         "e_bz"},
        {"no goods", "", "1", "X1", {}, "请重新选择产品或更新商品资料-没有商品主单位!", "E_tm"},
        {"a sale of another customer", "LS", "1", "X3", {}, "", "e_bz"},
        {"a sale of the customer without the goods", "LS", "1", "X4", {}, "", "e_bz"},
        {"a typed number is only a number", "LS", "1", "X1' or '1'='1", {}, "", "e_bz"},
        {"a negative quantity is accepted", "LS", "-1", "X1", {}, nullptr, nullptr},
        {"the same goods and sale again",
         "LS",
         "2",
         "X1",
         {},
         "本单已退本商品，请更改退货数量",
         "e_quantity"},
        {"the same goods from another sale", "LS", "2", "X2", {}, nullptr, nullptr},
        {"no cost, not confirmed", "LM", "1", "X1", {Answer::No}, "-", "e_price"},
        {"no cost, confirmed", "LM", "1", "X1", {Answer::Yes}, nullptr, nullptr},
    };
    newReturn();
    int lines = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, shown.value(0) below would still be the message of an earlier attempt.
        messages.shown.clear();
        messages.asked.clear();
        messages.answers = c.answers;
        enter(c.goods, c.quantity, c.sale);
        const bool added = frame().AddLine();
        EXPECT_EQ(added, c.refusal == nullptr);
        if (added) {
            ++lines;
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        } else {
            EXPECT_EQ(frame().focus(), QString::fromLatin1(c.focus));
            const QString refusal = QString::fromUtf8(c.refusal);
            // The declined cost question leaves nothing shown, so a text here would mean a second,
            // needless message.
            if (refusal == u"-")
                EXPECT_TRUE(messages.shown.isEmpty());
            else
                EXPECT_EQ(messages.shown.value(0), refusal.isEmpty() ? notSold : refusal);
        }
        // The cases with an answer prepared are those for 螺母, whose cost is 0, so the question
        // must come up there and nowhere else. It is checked both ways: a question asked for 螺丝
        // fails the case too.
        EXPECT_EQ(messages.asked.contains(QStringLiteral("原来购买价格是：0 ，请问是否确认输入？")),
                  !c.answers.isEmpty());
        // Counting after each attempt shows that a refused line leaves nothing behind in the grid.
        EXPECT_EQ(frame().lines().recordCount(), lines);
    }
    // The refused repeat with quantity 2 must not have been merged into the first line, which
    // still holds -1.
    EXPECT_EQ(frame().lines().valueAt(0, QStringLiteral("数量")).toString().toDouble(), -1.0);
}

// Picking a goods lists the customer's sales of it, newest first; a sale picked fills the
// line; a second return against the same sale lists the first and is not refused.
TEST_P(SalesReturnTest, TheCustomersSalesAndEarlierReturnsHelpTheEntry)
{
    newReturn();
    // With no sale typed the panel falls back on the goods' own figures, and the customer's sales
    // are listed to choose from.
    enter("LS", "2", "");
    EXPECT_EQ(frame().entry().price, QStringLiteral("3.50")); // the quotation until a sale
    EXPECT_EQ(frame().entry().cost, *Money::parse("2.5"));
    ASSERT_TRUE(rules->salesShown());
    Dataset &sales = rules->sales();
    // X1 and X2 qualify. X3 belongs to customer 8, and X4 is the customer's but has no 螺丝.
    ASSERT_EQ(sales.recordCount(), 2);
    EXPECT_EQ(sales.valueAt(0, QStringLiteral("销售单号")).toString(), QStringLiteral("X2"));
    EXPECT_EQ(sales.valueAt(1, QStringLiteral("销售单号")).toString(), QStringLiteral("X1"));
    // The list is newest first, so its last row is the older X1. Picking it replaces the quotation
    // 3.50 by the price paid, 3.00, and the purchase price 2.5 by the sale's cost, 2.
    sales.last();
    rules->PickSale();
    EXPECT_EQ(frame().entry().note, QStringLiteral("X1"));
    EXPECT_EQ(frame().entry().price, QStringLiteral("3.00"));
    EXPECT_EQ(frame().entry().cost, Money::fromInt(2));
    EXPECT_EQ(rules->salePrice(), Money::fromInt(3));
    // Nothing has been returned against X1 yet, so there is no earlier return to list.
    EXPECT_FALSE(rules->returnsShown());
    ASSERT_TRUE(frame().AddLine());
    const QString first = save();

    newReturn();
    // Typing the sale number is enough to bring up the earlier returns against it; the sale need
    // not be picked from the list.
    enter("LS", "5", "X1");
    ASSERT_TRUE(rules->returnsShown());
    EXPECT_EQ(rules->returns().recordCount(), 1);
    EXPECT_EQ(rules->returns().asString(QStringLiteral("单号")), first);
    EXPECT_EQ(rules->returns().asString(QStringLiteral("品名")), QStringLiteral("螺丝"));
    ASSERT_TRUE(frame().AddLine()); // 2 + 5 of 5 sold: shown, not compared
    save();
    // "客户退货记录" hides the list shown, then lists every return of the customer.
    rules->CustomerReturns();
    EXPECT_FALSE(rules->returnsShown());
    rules->CustomerReturns();
    EXPECT_TRUE(rules->returnsShown());
    // Both returns of customer 7 are saved by now, one line in each, which gives two rows.
    EXPECT_EQ(rules->returns().recordCount(), 2);
}

// Stock comes back into 仓号 at the average cost; the customer is owed 金额; modify and delete
// take back exactly what the save posted.
TEST_P(SalesReturnTest, PostingsFollowSaveModifyAndDelete)
{
    newReturn();
    enter("LS", "1", "X2", "盒"); // another unit: its row and its price
    EXPECT_EQ(frame().entry().unitId, 12);
    EXPECT_EQ(frame().entry().price, QStringLiteral("28.00"));
    ASSERT_TRUE(frame().AddLine());
    enter("LS", "2", "X1");
    // A price with a third decimal shows where rounding takes place: 2 × 3.005 is 6.01, while a
    // price first rounded to cents would give 6.00 or 6.02.
    frame().entry().price = QStringLiteral("3.005");
    ASSERT_TRUE(frame().AddLine());
    const StatusNotes notes = rules->statusNotes();
    // Both figures are taken from the lines as they stand: two lines count as 2 although both are
    // goods 1, and a box plus 2 pieces count as 3 with no conversion into pieces.
    EXPECT_EQ(notes.s2, QStringLiteral("【销售退货业务】【退货商品种类 】2"));
    EXPECT_EQ(notes.s3, QStringLiteral("    【退货商品总数量 】3"));
    const QString number = save();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("销售商品退货单新增成功"));
    struct Expected {
        Money stock, amount;
        int flows;
    };
    // Compares each place a save writes to with one set of expected figures. It runs after the
    // save, the change and the delete, so that a posting left behind or taken back twice shows up
    // in at least one of them.
    const auto check = [&](const Expected &expected) {
        EXPECT_EQ(stock(), expected.stock);
        EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
                  expected.stock);
        // Goods come back at the average cost, so the average has to stay at 2 whatever price the
        // customer is refunded.
        EXPECT_EQ(money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1")),
                  Money::fromInt(2));
        // The box is expected at 价格=2 as well, since movements are kept per piece and not per box.
        EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表 where 单号=:n and "
                                       "类型='销售退货' and 价格=2"),
                        {{"n", number}})
                      .toInt(),
                  expected.flows);
        // The debt is a credit row for customer 7 with nothing on the debit side. After the delete
        // no row is left and the sum is null, which has to read as zero to equal Money().
        EXPECT_EQ(
            money(QStringLiteral("select sum(贷款) from 财_借贷表 where 单号=:n and 类别='贷' "
                                 "and 单位编号=7 and 单位编号1=-1 and 借款=0"),
                  {{"n", number}}),
            expected.amount);
        // Summing instead of counting leaves open whether a change replaces the old entry or adds
        // one that cancels it; only the balance has to be right.
        EXPECT_EQ(money(QStringLiteral("select sum(金额) from 财_审核 where 单号=:n and "
                                       "业务编号=90106"),
                        {{"n", number}}),
                  expected.amount);
    };
    // 10 + a box of 10 + 2; 28 + 2 × 3.005 = 34.01 in cents.
    check({Money::fromInt(22), *Money::parse("34.01"), 2});
    EXPECT_EQ(money(QStringLiteral("select 金额 from 销售退货主表")), *Money::parse("34.01"));
    EXPECT_EQ(value(QStringLiteral("select 期限日期 from 财_借贷表 where 单号=:n"), {{"n", number}})
                  .toDate(),
              QDate(2024, 7, 11));

    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Modify());
    // The first line is the box, so removing it takes 10 from the stock, 22 to 12, and 28 from the
    // amount, 34.01 to 6.01.
    frame().lines().first();
    ASSERT_TRUE(frame().DeleteLine());
    save();
    check({Money::fromInt(12), *Money::parse("6.01"), 1});

    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Delete()) << messages.shown.join(u'|').toStdString();
    // Back to the opening stock of 10, with nothing owed and no movement under this number.
    check({Money::fromInt(10), Money(), 0});
    // A sum of zero could also come from rows that cancel out, so the rows themselves are counted
    // here.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_借贷表 where 单号=:n"), {{"n", number}})
                  .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售退货明细")).toInt(), 0);
}

// A customer changed after the lines were entered: the save is refused whole.
TEST_P(SalesReturnTest, EveryLineMustStillBeASaleOfTheCustomerAtSave)
{
    newReturn();
    enter("LS", "1", "X1");
    ASSERT_TRUE(frame().AddLine());
    // X1 was sold to customer 7, so under customer 8 the line no longer matches a sale. AddLine
    // has already passed it, which leaves the save as the place to catch this.
    rules->CustomerPicked(8);
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame().Save());
    EXPECT_TRUE(messages.shown.last().startsWith(NotSoldToCustomerText));
    // The return stays open for editing, so the clerk can put the customer right without entering
    // the lines again.
    EXPECT_TRUE(frame().editing());
    // Each entry is put after "from", which is how one of them can carry a condition: it leaves
    // out the opening movement J0, which is there before any return.
    for (const char *table :
         {"销售退货主表", "销售退货明细", "商品流通表 where 单号<>'J0'", "财_借贷表"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from ") + QString::fromUtf8(table)).toInt(),
                  0)
            << table;
    EXPECT_EQ(stock(), Money::fromInt(10));
}

// A sale number changed in the grid to another line's goods and sale: the save is refused.
TEST_P(SalesReturnTest, OneLinePerGoodsAndSaleHoldsForGridEditsToo)
{
    newReturn();
    enter("LS", "1", "X1");
    ASSERT_TRUE(frame().AddLine());
    enter("LS", "1", "X2");
    ASSERT_TRUE(frame().AddLine());
    Dataset &lines = frame().lines();
    // The second line changes from X2 to X1, so that both lines are goods 1 from X1. A grid edit
    // does not pass through AddLine and its check for repeats, so the save has to compare the
    // lines again.
    lines.last();
    lines.edit();
    lines.setValue(QStringLiteral("商品备注"), QStringLiteral("X1"));
    lines.post();
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame().Save());
    EXPECT_TRUE(messages.shown.last().startsWith(QStringLiteral("本单已退本商品，请更改退货数量")))
        << messages.shown.last().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from 销售退货主表")).toInt(), 0);
}

// The quick settlement pays the customer 贷款 in mode 6; a paid return says so and is frozen.
TEST_P(SalesReturnTest, SettlementFreezesTheReturn)
{
    newReturn();
    enter("LS", "2", "X1");
    frame().entry().price = QStringLiteral("3");
    ASSERT_TRUE(frame().AddLine());
    const QString number = save();
    std::optional<SettleRequest> asked;
    // Stands in for the settlement dialog: it keeps the request for the checks below and at once
    // pays the whole open amount.
    frame().setQuickSettlement([&](const SettleRequest &request) {
        asked = request;
        PostQuickSettlement(*business, session, request, request.full - request.settled, 1);
    });
    ASSERT_TRUE(frame().SettleStamp());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, 6);
    EXPECT_EQ(asked->amountColumn, QStringLiteral("贷款"));
    // 2 pieces at 3 make 6, none of it settled before.
    EXPECT_EQ(asked->full, Money::fromInt(6));
    EXPECT_EQ(asked->partnerId, 7);
    EXPECT_EQ(asked->partnerName, QStringLiteral("甲公司"));
    EXPECT_EQ(
        value(QStringLiteral("select 结算 from 财_借贷表 where 单号=:n"), {{"n", number}}).toInt(),
        1);

    // Emptied so that the check after the second attempt can tell whether the settlement was
    // called again.
    asked.reset();
    messages.shown.clear();
    EXPECT_FALSE(frame().SettleStamp());
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本销售退货单已付清款项，操作取消~！"));
    const QString paid = QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!");
    EXPECT_FALSE(frame().Modify());
    EXPECT_EQ(messages.shown.last(), paid);
    EXPECT_FALSE(frame().Delete());
    EXPECT_EQ(messages.shown.last(), paid);
    // The refused delete took nothing back: 10 from the opening and 2 from the return.
    EXPECT_EQ(stock(), Money::fromInt(12));
}

// Serials come in under the return's number; a serial-managed line is short of serials (drawn
// maroon) until as many as its quantity are recorded, and then the return keeps them.
TEST_P(SalesReturnTest, SerialsComeInUnderTheReturnNumber)
{
    // Set before the lines are entered and for goods 1 alone, so that the return holds one
    // serial-managed line and one ordinary one.
    business->exec(QStringLiteral("update 商品资料 set 条码库存=1 where 商品编号=1"));
    newReturn();
    enter("LS", "2", "X1");
    ASSERT_TRUE(frame().AddLine());
    enter("LM", "1", "X1");
    ASSERT_TRUE(frame().AddLine());
    const QString number = save();
    // lineShortOfSerials answers from the last count, so CountSerials is called again after
    // serials are entered.
    rules->CountSerials();
    EXPECT_TRUE(rules->lineShortOfSerials(0));
    EXPECT_FALSE(rules->lineShortOfSerials(1)); // 螺母 is not serial-managed

    frame().lines().first();
    std::optional<SerialContext> context = rules->SerialsOfCurrentLine();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->mode, 7);
    SerialNumbers serials(session, *dm, messages);
    serials.Open(*context);
    // One serial for a quantity of 2 still leaves the line short.
    ASSERT_TRUE(serials.Enter(QStringLiteral("SN1")));
    rules->CountSerials();
    EXPECT_TRUE(rules->lineShortOfSerials(0));
    ASSERT_TRUE(serials.Enter(QStringLiteral("SN2")));
    EXPECT_FALSE(serials.Enter(QStringLiteral("SN3"))); // the line's quantity is reached
    rules->CountSerials();
    EXPECT_FALSE(rules->lineShortOfSerials(0));
    // The serials are stored with the return's number in 采购单号, the column for the document that
    // brought them in. The refused SN3 must not be among them.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 商品条码库 where 采购单号=:n and 完成=0"),
                    {{"n", number}})
                  .toInt(),
              2);

    messages.answers = {Answer::Yes};
    // With serials recorded the delete is refused even though a Yes is ready. The return can still
    // be opened for changes, but the line the serials belong to cannot be removed.
    EXPECT_FALSE(frame().Delete());
    ASSERT_TRUE(frame().Modify());
    frame().lines().first();
    EXPECT_FALSE(frame().DeleteLine());
    EXPECT_EQ(frame().lines().recordCount(), 2);
}

// The return prints through its own layout: the header's names, the lines with the sale they
// came from, and the serials taken back under its number.
TEST_P(SalesReturnTest, ThePrintShowsTheReturnAndItsSerials)
{
    QTemporaryDir folder;
    ASSERT_TRUE(InstallDefaultReportFiles(folder.path()));
    // The folder is given with its closing slash.
    session.ReportFolder = folder.path() + QLatin1Char('/');
    newReturn();
    enter("LS", "2", "X1");
    frame().entry().price = QStringLiteral("3.25");
    ASSERT_TRUE(frame().AddLine());
    const QString number = save();
    // The serial is written straight to the table under the return's number, so this test covers
    // the print without depending on serial entry.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                                  "('SN9001',1,:n,0)"),
                   {{"n", number}});
    const QString pdf = folder.filePath(QStringLiteral("return.pdf"));
    PdfOutput printer(pdf);
    Report report(messages, &printer);
    frame().setReport(&report);
    ASSERT_EQ(frame().Print(0, false), PrintOutcome::Printed)
        << messages.shown.join(u'|').toStdString();
    // Text taken from a PDF can have spaces between its pieces, so they are removed before
    // comparing; the expected texts must therefore contain none. The 6.50 among them is 2 × 3.25.
    const QString text = PdfText(pdf).remove(u' ');
    for (const QString &expected :
         {QStringLiteral("测试公司销售退货单"), QStringLiteral("退货客户：甲公司"), number,
          QStringLiteral("退回日期：2024-06-11"), QStringLiteral("回收仓库：总仓"),
          QStringLiteral("经办人员：钱七"), QStringLiteral("螺丝"), QStringLiteral("五金"),
          QStringLiteral("6.50"), QStringLiteral("X1"),
          QStringLiteral("测试公司入仓商品序列号条码明细表"), QStringLiteral("SN9001")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
}

// Two returns of the same goods, each on its own connection, written before either posts: the
// stock counts both.
TEST_P(SalesReturnTest, TwoReturnsOfOneGoodsAtOnceLoseNoStock)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    // Holds each thread until both have arrived, so both returns are written before either posts
    // and the two postings compete for the same stock row.
    Rendezvous bothWritten(2);
    const auto takeBack = [&](const QString &number, std::string &error) {
        // An exception leaving a thread's function would end the whole test program, so it is kept
        // as text and compared after the threads are done.
        try {
            DatabasePtr db = Database::open(business->target());
            bool met = false;
            RunNumberedSave(*db, [&] {
                db->exec(QStringLiteral("insert into 销售退货主表(单号,编号,退货日期,仓号,经手人,"
                                        "shopid) values (:n,7,'2024-06-11',1,21,1)"),
                         {{"n", number}});
                db->exec(QStringLiteral("insert into 销售退货明细(单号,商品编号,数量,单位编号,"
                                        "商品价格,商品备注) values (:n,1,3,11,3,'X1')"),
                         {{"n", number}});
                // The wait happens on the first run of this body only. If the body is run again,
                // the other thread may be long past the meeting point and would not come a second
                // time.
                if (!met) {
                    met = true;
                    bothWritten.arriveAndWait();
                }
                PostingService(*db).post(SalesReturnPosting(), number, 1000);
            });
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    // Declared outside the block because the threads write to them through references.
    std::string firstError, secondError;
    {
        // The two threads are joined when the block ends, so the checks below see finished work.
        // std::ref is needed because a thread otherwise copies its arguments.
        std::jthread a(takeBack, QStringLiteral("T1"), std::ref(firstError));
        std::jthread b(takeBack, QStringLiteral("T2"), std::ref(secondError));
    }
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    // 10 + 3 + 3. A posting that worked from a stock figure read before the other one finished
    // would leave 13.
    EXPECT_EQ(stock(), Money::fromInt(16));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(16));
    // Two returns of 3 pieces at 3 each: 9 + 9.
    EXPECT_EQ(money(QStringLiteral("select sum(贷款) from 财_借贷表 where 类别='贷'")),
              Money::fromInt(18));
}

// Runs each test once for every engine testEngines() returns, which is where GetParam() gets its
// value.
INSTANTIATE_TEST_SUITE_P(Engines, SalesReturnTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
