/*
 * Follows goods bought from a supplier through order, receipt and return, once per database
 * engine. Three rules objects share one session and one message recorder, and what one of them
 * posts changes rows another one shows: a receipt moves its order's 完成数量 and 完成, and deleting the
 * receipt moves them back. The longer tests therefore compare stock, cost, debt, approval rows and
 * order progress by SQL after a step, and reopen the order's frame before changing an order that
 * has receipts. Smaller tests cover totals, price warnings, validation, status text and goods
 * editing.
 */
#include "tests/trade/purchase/purchase_fixture.h"
#include "trade/purchase/purchase_order.h"
#include "trade/purchase/purchase_receipt.h"
#include "trade/purchase/purchase_return.h"

namespace {

using Answer = Messages::Answer;

class PurchaseReceiptTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        orders = std::make_unique<PurchaseOrderRules>(session, *dm, messages);
        receipts = std::make_unique<PurchaseReceiptRules>(session, *dm, messages);
        returns = std::make_unique<PurchaseReturnRules>(session, *dm, messages);
        orders->frame().Open();
        receipts->frame().Open();
        returns->frame().Open();
    }
    DocumentFrame &order() { return orders->frame(); }
    DocumentFrame &receipt() { return receipts->frame(); }
    void save(DocumentFrame &frame)
    {
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    }
    // The default "-" marks a receipt without an order; an empty 订单编号 would be refused by the
    // validator.
    void startReceipt(const QString &orderNumber = QStringLiteral("-"))
    {
        ASSERT_TRUE(receipt().New());
        receipt().header().setValue(QStringLiteral("进货商编号"), 9);
        receipt().header().setValue(QStringLiteral("订单编号"), orderNumber);
    }
    // Opens the frame again before locating, since saves through the other frames change its rows,
    // as a receipt does with an order's 完成数量. The result is false when the number is not found.
    bool open(DocumentFrame &frame, const QString &number)
    {
        frame.Open();
        return frame.header().locate(frame.kind().posting.numberColumn, number);
    }
    void remove(DocumentFrame &frame, const QString &number)
    {
        ASSERT_TRUE(open(frame, number));
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(frame.Delete()) << messages.shown.join(u'|').toStdString();
    }
    // An order of 20 pieces saved, then a receipt of 5 of them against it.
    void receiveFiveOfAnOrder()
    {
        ASSERT_TRUE(order().New());
        order().header().setValue(QStringLiteral("客户"), 9);
        order().header().setValue(QStringLiteral("付款方式"), QStringLiteral("现金"));
        addLine(order(), "LS", "20", "3");
        save(order());
        startReceipt(order().number());
        // The import brings the order's open quantity, 20, which the edit cuts to 5; the line is
        // posted before the save.
        ASSERT_TRUE(receipts->ImportOrderLines());
        receipt().lines().edit();
        receipt().lines().setValue(QStringLiteral("数量"), 5);
        receipt().lines().post();
        save(receipt());
    }
    // What the story checks after each step, as one line of text.
    QString state()
    {
        const auto number = [&](const char *sql) {
            // Four fixed decimals give the same text whichever engine runs, and keep the last
            // digit of the cost visible.
            return Money::fromSql(value(QString::fromUtf8(sql))).toString(4);
        };
        // Money owed is 贷款 less 借款, so a receipt raises it and a return lowers it; coalesce turns
        // "no rows yet" into 0. Stock, cost and debt are limited to goods 1 and supplier 9, while
        // the approval count and the order's figures run over the whole table.
        return QStringList{
            number("select sum(数量) from 仓库库存 where 商品编号=1"),
            number("select 现有库存 from 商品资料 where 商品编号=1"),
            number("select 平均价 from 商品资料 where 商品编号=1"),
            number("select 进价 from 商品资料 where 商品编号=1"),
            number("select coalesce(sum(贷款-借款),0) from 财_借贷表 where 单位编号1=9"),
            value(QStringLiteral("select count(*) from 财_审核")).toString(),
            number("select coalesce(sum(完成数量),0) from 进货订单明细"),
            value(QStringLiteral("select coalesce(max(完成),0) from 进货订单主表")).toString()}
            .join(u' ');
    }

    std::unique_ptr<PurchaseOrderRules> orders;
    std::unique_ptr<PurchaseReceiptRules> receipts;
    std::unique_ptr<PurchaseReturnRules> returns;
};

