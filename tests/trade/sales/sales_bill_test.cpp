/*
 * Drives the sales bill through its frame and rules the way an operator does, on an account set in
 * a real database, and then reads the tables to see what was posted. Most tests follow one path:
 * newBill, addLine, a save, then perhaps Modify, Delete or a settlement. Answers to questions are
 * queued in the desk's messages before the call that asks, and notices are read back from the
 * shown list. Goods 1 starts with 20 pieces in stock, and a box holds 10 of them, which is where
 * most of the expected numbers come from.
 */
#include "core/data/transaction.h"
#include "schema/schema_builder.h"
#include "schema/stock_shortage.h"
#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/serial_numbers.h"

namespace {

using Answer = Messages::Answer;

class SalesBillTest : public SalesFixture {
protected:
    // The rows a sale touches, as text, to compare before and after.
    QString snapshot()
    {
        QString text;
        // Stock is read in three places (per warehouse, on the goods with its average price, and
        // as movements), so a change taken back in just one of them shows up. The log table 操作流程
        // is not in the list; a test that cares about it counts its rows itself.
        for (const char *sql :
             {"select 商品编号,仓库编号,数量 from 仓库库存 order by 商品编号,仓库编号",
              "select 商品编号,现有库存,平均价 from 商品资料 order by 商品编号",
              "select 单号,类型,进数量,出数量 from 商品流通表 order by 单号,商品编号",
              "select 单号,借款 from 财_借贷表 order by 单号", "select 单号 from 财_审核",
              "select 销售单号 from 销售主表", "select 单号,数量 from 销售明细",
              "select 条形码,完成 from 商品条码库"}) {
            QSqlQuery rows = business->exec(QString::fromUtf8(sql));
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i)
                    text += rows.value(i).toString() + u',';
                text += u';';
            }
            // The line break is added for an empty table too, so each table keeps its place in the
            // text and rows of one cannot pass for rows of another.
            text += u'\n';
        }
        return text;
    }
};

