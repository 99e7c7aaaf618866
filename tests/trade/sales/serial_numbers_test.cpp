/*
 * Checks how serial numbers are brought in by a receipt, taken out by sales bills, removed again
 * and searched for. The fixture stores receipt J1 and two bills; a test then opens a document with
 * a mode (1 for the receipt, 2 for a bill, 3 for searching) and calls Enter, Remove or Query on
 * it. The messages object of desk is shared with SerialNumbers, so answers are queued there before
 * an action and the texts shown are read back after it. Rows pile up within a test, so the order
 * of its steps matters.
 */
#include "tests/trade/sales/sales_fixture.h"
#include "tests/trade/sales/serial_rows.h"
#include "trade/sales/serial_numbers.h"

namespace {

using Answer = Messages::Answer;

// Serials of goods 1 brought in by receipt J1 (2 pieces, and goods 2) and taken out by two
// saved sales bills of 2 pieces each.
class SerialNumbersTest : public SalesFixture {
protected:
    void SetUp() override
    {
        // The base must run first, as business and desk are used from here on.
        SalesFixture::SetUp();
        business->exec(QStringLiteral("insert into 进货主表(进货单号,进货日期) values "
                                      "('J1','2024-06-01')"));
        business->exec(QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号) values "
                                      "('J1',1,2,11),('J1',2,1,0)"));
        // The bills are saved through the desk, so their numbers are the ones saveNew returns. B
        // is saved last and is still the bill on the frame when the first test tries to delete it.
        for (QString *number : {&billA, &billB}) {
            desk->newBill();
            ASSERT_TRUE(desk->addLine(1, "2"));
            *number = saveNew();
        }
        serials = std::make_unique<SerialNumbers>(desk->session, *desk->dm, desk->messages);
    }
    // The defaults match the line of goods 1 on J1 and on both bills. The quantity is the cap:
    // with 2, a third serial of goods 1 is refused.
    void open(int mode, const QString &number, int goods = 1, int quantity = 2)
    {
        serials->Open({mode, number, goods, QStringLiteral("螺丝"), Money::fromInt(quantity)});
    }

    QString billA, billB;
    std::unique_ptr<SerialNumbers> serials;
};