// While the supplier payment window enters a payment, a receipt is not settled quickly.
TEST_P(PurchaseReceiptTest, APaymentInProgressRefusesTheQuickSettlement)
{
    bool entering = true;
    receipts->setPaymentInProgress([&] { return entering; });
    EXPECT_TRUE(receipts->refusesSettle(messages, receipt().header()));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("付款业务正在进行中，不能进行单据快速结单~!")});
    entering = false;
    EXPECT_FALSE(receipts->refusesSettle(messages, receipt().header()));
}

// One order received in two parts, changed in between, part of it sent back, then everything
// taken back in turn:
// after each step stock, 现有库存, 平均价, 进价, the supplier's open amount, approval rows, the
// order's received quantity and its completion.
TEST_P(PurchaseReceiptTest, AnOrderReceivedInPartsAndTakenBack)
{
    const QString before = state();
    EXPECT_EQ(before, QStringLiteral("10.0000 10.0000 2.0000 2.5000 0.0000 0 0.0000 0"));
    ASSERT_TRUE(order().New());
    order().header().setValue(QStringLiteral("客户"), 9);
    order().header().setValue(QStringLiteral("付款方式"), QStringLiteral("现金"));
    addLine(order(), "LS", "20", "3");
    save(order());
    const QString orderNumber = order().number();
    // Saving an order adds one approval row and changes nothing else in the state: goods, cost and
    // debt move with the receipt.
    EXPECT_EQ(state(), QStringLiteral("10.0000 10.0000 2.0000 2.5000 0.0000 1 0.0000 0"));

    // Part one: 5 of 20 imported and cut down, at 4 a piece with 25% off (3 net).
    startReceipt(orderNumber);
    ASSERT_TRUE(receipts->ImportOrderLines());
    ASSERT_EQ(receipt().lines().recordCount(), 1);
    // Nothing has been received yet, so the import offers the full 20; the second import below
    // offers 20 − 5 = 15.
    EXPECT_EQ(receipt().lines().asMoney(QStringLiteral("数量")), Money::fromInt(20));
    receipt().lines().edit();
    receipt().lines().setValue(QStringLiteral("数量"), 5);
    receipt().lines().setValue(QStringLiteral("商品价格"), 4);
    receipt().lines().post();
    receipt().header().setValue(QStringLiteral("折扣比例"), 25);
    save(receipt());
    const QString first = receipt().number();
    // (10·2 + 5·3) / 15 = 2.3333; 进价 4 (before discount); owed 15.
    EXPECT_EQ(state(), QStringLiteral("15.0000 15.0000 2.3333 4.0000 15.0000 2 5.0000 0"));
    EXPECT_EQ(money(QStringLiteral("select 应付金额 from 进货主表")), Money::fromInt(15));
    EXPECT_EQ(value(QStringLiteral("select 期限日期 from 财_借贷表")).toDate(), QDate(2024, 7, 11));

    // The order changed: its price, not what it received.
    ASSERT_TRUE(open(order(), orderNumber));
    ASSERT_TRUE(order().Modify());
    order().lines().edit();
    // The debt, the cost and 完成数量 5 come from the saved receipt, and a new order price of 3.5 must
    // leave them alone.
    order().lines().setValue(QStringLiteral("商品价格"), 3.5);
    order().lines().post();
    save(order());
    EXPECT_EQ(state(), QStringLiteral("15.0000 15.0000 2.3333 4.0000 15.0000 2 5.0000 0"));

    // The rest, 15, in boxes of 10: 1.5 boxes at 30 a box (3 a piece); the order is complete.
    startReceipt(orderNumber);
    ASSERT_TRUE(receipts->ImportOrderLines());
    EXPECT_EQ(receipt().lines().asMoney(QStringLiteral("数量")), Money::fromInt(15));
    receipt().lines().edit();
    // The quantity counts in the line's unit: 1.5 boxes × 10 = 15 pieces, which with the 5 before
    // make the ordered 20. The amount is 1.5 × 30 = 45, so the debt rises from 15 to 60.
    receipt().lines().setValue(QStringLiteral("数量"), 1.5);
    receipt().lines().setValue(QStringLiteral("单位编号"), 12);
    receipt().lines().setValue(QStringLiteral("商品价格"), 30);
    receipt().lines().post();
    save(receipt());
    const QString second = receipt().number();
    // (15·2.3333 + 15·3) / 30 = 2.6667; 进价 30 ÷ 10.
    EXPECT_EQ(state(), QStringLiteral("30.0000 30.0000 2.6667 3.0000 60.0000 3 20.0000 1"));

    // 6 pieces go back at 3: out at the average, which stays; the supplier owes 18 back; the
    // order stays complete.
    DocumentFrame &back = returns->frame();
    ASSERT_TRUE(back.New());
    back.header().setValue(QStringLiteral("编号"), 9);
    // Unit 11 is the single piece, so stock falls to 30 − 6 = 24 and the debt to 60 − 6 × 3 = 42.
    addLine(back, "LS", "6", "3", 11);
    save(back);
    const QString returned = back.number();
    EXPECT_EQ(state(), QStringLiteral("24.0000 24.0000 2.6667 3.0000 42.0000 4 20.0000 1"));
    // The movement carries the average cost, not the return price of 3, which is why the average
    // does not shift when the goods leave.
    EXPECT_EQ(money(QStringLiteral("select 价格 from 商品流通表 where 单号=:n"), {{"n", returned}}),
              *Money::parse("2.6667"));
    remove(back, returned);
    EXPECT_EQ(state(), QStringLiteral("30.0000 30.0000 2.6667 3.0000 60.0000 3 20.0000 1"));

    // Deleting the second receipt reopens the order and takes its cost back out.
    remove(receipt(), second);
    // (30 × 2.6667 − 45) / 15 = 2.3334, one step in the last decimal above the earlier 2.3333,
    // because the stored average was already rounded. 进价 goes from 3 back to 4, the price on the
    // receipt that remains.
    EXPECT_EQ(state(), QStringLiteral("15.0000 15.0000 2.3334 4.0000 15.0000 2 5.0000 0"));
    // The first one too: the order is as it was, and so is the goods.
    remove(receipt(), first);
    // (15 × 2.3334 − 15) / 10 = 2.0001, the rounding carried on from the step before. 进价 stays at
    // 4.0000 rather than the opening 2.5000.
    EXPECT_EQ(state(), QStringLiteral("10.0000 10.0000 2.0001 4.0000 0.0000 1 0.0000 0"));
    remove(order(), orderNumber);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);
}