// A sale in two units goes through the postings, is changed, takes a serial out, and once the
// serial is back in stock is deleted: every table it touched is back where it was.
TEST_P(SalesBillTest, SellModifyAndDeleteLeaveNothingBehind)
{
    // SN9 is in stock (完成=0) before the snapshot is taken, so the final comparison also demands
    // that the serial returns to that state.
    business->exec(QStringLiteral(
        "insert into 商品条码库(条形码,商品编号,采购单号,完成) values ('SN9',1,'J0',0)"));
    const QString before = snapshot();
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    ASSERT_TRUE(desk->addLine(1, "1", "盒"));
    const QString number = saveNew();
    EXPECT_TRUE(number.startsWith(u"X"));
    EXPECT_EQ(stock().toString(2), QStringLiteral("8.00")); // 2 + 1 × 10 out of 20
    EXPECT_EQ(business->scalar(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1"))
                  .toString()
                  .toDouble(),
              8);
    QSqlQuery header = business->exec(
        QStringLiteral("select 销售总额,销售成本,实收金额,开单人员,销售员 from 销售主表"));
    ASSERT_TRUE(header.next());
    // 2 pieces × 3.00 + 1 box × 28.00. The cost below is 12 pieces at an average of 2.00.
    EXPECT_EQ(Money::fromSql(header.value(0)).toString(2), QStringLiteral("34.00"));
    // The box costs 10 × the average of a piece.
    EXPECT_EQ(Money::fromSql(header.value(1)).toString(2), QStringLiteral("24.00"));
    EXPECT_EQ(Money::fromSql(header.value(2)).toString(2), QStringLiteral("34.00"));
    EXPECT_EQ(header.value(4).toInt(), 21);
    // An open result can keep a lock on its table, so it is closed before later statements write.
    header.finish();
    QSqlQuery receivable = business->exec(
        QStringLiteral("select 借款,类别,单位编号,单位编号1,期限日期,结算 from 财_借贷表"));
    ASSERT_TRUE(receivable.next());
    EXPECT_EQ(Money::fromSql(receivable.value(0)).toString(2), QStringLiteral("34.00"));
    EXPECT_EQ(receivable.value(1).toString(), QStringLiteral("借"));
    EXPECT_EQ(receivable.value(2).toInt(), 7);
    EXPECT_EQ(receivable.value(3).toInt(), -1);
    // The bill is dated 2024-06-11 and the term ends 30 days later.
    EXPECT_EQ(receivable.value(4).toDate(), QDate(2024, 7, 11));
    EXPECT_EQ(receivable.value(5).toInt(), 0);
    receivable.finish();
    EXPECT_EQ(business->scalar(QStringLiteral("select 业务编号 from 财_审核 where 审核=0")).toInt(),
              90105);
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 操作流程 where 操作流程=:t"),
                           {{"t", QStringLiteral("新增销售单-") + number}})
                  .toInt(),
              1);
    // One movement for each line: the pieces and the box are the same goods but are not merged.
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 商品流通表 where 单号=:n and "
                                          "类型='销售出仓'"),
                           {{"n", number}})
                  .toInt(),
              2);

    // Modify: the box line goes, the pieces become 5; stock follows the new lines only.
    ASSERT_TRUE(desk->frame->Modify());
    Dataset &lines = desk->frame->lines();
    // Unit 12 is the box and unit 11 the piece. The cursor has to stand on the right line first,
    // because DeleteLine and edit work on the current one.
    ASSERT_TRUE(lines.locate(QStringLiteral("单位编号"), 12));
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(desk->frame->DeleteLine());
    ASSERT_TRUE(lines.locate(QStringLiteral("单位编号"), 11));
    lines.edit();
    lines.setValue(QStringLiteral("数量"), 5);
    lines.post();
    saveNew();
    EXPECT_EQ(stock().toString(2), QStringLiteral("15.00"));
    EXPECT_EQ(desk->frame->number(), number);
    // 5 pieces × 3.00. The stock of 15 above is a different sum: 20 − 5.
    EXPECT_EQ(business->scalar(QStringLiteral("select 借款 from 财_借贷表")).toDouble(), 15);

    SerialNumbers serials(desk->session, *desk->dm, desk->messages);
    // The serials are opened for goods 1 with the 5 pieces the changed bill now holds.
    serials.Open({2, number, 1, QStringLiteral("螺丝"), Money::fromInt(5)});
    ASSERT_TRUE(serials.Enter(QStringLiteral("SN9")));
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 销售单号 from 商品条码库 where 完成=1")).toString(),
        number);
    desk->messages.shown.clear();
    // With a serial sold on it the bill cannot be deleted, and one notice says so. Remove puts SN9
    // back in stock, after which the same call goes ahead.
    EXPECT_FALSE(desk->frame->Delete());
    EXPECT_EQ(desk->messages.shown.size(), 1);
    ASSERT_TRUE(serials.Remove());
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(desk->frame->Delete());
    EXPECT_EQ(snapshot(), before);
}