// The steps are one story on one table: the rows a step leaves are the start of the next, so a
// step added or moved changes the expected rows of those after it. S1 entered for goods 2 shows
// that a serial is unique per goods, and that it does not use up the cap of goods 1.
TEST_P(SerialNumbersTest, StatesCapsAndUniqueness)
{
    const QString capReached = QStringLiteral("已经达到录入数量,录入操作取消~!");
    const QString a = billA, b = billB;
    enum class Act { Enter, Remove };
    const struct {
        const char *name;
        int mode;
        QString number;
        int goods;
        Act act;
        const char *serial; // entered, or the row to remove
        // Remove asks for confirmation, and so does taking out a serial that no receipt brought
        // in; the questions do not appear in the texts compared with shown.
        QList<Answer> answers;
        bool done;
        QString shown;
        // The whole table as SerialRows prints it. S1 out on a bill ends in ":1"; undoing that
        // puts "-" in place of the bill number and 0 at the end, while S9, which has "-" for its
        // receipt, loses its row altogether.
        QString after;
    } steps[] = {
        {"in", 1, "J1", 1, Act::Enter, "S1", {}, true, {}, "S1:J1/:0"},
        {"in twice",
         1,
         "J1",
         1,
         Act::Enter,
         "S1",
         {},
         false,
         QStringLiteral("商品条码库已存在条形码,为免重复录入,请查询修改~!"),
         "S1:J1/:0"},
        {"same serial, other goods",
         1,
         "J1",
         2,
         Act::Enter,
         "S1",
         {},
         true,
         {},
         "S1:J1/:0 S1:J1/:0"},
        {"second in", 1, "J1", 1, Act::Enter, "S2", {}, true, {}, "S1:J1/:0 S1:J1/:0 S2:J1/:0"},
        {"cap", 1, "J1", 1, Act::Enter, "S3", {}, false, capReached, "S1:J1/:0 S1:J1/:0 S2:J1/:0"},
        {"out on A",
         2,
         a,
         1,
         Act::Enter,
         "S1",
         {},
         true,
         {},
         "S1:J1/" + a + ":1 S1:J1/:0 S2:J1/:0"},
        {"out twice on A",
         2,
         a,
         1,
         Act::Enter,
         "S1",
         {},
         false,
         QStringLiteral("本销售单商品序列号条码已录入,为免重复录入,请查询~!"),
         "S1:J1/" + a + ":1 S1:J1/:0 S2:J1/:0"},
        {"out again on B",
         2,
         b,
         1,
         Act::Enter,
         "S1",
         {},
         false,
         QStringLiteral("本商品序列号条码已出仓,不能重复出仓~!"),
         "S1:J1/" + a + ":1 S1:J1/:0 S2:J1/:0"},
        {"in removal after out",
         1,
         "J1",
         1,
         Act::Remove,
         "S1",
         {Answer::Yes},
         false,
         QStringLiteral("本商品已出仓,操作取消~!"),
         "S1:J1/" + a + ":1 S1:J1/:0 S2:J1/:0"},
        {"undo the out",
         2,
         a,
         1,
         Act::Remove,
         "S1",
         {Answer::Yes},
         true,
         {},
         "S1:J1/-:0 S1:J1/:0 S2:J1/:0"},
        {"out on B",
         2,
         b,
         1,
         Act::Enter,
         "S1",
         {},
         true,
         {},
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0"},
        {"born gone, declined",
         2,
         a,
         1,
         Act::Enter,
         "S9",
         {Answer::No},
         false,
         {},
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0"},
        {"born gone",
         2,
         a,
         1,
         Act::Enter,
         "S9",
         {Answer::Yes},
         true,
         {},
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0 S9:-/" + a + ":1"},
        {"born gone twice",
         2,
         b,
         1,
         Act::Enter,
         "S9",
         {Answer::Yes},
         false,
         QStringLiteral("本商品序列号条码已出仓,不能重复出仓~!"),
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0 S9:-/" + a + ":1"},
        {"born gone goes outright",
         2,
         a,
         1,
         Act::Remove,
         "S9",
         {Answer::Yes},
         true,
         {},
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0"},
        {"no such document",
         2,
         "X99",
         1,
         Act::Enter,
         "S2",
         {},
         false,
         QStringLiteral("单据X99不存在或没有本商品,请先保存单据~!"),
         "S1:J1/" + b + ":1 S1:J1/:0 S2:J1/:0"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        open(step.mode, step.number, step.goods);
        // Cleared after open, so only the texts of the action itself are compared.
        desk->messages.shown.clear();
        desk->messages.answers = step.answers;
        bool done = false;
        if (step.act == Act::Enter) {
            done = serials->Enter(QString::fromUtf8(step.serial));
        } else {
            // Remove takes no serial: it works on the current row of the list, which has to be
            // found first.
            ASSERT_TRUE(
                serials->list().locate(QStringLiteral("条形码"), QString::fromUtf8(step.serial)));
            done = serials->Remove();
        }
        EXPECT_EQ(done, step.done);
        EXPECT_EQ(desk->messages.shown.join(u'|'), step.shown);
        // Compared after refused steps too, which proves that a refusal writes nothing.
        EXPECT_EQ(SerialRows(*business), step.after);
    }
    // The bill shown last is B, whose serial is recorded: it is not deleted.
    ASSERT_EQ(desk->frame->number(), b);
    // Yes is queued so that the refusal cannot come from a declined question.
    desk->messages.answers = {Answer::Yes};
    EXPECT_FALSE(desk->frame->Delete());
}

// Two serials come in on J1 and only A_1 goes out on bill A, so states 1 and 2 each find one of
// the two and state 0 finds both.
TEST_P(SerialNumbersTest, QueryKindsAndStates)
{
    open(1, QStringLiteral("J1"));
    ASSERT_TRUE(serials->Enter(QStringLiteral("A_1")));
    ASSERT_TRUE(serials->Enter(QStringLiteral("B%2")));
    open(2, billA);
    ASSERT_TRUE(serials->Enter(QStringLiteral("A_1")));
    open(3, {});
    const struct {
        int kind;
        const char *text;
        int state;
        // Kind 0 wants the whole serial, so "A" finds nothing, while kind 2 is content with part
        // of the goods name. A "%" is looked for as a plain character: as a wildcard it would find
        // both rows.
        int found;
    } rows[] = {
        {0, "A_1", 0, 1}, {0, "A", 0, 0},  {1, "五金", 0, 2}, {2, "螺", 1, 1},
        {2, "螺", 2, 1},  {3, "J1", 0, 2}, {0, "B%2", 0, 1},  {2, "%", 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        serials->Query(row.kind, QString::fromUtf8(row.text), row.state);
        EXPECT_EQ(serials->results().recordCount(), row.found);
    }
    // Narrows the results to the one serial that was sold, since details() takes no argument and
    // follows the last query.
    serials->Query(0, QStringLiteral("A_1"), 1);
    const SerialNumbers::Details details = serials->details();
    EXPECT_EQ(details.salesDate, QDate(2024, 6, 11));
    EXPECT_EQ(details.customer, QStringLiteral("甲公司"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SerialNumbersTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