// An order changed down to what was received is complete: the window shows it, and its line,
// ticked as soon as the change is saved.
TEST_P(PurchaseReceiptTest, AnOrderCompletedByItsChangeShowsDoneAtOnce)
{
    receiveFiveOfAnOrder();
    const QString orderNumber = order().number();
    ASSERT_TRUE(open(order(), orderNumber));
    EXPECT_EQ(order().header().asInt(QStringLiteral("完成")), 0);
    ASSERT_TRUE(order().Modify());
    order().lines().edit();
    order().lines().setValue(QStringLiteral("数量"), 5);
    order().lines().post();
    save(order());
    EXPECT_EQ(order().number(), orderNumber);
    // Read from the frame as the save left it, with no Open in between, so the save itself has to
    // refresh header and lines.
    EXPECT_EQ(order().header().asInt(QStringLiteral("完成")), 1);
    EXPECT_EQ(order().lines().asInt(QStringLiteral("完成")), 1);
    EXPECT_EQ(order().lines().asMoney(QStringLiteral("完成数量")), Money::fromInt(5));
}

// A receipt against an order changed to complete it (20 of 20 instead of 5) with one table of the
// save refusing every write: the change fails, and the stored receipt, its postings, the order and
// the log are as they were.
TEST_P(PurchaseReceiptTest, AFailureAtAnyStepOfTheSaveLeavesEverythingAsItWas)
{
    receiveFiveOfAnOrder();
    const QString number = receipt().number();
    // Adds to state() what it leaves out: the number of movements, the quantity and amount on the
    // receipt and the number of log rows. One string lets a single comparison cover them together.
    const auto stored = [&] {
        return state() + u' ' +
               QStringList{value(QStringLiteral("select count(*) from 商品流通表")).toString(),
                           value(QStringLiteral("select sum(数量) from 进货明细")).toString(),
                           value(QStringLiteral("select count(*) from 操作流程")).toString(),
                           value(QStringLiteral("select 进货金额 from 进货主表")).toString()}
                   .join(u' ');
    };
    const QString before = stored();

    const bool sqlite = business->engine() == Engine::SQLite;
    // PostgreSQL triggers call a function, which has to exist first; SQLite raises the error in
    // the trigger body.
    if (!sqlite)
        business->execDirect(QStringLiteral("create function refuse_row() returns trigger "
                                            "language plpgsql as $$ begin raise exception "
                                            "'refused'; end $$"));
    // One table refuses per pass, so the save is stopped at different points, and writes already
    // made to other tables must be undone as well.
    for (const char *table : {"进货主表", "操作流程", "进货明细", "商品流通表", "仓库库存",
                              "商品资料", "财_借贷表", "财_审核", "进货订单明细", "进货订单主表"}) {
        const QString name = QString::fromUtf8(table);
        SCOPED_TRACE(table);
        // In SQLite raise(abort) undoes the failing statement and leaves the transaction open, so
        // earlier writes of the same save come undone only if the save rolls back.
        for (const char *operation : {"insert", "update", "delete"})
            business->execDirect(
                (sqlite ? QStringLiteral("create trigger refuse_%1 before %1 on %2 begin select "
                                         "raise(abort, 'refused'); end")
                        : QStringLiteral("create trigger refuse_%1 before %1 on %2 for each row "
                                         "execute function refuse_row()"))
                    .arg(QString::fromLatin1(operation), name));
        ASSERT_TRUE(receipt().Modify());
        receipt().lines().edit();
        receipt().lines().setValue(QStringLiteral("数量"), 20);
        receipt().lines().post();
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(receipt().Save());
        EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("数据库操作失败")));
        EXPECT_EQ(stored(), before);
        // Leaves the failed edit, so that the next pass can start with Modify from the stored
        // receipt.
        receipt().Cancel();
        // The trigger names are the same for every table, so they must go before the next pass
        // creates them again; PostgreSQL also wants the table named in the drop.
        for (const char *operation : {"insert", "update", "delete"})
            business->execDirect((sqlite ? QStringLiteral("drop trigger refuse_%1")
                                         : QStringLiteral("drop trigger refuse_%1 on %2"))
                                     .arg(QString::fromLatin1(operation), name));
    }
    // The same change goes through without the triggers, which shows that they, and not the edit,
    // caused the refusals above.
    ASSERT_TRUE(receipt().Modify());
    receipt().lines().edit();
    receipt().lines().setValue(QStringLiteral("数量"), 20);
    receipt().lines().post();
    save(receipt());
    EXPECT_EQ(value(QStringLiteral("select 完成 from 进货订单主表")).toInt(), 1);
}