// Each table a save writes refuses in turn (a trigger of the test): the save fails, every table
// is as before and the bill keeps its input; then it saves.
TEST_P(SalesBillTest, AFailureAtAnySaveStepLeavesNothing)
{
    const bool sqlite = GetParam() == Engine::SQLite;
    // PostgreSQL triggers call a function, so one is created here and shared by the triggers of
    // all the tables. SQLite writes the body into the trigger itself.
    if (!sqlite)
        business->execDirect(
            QStringLiteral("create function 测试拒绝() returns trigger as $$ begin "
                           "raise exception '测试拒绝'; end $$ language plpgsql"));
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    ASSERT_TRUE(desk->addLine(1, "1", "盒"));
    // Taken with the bill filled in but not saved, so it describes tables that the bill has not
    // touched.
    const QString before = snapshot();
    // The triggers fire when a row is inserted or updated, so a table belongs in this list only if
    // the save writes to it; otherwise the save would succeed and the check below would fail.
    for (const char *table : {"操作流程", "销售主表", "销售明细", "商品流通表", "仓库库存",
                              "商品资料", "财_借贷表", "财_审核"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromUtf8(table);
        // A SQLite trigger covers a single event, so insert and update need one each. PostgreSQL
        // takes both events in one trigger.
        const QStringList triggers =
            sqlite ? QStringList{QStringLiteral("create trigger 拒绝新增 before insert on %1 begin "
                                                "select raise(abort, '测试拒绝'); end"),
                                 QStringLiteral("create trigger 拒绝修改 before update on %1 begin "
                                                "select raise(abort, '测试拒绝'); end")}
                   : QStringList{QStringLiteral("create trigger 拒绝 before insert or update on %1 "
                                                "for each row execute function 测试拒绝()")};
        for (const QString &trigger : triggers)
            business->execDirect(trigger.arg(name));
        desk->messages.answers = {Answer::Yes};
        desk->messages.shown.clear();
        EXPECT_FALSE(desk->frame->Save());
        EXPECT_TRUE(desk->messages.shown.join(u'|').contains(u"数据库操作失败"))
            << desk->messages.shown.join(u'|').toStdString();
        EXPECT_EQ(snapshot(), before);
        // The snapshot leaves the log out, so it is counted here. Zero rows means the log entry is
        // undone together with the bill, even when a later table was the one that refused.
        EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 操作流程")).toInt(), 0);
        // The bill must still be a new one with both lines, since the next round and the final
        // save use the same input without entering it again.
        EXPECT_EQ(desk->frame->editState(), EditState::New);
        EXPECT_EQ(desk->frame->lines().recordCount(), 2);
        // The triggers go before the next round. Left in place, they would make a later save fail
        // at the wrong table, and SQLite would refuse the second trigger of the same name.
        // PostgreSQL also wants the table named in the drop.
        for (const char *trigger :
             sqlite ? QList<const char *>{"拒绝新增", "拒绝修改"} : QList<const char *>{"拒绝"})
            business->execDirect(QStringLiteral("drop trigger %1%2")
                                     .arg(QString::fromUtf8(trigger),
                                          sqlite ? QString() : QStringLiteral(" on ") + name));
    }
    // After eight refused attempts the stock is 20 − 12 = 8, so none of them took anything.
    saveNew();
    EXPECT_EQ(stock().toString(2), QStringLiteral("8.00"));
}

// The checks of a save, in their order: each row empties one more field.
TEST_P(SalesBillTest, SaveChecksTheHeaderInOrder)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "1"));
    Dataset &header = desk->frame->header();
    // Fields emptied by earlier rows stay empty, yet the message is about the newest one. The save
    // therefore checks in the reverse of this table: 销售票据 first and 税项比例 last. For the fields that
    // hold a number of a person, warehouse, customer or type, 0 counts as empty.
    const struct {
        const char *field;
        QVariant empty;
        const char *message;
    } rows[] = {
        {"税项比例", QVariant(), "税率比例不能为空,请重新输入!"},
        {"折扣比例", QVariant(), "折扣比例不能为空,请重新输入!"},
        {"收款期限", QVariant(), "销售收款期限不能为空,请重新输入!"},
        {"销售员", 0, "销售人员不能为空,请重新输入!"},
        {"销售仓库", 0, "出货仓库不能为空,请重新输入!"},
        {"销售日期", QVariant(), "销售日期不能为空,请重新输入!"},
        {"客户编号", 0, "客户名字不能为空,请重新输入!"},
        {"订单编号", QString(), "订单号码不能为空,请重新输入!"},
        {"销售票据", 0, "销售类型不能为空,请重新输入!"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        header.setValue(QString::fromUtf8(row.field), row.empty);
        desk->messages.shown.clear();
        EXPECT_FALSE(desk->frame->Save());
        EXPECT_EQ(desk->messages.shown, QStringList{QString::fromUtf8(row.message)});
    }
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 销售主表")).toInt(), 0);
}