TEST_P(PurchaseReceiptTest, TotalsRoundTheLinesThenTheDiscount)
{
    struct Case {
        const char *lines, *percent, *gross, *discount, *payable;
    };
    // In the last row 33.335 rounds to 33.34 first, 10% of that is 3.334 and rounds to 3.33, and
    // 33.34 − 3.33 = 30.01. Rounding once at the end would give 33.335 − 3.3335 = 30.0015, so
    // 30.00.
    const Case cases[] = {
        {"100", "12.5", "100.00", "12.50", "87.50"},
        {"0.9999", "0", "1.00", "0.00", "1.00"},
        {"33.335", "10", "33.34", "3.33", "30.01"},
    };
    for (const Case &c : cases) {
        const ReceiptTotals totals =
            ComputeReceiptTotals(*Money::parse(QString::fromLatin1(c.lines)),
                                 *Money::parse(QString::fromLatin1(c.percent)));
        EXPECT_EQ(totals.gross.toString(2), QString::fromLatin1(c.gross)) << c.lines;
        EXPECT_EQ(totals.discount.toString(2), QString::fromLatin1(c.discount)) << c.lines;
        EXPECT_EQ(totals.payable.toString(2), QString::fromLatin1(c.payable)) << c.lines;
    }
    startReceipt();
    addLine(receipt(), "LM", "1", "100");
    receipt().header().setValue(QStringLiteral("折扣比例"), 12.5);
    save(receipt());
    // 进货金额 stores the payable amount after discount, 100 − 12.5, and the supplier's debt takes the
    // same figure.
    EXPECT_EQ(money(QStringLiteral("select 进货金额 from 进货主表")), *Money::parse("87.5"));
    EXPECT_EQ(money(QStringLiteral("select 折扣金额 from 进货主表")), *Money::parse("12.5"));
    EXPECT_EQ(money(QStringLiteral("select 贷款 from 财_借贷表")), *Money::parse("87.5"));
}

// The price history (last purchases, shown before the question) names the supplier and unit.
TEST_P(PurchaseReceiptTest, APriceAboveTheLastPurchaseAsksFirst)
{
    startReceipt();
    addLine(receipt(), "LM", "1", "2");
    save(receipt());
    // −1 means the history was not shown. Otherwise this holds the number of log entries at that
    // moment, and 0 proves that the history came before the question.
    qsizetype askedBefore = -1;
    receipts->setHistoryShown([&] { askedBefore = messages.log.size(); });
    struct Case {
        const char *price;
        bool warning;
        QList<Answer> answers;
        bool added;
    };
    const Case cases[] = {
        {"2", true, {}, true},              // equal: no question
        {"2.5", true, {Answer::No}, false}, // higher: asked, No keeps it out
        {"2.5", true, {Answer::Yes}, true}, // higher, Yes
        {"2.5", false, {}, true},           // switched off: never asked
    };
    startReceipt();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        receipts->priceWarning = c.warning;
        messages.log.clear();
        messages.answers = c.answers;
        receipt().GoodsTyped(QStringLiteral("LM"));
        receipt().GoodsEnter(QStringLiteral("LM"));
        receipt().entry().price = QString::fromLatin1(c.price);
        // Accepted lines stay on the receipt from case to case, so the count is compared with the
        // one just before.
        const int lines = receipt().lines().recordCount();
        EXPECT_EQ(receipt().AddLine(), c.added);
        EXPECT_EQ(receipt().lines().recordCount(), lines + (c.added ? 1 : 0));
        EXPECT_EQ(messages.log.size(), c.answers.size());
        EXPECT_EQ(askedBefore, c.answers.isEmpty() ? -1 : 0);
        // Without the reset, a case that asks nothing would see the value left by the one before.
        askedBefore = -1;
        if (!c.added)
            EXPECT_EQ(receipt().focus(), QStringLiteral("e_price"));
    }
    const Dataset &history = receipts->history();
    ASSERT_GE(history.recordCount(), 1);
    EXPECT_EQ(history.asString(QStringLiteral("进货供应商")), QStringLiteral("乙供应"));
    EXPECT_EQ(history.asString(QStringLiteral("单位")), QStringLiteral("个"));
}