TEST_P(SalesBillTest, PriceLevels)
{
    desk->newBill();
    // A reference to the boxes the rules themselves use, so clearing it below clears the level of
    // the rules.
    PriceLevelBoxes &boxes = desk->rules->boxes();
    const struct {
        const char *name;
        bool wholesale, member;
        const char *unit;
        const char *price;
    } rows[] = {
        {"none", false, false, nullptr, "3.00"},
        {"wholesale", true, false, nullptr, "2.80"},
        {"member", false, true, nullptr, "2.60"},
        {"a unit chosen afterwards", true, false, "盒", "28.00"},
    };
    // The level is set before the goods is entered, and the price is read as the entry filled it
    // in. In the last row the box costs 28.00 although wholesale is ticked, the same as it costs
    // in a sale without a level.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        boxes = {};
        desk->rules->setWholesale(row.wholesale);
        desk->rules->setMember(row.member);
        desk->enter(1, "1", row.unit);
        EXPECT_EQ(desk->frame->entry().price, QString::fromLatin1(row.price));
    }
    // The two boxes exclude each other; the member box gives way to the wholesale one.
    boxes = {};
    // Both orders are tried: wholesale ticked second pushes the member box out, and a member tick
    // that comes second has no effect.
    boxes.setMember(true);
    boxes.setWholesale(true);
    EXPECT_TRUE(boxes.wholesale && !boxes.member);
    boxes.setMember(true);
    EXPECT_TRUE(boxes.wholesale && !boxes.member);
    // The customer's channel ticks the wholesale box, its card the member box.
    desk->rules->CustomerPicked(8);
    // Customer 8 ticks wholesale through its channel. Its card number 88 still reaches the header,
    // even though the member box gives way.
    EXPECT_TRUE(boxes.wholesale);
    EXPECT_EQ(desk->frame->header().asInt(QStringLiteral("贵宾号")), 88);
}

TEST_P(SalesBillTest, AddSalesLine)
{
    const QString noStock = QStringLiteral(
        "本仓库存不足，禁止出库，请先检查是否进仓~!如要负数库存出仓请设置系统基本参数");
    const QString gift = QStringLiteral("价格为零,请核对是否是不是赠品或礼品!");
    // The limit is the 20 pieces in stock, and boxes are converted first: 2 boxes are 20 and pass,
    // 3 are 30 and do not.
    const struct {
        const char *name;
        int goods;
        const char *quantity;
        const char *unit;
        const char *price; // nullptr: as the level gives it
        int negativeAllowed;
        QList<Answer> answers;
        bool added;
        QStringList shown;
    } rows[] = {
        {"stock equal passes", 1, "20", nullptr, nullptr, 0, {}, true, {}},
        {"one more is refused", 1, "21", nullptr, nullptr, 0, {}, false, {noStock}},
        {"allowed with negative stock", 1, "21", nullptr, nullptr, 1, {}, true, {}},
        {"boxes count in pieces", 1, "2", "盒", nullptr, 0, {}, true, {}},
        {"three boxes are 30 pieces", 1, "3", "盒", nullptr, 0, {}, false, {noStock}},
        {"no quantity",
         1,
         "",
         nullptr,
         nullptr,
         0,
         {},
         false,
         {QStringLiteral("请输入销售商品数量!")}},
        {"no default unit",
         2,
         "1",
         nullptr,
         nullptr,
         0,
         {},
         false,
         {QStringLiteral("请重新选择产品或更新商品资料-没有商品主单位!")}},
        {"zero price, not a gift", 1, "1", nullptr, "0", 0, {Answer::No}, false, {}},
        {"zero price, a gift", 1, "1", nullptr, "0", 0, {Answer::Yes}, true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Dropping the previous row's bill takes its line away as well. Otherwise the same goods
        // would already be on the bill and the next row would be refused for that reason.
        desk->frame->Cancel();
        desk->newBill();
        desk->session.NegativeStockAllowed = row.negativeAllowed;
        desk->enter(row.goods, row.quantity, row.unit);
        // The price is overwritten after the entry, because entering the goods fills in the price
        // of the level.
        if (row.price)
            desk->frame->entry().price = QString::fromLatin1(row.price);
        // Cleared after the entry, so that the list holds just what AddLine reports. A question is
        // not recorded in it: the two zero price rows expect an empty list, and there the queued
        // answer alone decides whether the line is added.
        desk->messages.shown.clear();
        desk->messages.answers = row.answers;
        EXPECT_EQ(desk->frame->AddLine(), row.added);
        EXPECT_EQ(desk->messages.shown, row.shown);
    }
    // The same goods in the same unit again is refused; in another unit it is a line of its own.
    desk->session.NegativeStockAllowed = 0;
    desk->frame->Cancel();
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "1"));
    desk->messages.shown.clear();
    EXPECT_FALSE(desk->addLine(1, "1"));
    EXPECT_EQ(desk->messages.shown, QStringList{QStringLiteral("销售表中已有本商品，请更改数量!")});
    EXPECT_TRUE(desk->addLine(1, "1", "盒"));
    // 1 + 10 taken: a grid edit of the pieces to 10 passes, to 11 is refused.
    Dataset &lines = desk->frame->lines();
    ASSERT_TRUE(lines.locate(QStringLiteral("单位编号"), 11));
    // Read before the edit, because afterwards the cell returns the typed quantity.
    const Money stored = lines.asMoney(QStringLiteral("数量"));
    lines.edit();
    // The box line already takes 10, so 11 more pieces make 21 of 20. With 10 the sum is exactly
    // 20.
    lines.setValue(QStringLiteral("数量"), 11);
    desk->messages.shown.clear();
    EXPECT_FALSE(desk->frame->PostLineEdit());
    EXPECT_EQ(desk->messages.shown, QStringList{StockShortText});
    // The refused quantity leaves the cell: it shows the stored one again, as the totals do.
    EXPECT_FALSE(lines.isEditing());
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), stored);
    lines.edit();
    lines.setValue(QStringLiteral("数量"), 10);
    lines.post();
    desk->frame->Cancel();
}

// Loose goods linked to a pack goods have a stock of their own: no posting breaks a pack, so
// they are checked against it like any goods, at entry and inside the save, and a line costs
// the loose goods' own average.
TEST_P(SalesBillTest, LooseGoodsOfAPackAreCheckedAgainstTheirOwnStock)
{
    business->exec(QStringLiteral(
        "insert into 商品资料(商品编号,品名,类别,平均价,散比例,散单位,关联商品) values "
        "(3,'矿泉水箱','饮料',24,24,'瓶',0),(4,'矿泉水','饮料',1,1,'-',3)"));
    // Both goods need a default unit; without one the line would be refused for that reason and
    // the stock check would not be reached.
    business->exec(QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) "
                                  "values (31,3,'箱',1,40,1),(41,4,'瓶',1,2,1)"));
    // One pack comes in and no loose goods. The pack stands for 24 bottles, which would easily
    // cover the 5 asked for below if a sale could break it open.
    PostingService(*business).addMovements(
        QStringLiteral("J1"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
        {{3, 1, Money::fromInt(1), Money(), Money::fromInt(24), QStringLiteral("采购进仓")}});
    desk->session.NegativeStockAllowed = 0;
    desk->newBill();
    desk->messages.shown.clear();
    EXPECT_FALSE(desk->addLine(4, "5"));
    EXPECT_EQ(desk->messages.shown, QStringList{StockShortText});

    // A line let in while negative stock was allowed is refused by the save.
    desk->session.NegativeStockAllowed = 1;
    ASSERT_TRUE(desk->addLine(4, "5"));
    desk->session.NegativeStockAllowed = 0;
    desk->messages.shown.clear();
    desk->messages.answers = {Answer::Yes};
    EXPECT_FALSE(desk->frame->Save());
    // The text of the save names the goods, unlike the one shown at entry, where the line in
    // question is plain to see. value(0) gives an empty string if nothing was shown, so the check
    // fails without a crash.
    EXPECT_EQ(desk->messages.shown.value(0), StockShortTextOf(QStringLiteral("矿泉水")));
    EXPECT_EQ(stock(3), Money::fromInt(1));
    EXPECT_EQ(stock(4), Money());
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 销售主表")).toInt(), 0);
    desk->frame->Cancel();

    // With loose stock of its own the sale goes through at the loose goods' cost.
    PostingService(*business).addMovements(
        QStringLiteral("J2"), QDateTime(QDate(2024, 6, 2), QTime(0, 0)),
        {{4, 1, Money::fromInt(10), Money(), Money::fromInt(1), QStringLiteral("采购进仓")}});
    desk->newBill();
    ASSERT_TRUE(desk->addLine(4, "5"));
    saveNew();
    // 10 − 5 of the loose goods are left, while the pack's own stock stays at 1.
    EXPECT_EQ(stock(4), Money::fromInt(5));
    EXPECT_EQ(stock(3), Money::fromInt(1));
    EXPECT_EQ(Money::fromSql(business->scalar(QStringLiteral("select 进价 from 销售明细"))),
              Money::fromInt(1));
}