TEST_P(PurchaseReceiptTest, TheValidatorRefusesInItsOrder)
{
    startReceipt();
    addLine(receipt(), "LM", "1");
    struct Case {
        const char *column;
        QVariant emptied, filled;
        const char *message;
    };
    // Rows stand in the order of the checks. Zero counts as empty for the supplier, warehouse and
    // receiver, yet it is a valid 折扣比例, which is refused when null.
    const Case cases[] = {
        {"进货票据", QVariant(), 1, "进货类型不能为空,请重新输入!"},
        {"订单编号", QString(), QStringLiteral("-"), "订单号码不能为空,请重新输入!"},
        {"进货商编号", 0, 9, "供货商名字不能为空,请重新输入!"},
        {"进货日期", QVariant(), session.CurrentDate, "进货日期不能为空,请重新输入!"},
        {"仓库编号", 0, 1, "收货仓库不能为空,请重新输入!"},
        {"收货人编号", 0, 21, "收货人员不能为空,请重新输入!"},
        {"付款期限", QVariant(), 30, "付款期限不能为空,请重新输入!"},
        {"折扣比例", QVariant(), 0, "折扣比例不能为空,请重新输入!"},
    };
    for (const Case &c : cases)
        receipt().header().setValue(QString::fromUtf8(c.column), c.emptied);
    // The columns are all empty at first and each round fills one after its refusal, so a message
    // also proves that its check comes before those of the rows below.
    for (const Case &c : cases) {
        EXPECT_FALSE(receipt().Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.message));
        receipt().header().setValue(QString::fromUtf8(c.column), c.filled);
    }
    save(receipt());
}

TEST_P(PurchaseReceiptTest, TheStatusPanesCountTheLinesAndTheirQuantity)
{
    startReceipt();
    addLine(receipt(), "LS", "2.5", "3");
    // Two lines and 2.5 + 3 = 5.5 pieces; the fraction stays in the text.
    addLine(receipt(), "LM", "3", "1");
    const StatusNotes notes = receipts->statusNotes();
    EXPECT_EQ(notes.s2, QStringLiteral("            【进货种类 】2"));
    EXPECT_EQ(notes.s3, QStringLiteral("【进货总件数 】5.5"));
}

TEST_P(PurchaseReceiptTest, TheGoodsEditWritesTheGoodsItNames)
{
    GoodsEdit edit = *receipts->LoadGoodsEdit(2);
    EXPECT_EQ(edit.name, QStringLiteral("螺母"));
    // An apostrophe would end a quoted SQL literal, so reading the name back unchanged shows that
    // the value reaches the table intact.
    edit.name = QStringLiteral("螺母'大");
    edit.salePrice = *Money::parse("2.5");
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(receipts->SaveGoodsEdit(edit));
    EXPECT_EQ(messages.log.last().text, QStringLiteral("是否更新 螺母'大 的资料？"));
    EXPECT_EQ(value(QStringLiteral("select 品名 from 商品资料 where 商品编号=2")).toString(),
              QStringLiteral("螺母'大"));
    // Price rows have their own 编号: 21 belongs to goods 2 and 11 to goods 1.
    EXPECT_EQ(money(QStringLiteral("select 销售价 from 商品价格 where 编号=21")),
              *Money::parse("2.5"));
    // The other goods keeps its price.
    EXPECT_EQ(money(QStringLiteral("select 销售价 from 商品价格 where 编号=11")),
              Money::fromInt(4));
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseReceiptTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