TEST_P(SalesBillTest, ModifyCountsWhatTheBillAlreadyTook)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "15"));
    saveNew();
    // 5 left in the warehouse, 15 on this bill: raising it to 20 is allowed.
    ASSERT_TRUE(desk->frame->Modify());
    Dataset &lines = desk->frame->lines();
    lines.edit();
    // 20 is compared with the 5 in stock plus the 15 this bill gives back. Compared with the 5
    // alone, even the unchanged line would be refused.
    lines.setValue(QStringLiteral("数量"), 20);
    lines.post();
    saveNew();
    EXPECT_EQ(stock().toString(2), QStringLiteral("0.00"));
}

TEST(SalesTotals, DiscountTaxAndLabels)
{
    // The parsed result is dereferenced without a check, so only text that is a valid amount may
    // be passed.
    const auto money = [](const char *text) { return *Money::parse(QString::fromLatin1(text)); };
    const struct {
        const char *lines, *discountRate, *taxRate, *amount, *discount, *tax, *due;
    } rows[] = {
        {"100.005", "0", "0", "100.01", "0.00", "0.00", "100.01"},
        {"100", "2", "0", "100.00", "2.00", "0.00", "98.00"},
        {"100", "12.5", "17", "100.00", "12.50", "14.88", "102.38"},
        {"33.33", "3", "6", "33.33", "1.00", "1.94", "34.27"},
    };
    // Each step works on amounts rounded to two decimals. For 100 at 12.5 and 17: the discount is
    // 12.50, the tax is 17% of the remaining 87.50, or 14.875, rounded to 14.88, and 100 − 12.50 +
    // 14.88 = 102.38 is due. The row with 100.005 shows that a half cent goes up.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.lines);
        const SalesTotals sums =
            ComputeSalesTotals(money(row.lines), money(row.discountRate), money(row.taxRate));
        EXPECT_EQ(sums.amount.toString(2), QString::fromLatin1(row.amount));
        EXPECT_EQ(sums.discount.toString(2), QString::fromLatin1(row.discount));
        EXPECT_EQ(sums.tax.toString(2), QString::fromLatin1(row.tax));
        EXPECT_EQ(sums.due.toString(2), QString::fromLatin1(row.due));
    }
    const struct {
        const char *rate;
        const char *label;
    } labels[] = {
        {"0", "正常"}, {"2", "9.8折"}, {"20", "8折"}, {"12.5", "8.75折"}, {"15", "8.5折"}};
    // The label states what is left to pay in tenths: a rate of 2 leaves 98%, shown as 9.8折. A
    // rate of 0 has a word of its own, 正常.
    for (const auto &row : labels) {
        EXPECT_EQ(DiscountLabel(money(row.rate)), QString::fromUtf8(row.label));
        if (QString::fromLatin1(row.rate) != u"12.5")
            EXPECT_EQ(DiscountRateOfLabel(QString::fromUtf8(row.label)), money(row.rate));
    }
    EXPECT_EQ(DiscountRateOfLabel(QStringLiteral("7折")), money("30"));
    // Unknown text gives no rate at all rather than 0, which would read as a bill without
    // discount.
    EXPECT_EQ(DiscountRateOfLabel(QStringLiteral("优惠")), std::nullopt);
    // Any fraction raises the amount to the next whole number; an amount that is already whole
    // stays.
    EXPECT_EQ(WholeAmountUp(money("123.01")), QStringLiteral("124"));
    EXPECT_EQ(WholeAmountUp(money("123.00")), QStringLiteral("123"));
}

TEST_P(SalesBillTest, MemberCardZeroOrEmptyNamesNobody)
{
    desk->newBill();
    // Customer 9 is stored without a card number, so an empty or zero card that was simply looked
    // up might find it. 77 belongs to nobody. Each refused card leaves customer 7 on the bill.
    business->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (9,'无卡客户')"));
    for (const char *card : {"", "0", "77"}) {
        desk->messages.shown.clear();
        EXPECT_FALSE(desk->rules->MemberCard(QString::fromLatin1(card))) << card;
        EXPECT_EQ(desk->frame->header().asInt(QStringLiteral("客户编号")), 7);
    }
    EXPECT_TRUE(desk->rules->MemberCard(QStringLiteral("88")));
    EXPECT_EQ(desk->frame->header().asInt(QStringLiteral("客户编号")), 8);
}

// Orders named by the lines before a change and after it are both recounted, after a delete
// too, inside the transaction.
TEST_P(SalesBillTest, OrderCompletionCoversOldAndNewOrders)
{
    business->exec(QStringLiteral("insert into 销售订单主表(订单号,客户订单号,客户) values "
                                  "('D1','PO-1',7),('D2','PO-2',7)"));
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "1"));
    desk->frame->lines().edit();
    desk->frame->lines().setValue(QStringLiteral("客户订单号"), QStringLiteral("PO-1"));
    desk->frame->lines().post();
    saveNew();
    ASSERT_TRUE(desk->frame->Modify());
    desk->frame->lines().edit();
    desk->frame->lines().setValue(QStringLiteral("客户订单号"), QStringLiteral("PO-2"));
    desk->frame->lines().post();
    saveNew();
    desk->messages.answers = {Answer::Yes};
    ASSERT_TRUE(desk->frame->Delete());
    // One entry for each transaction: the new bill names PO-1, the change moves the line from PO-1
    // to PO-2 and so touches both, and the delete touches PO-2, the order the line named last.
    const QList<QStringList> expected = {{QStringLiteral("PO-1")},
                                         {QStringLiteral("PO-1"), QStringLiteral("PO-2")},
                                         {QStringLiteral("PO-2")}};
    EXPECT_EQ(desk->orders.marked, expected);
}

TEST_P(SalesBillTest, PrintVariables)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "1"));
    desk->frame->header().setValue(QStringLiteral("税项比例"), 1);
    desk->frame->lines().edit();
    desk->frame->lines().setValue(QStringLiteral("商品价格"), 121.8);
    desk->frame->lines().post();
    // A variable missing from the list reads as an empty string here and fails its comparison.
    QMap<QString, QString> values;
    for (const auto &[name, value] : desk->rules->printVariables(desk->frame->header()))
        values.insert(name, value.toString());
    // Amounts as everywhere else: two decimals.
    EXPECT_EQ(values.value(QStringLiteral("销售金额")), QStringLiteral("121.80"));
    // 1% of 121.80 is 1.218, rounded to 1.22, which makes 123.02. The whole amount is rounded up
    // from there to 124.
    EXPECT_EQ(values.value(QStringLiteral("总金额")), QStringLiteral("123.02"));
    EXPECT_EQ(values.value(QStringLiteral("取整总金额")), QStringLiteral("124"));
    EXPECT_EQ(values.value(QStringLiteral("税收比率")), QStringLiteral("1%"));
    EXPECT_EQ(values.value(QStringLiteral("客户电话")), QStringLiteral("5551"));
    EXPECT_EQ(values.value(QStringLiteral("客户地址")), QStringLiteral("东路1号"));
    EXPECT_EQ(values.value(QStringLiteral("业务员")), QStringLiteral("钱七"));
    // Every print also has the bill's serials.
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,销售单号,完成) values "
                                  "('S1',1,:n,1)"),
                   {{"n", desk->frame->number()}});
    const auto data = desk->rules->printDatasets(desk->frame->header());
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0].first, QStringLiteral("序列号明细"));
    // The inserted row holds just the goods number, so the name has been looked up for the print.
    EXPECT_EQ(data[0].second->asString(QStringLiteral("商品名称")), QStringLiteral("螺丝"));
    desk->frame->Cancel();
}

// The settle stamp: refused while editing, for a customer with a prepayment and for a settled
// bill; an open bill hands its amounts to the settlement (mode 3).
TEST_P(SalesBillTest, QuickSettlementGuards)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    const QString settled = QStringLiteral("本销售出仓单已付清款项，操作取消~！");
    desk->messages.shown.clear();
    // The bill is still being entered, so the stamp is refused; the rows below work on the saved
    // one.
    EXPECT_FALSE(desk->frame->SettleStamp());
    saveNew();
    const struct {
        const char *name;
        const char *arrange;
        bool handedOver;
        QString shown;
    } rows[] = {
        {"prepayment", "update Zorvik_客户资料 set 预付款=5 where 编号=7", false,
         QStringLiteral("客户已经预先付款,请在收款业务收款!")},
        {"settled", "update 财_借贷表 set 结算=1", false, settled},
        {"open", "update 财_借贷表 set 结算=0, 结算金额=2", true, {}},
    };
    SettleRequest handed;
    desk->frame->setQuickSettlement([&](const SettleRequest &request) { handed = request; });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The prepayment is reset for each row, or the one set by the first row would go on
        // refusing the rows after it. The settled flag is put back by the last row's own
        // statement.
        business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=0"));
        business->exec(QString::fromUtf8(row.arrange));
        desk->messages.shown.clear();
        EXPECT_EQ(desk->frame->SettleStamp(), row.handedOver);
        EXPECT_EQ(desk->messages.shown.join(u'|'), row.shown);
    }
    EXPECT_EQ(handed.mode, 3);
    EXPECT_EQ(handed.partnerName, QStringLiteral("甲公司"));
    EXPECT_EQ(handed.date, QDate(2024, 6, 11));
    // The full amount is 2 × 3.00. It is handed over next to the 2.00 already settled, not reduced
    // by it.
    EXPECT_EQ(handed.full.toString(2), QStringLiteral("6.00"));
    EXPECT_EQ(handed.settled.toString(2), QStringLiteral("2.00"));
}

// Two operators sell the last pieces: both lines pass at entry, the save that comes second
// finds the stock gone inside its transaction and is refused with its input kept.
TEST_P(SalesBillTest, TwoDesksSellingTheLastStock)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both desks need connections to one database, so this test works on a shared one in a
    // temporary folder.
    DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
    SchemaBuilder::createAccountSet(*shared);
    // The desk is let go before the account set under it is replaced; makeAccountSet then provides
    // one on the shared database.
    desk.reset();
    makeAccountSet(shared);
    // The second desk opens a connection of its own to the same target, so it sees the first
    // desk's sale only once that is committed.
    SalesDesk other(Database::open(shared->target()), QDate(2024, 6, 11));
    desk->newBill();
    other.newBill();
    // Lines that are not saved reserve nothing: 15 and 10 each fit into 20, although together they
    // do not. After the first save 5 are left, too few for the second.
    ASSERT_TRUE(desk->addLine(1, "15"));
    ASSERT_TRUE(other.addLine(1, "10"));
    saveNew();
    other.messages.answers = {Answer::Yes};
    EXPECT_FALSE(other.frame->Save());
    ASSERT_EQ(other.messages.shown.size(), 1);
    EXPECT_EQ(other.messages.shown[0], StockShortTextOf(QStringLiteral("螺丝")));
    EXPECT_EQ(other.frame->editState(), EditState::New);
    EXPECT_EQ(other.frame->lines().recordCount(), 1);
    EXPECT_EQ(stock().toString(2), QStringLiteral("5.00"));
    EXPECT_EQ(business->scalar(QStringLiteral("select count(*) from 销售主表")).toInt(), 1);
}

// An approval that came after the operator began to change the bill refuses the save.
TEST_P(SalesBillTest, ApprovedMeanwhileIsRefused)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "1"));
    saveNew();
    ASSERT_TRUE(desk->frame->Modify());
    // Modify has already passed its own check of the approval, so the save has to look again.
    business->exec(QStringLiteral("update 财_审核 set 审核=1"));
    desk->messages.shown.clear();
    EXPECT_FALSE(desk->frame->Save());
    ASSERT_EQ(desk->messages.shown.size(), 1);
    EXPECT_TRUE(desk->messages.shown[0].contains(QStringLiteral("已被审核")));
    // 20 − 1: the posting of the bill as first saved is still in place, so the refused save has
    // not taken it back.
    EXPECT_EQ(stock().toString(2), QStringLiteral("19.00"));
}

// Every TEST_P above runs once for each engine in testEngines(). SalesTotals is a plain TEST,
// since it needs no database.
INSTANTIATE_TEST_SUITE_P(Engines, SalesBillTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
