/*
 * Drives a document window through its methods, without pressing widgets, from entering and saving
 * to changing, searching, stamping and printing, on the engines the test run offers. The fixture
 * builds the databases, a test kind of document, its hooks and the frame; small helpers type lines
 * and save bills, and the tests then compare the frame's state with the rows in the tables.
 * Questions are scripted: the answers are put into `messages.answers` before the call that asks,
 * and the texts told gather in `messages.shown`. Lines being edited are on Connection2 and stored
 * ones on Connection1, which is how the tests tell which copy the window shows.
 */
#include "common/report/report.h"
#include "common/report/report_template.h"
#include "core/data/column_rule.h"
#include "core/data/db_error.h"
#include "schema/batch_insert.h"
#include "tests/common/frame/test_document_kind.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

class DocumentFrameTest : public ::testing::TestWithParam<Engine>, public TestDocumentFixture {
protected:
    // makeAccountSet comes first because the frame is built on the data module it provides. The
    // list is still empty when the frame opens.
    void SetUp() override
    {
        makeAccountSet(GetParam());
        frame = std::make_unique<DocumentFrame>(session, *dm, messages, kind, hooks);
        frame->setGoodsPicking(&picking);
        frame->Open();
    }
    // Types "LS" into the goods box, takes the match (goods 1, unit 个) and adds it.
    void addLine(const char *quantity = "2")
    {
        frame->GoodsTyped(QStringLiteral("LS"));
        frame->GoodsEnter(QStringLiteral("LS"));
        frame->entry().quantity = QString::fromLatin1(quantity);
        ASSERT_TRUE(frame->AddLine());
    }
    // Each line is goods 1 with quantity 2 at price 2.50, so a bill amounts to 5.00 per line. It
    // is left unsaved, in the New state. An ASSERT that fails in here ends the helper, not the
    // test.
    void enterNew(int lines = 1, int supplier = 7)
    {
        ASSERT_TRUE(frame->New());
        frame->header().setValue(QStringLiteral("客户编号"), supplier);
        for (int i = 0; i < lines; ++i)
            addLine();
    }
    // The number is read after the save, since a save may store the bill under another number than
    // the one proposed.
    QString saveNew(int lines = 1)
    {
        enterNew(lines);
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame->Save());
        return frame->number();
    }
    // Sums the goods over its warehouses, so a posting to whichever warehouse counts.
    Money stock(int goods)
    {
        return Money::fromSql(business->scalar(
            QStringLiteral("select sum(数量) from 仓库库存 where 商品编号=:g"), {{"g", goods}}));
    }
    // One text per line in grid order, such as "1×2" for goods 1 with quantity 2, so that a single
    // comparison covers goods, quantities, order and number of lines.
    QStringList lineGoods()
    {
        QStringList goods;
        for (int row = 0; row < frame->lines().recordCount(); ++row)
            goods << frame->lines().valueAt(row, QStringLiteral("商品编号")).toString() + u'×' +
                         Money::fromSql(frame->lines().valueAt(row, QStringLiteral("数量")))
                             .toString(0);
        return goods;
    }

    // The frame works on these objects themselves, not on copies: a test may change `kind` or
    // `hooks` after SetUp and the next call follows it. They are declared before the frame so that
    // they are destroyed after it.
    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
    ScriptedGoodsPicking picking{session};
    std::unique_ptr<DocumentFrame> frame;
};

// Starting from an empty list, one document goes through every transition: each row is an
// action in the state the rows before left, with the refusals of rights and guards on the way.
TEST_P(DocumentFrameTest, StateMachine)
{
    enum class Action { New, Save, Modify, Cancel, Delete, Close };
    const QString denied = QStringLiteral("需增加权限");
    // The rows' lambdas capture this by reference. It is empty while the table is built and filled
    // by the loop after an accepted save, before the first row that needs it runs.
    QString number;
    // Sets the state on the whole table, which is enough while a single document exists.
    const auto approval = [&](int state) {
        business->exec(QStringLiteral("update 财_审核 set 审核=:s"), {{"s", state}});
    };
    // `arrange` prepares the state just before the action. `shown` holds the beginnings of the
    // expected messages, and the five numbers are the total rows of the tables after the step, not
    // the change it made.
    struct Row {
        const char *name;
        std::function<void()> arrange;
        Action action;
        QList<Answer> answers;
        bool accepted;
        EditState after;
        QStringList shown;
        int headers, lines, flows, approvals, log;
    };
    // The order of the rows is part of the test. The first save brings the counts to 1, 1, 1, 1,
    // 1; the saved change adds a line, its flow and a log entry, giving 1, 2, 2, 1, 2; the
    // deletion empties all but the log, which grows to 3. A refused row repeats the counts before
    // it.
    const QList<Row> rows = {
        {"new without the right",
         [&] { login(1001); },
         Action::New,
         {},
         false,
         EditState::Browse,
         {denied},
         0,
         0,
         0,
         0,
         0},
        {"new", [&] { grant({7}); }, Action::New, {}, true, EditState::New, {}, 0, 0, 0, 0, 0},
        {"save without lines",
         [] {},
         Action::Save,
         {},
         false,
         EditState::New,
         {kind.texts.noLines},
         0,
         0,
         0,
         0,
         0},
        {"save without supplier",
         [&] { addLine(); },
         Action::Save,
         {},
         false,
         EditState::New,
         {QStringLiteral("请选择供货商!")},
         0,
         0,
         0,
         0,
         0},
        {"save answered No",
         [&] { frame->header().setValue(QStringLiteral("客户编号"), 7); },
         Action::Save,
         {Answer::No},
         false,
         EditState::New,
         {},
         0,
         0,
         0,
         0,
         0},
        {"save",
         [] {},
         Action::Save,
         {Answer::Yes},
         true,
         EditState::Browse,
         {kind.texts.newSuccess},
         1,
         1,
         1,
         1,
         1},
        {"modify another branch's document",
         [&] { session.CurrentBranchId = 2; },
         Action::Modify,
         {},
         false,
         EditState::Browse,
         {QStringLiteral(
             "当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！")},
         1,
         1,
         1,
         1,
         1},
        {"modify without the right",
         [&] { session.CurrentBranchId = 1; },
         Action::Modify,
         {},
         false,
         EditState::Browse,
         {denied},
         1,
         1,
         1,
         1,
         1},
        {"modify an approved document",
         [&] {
             // From here on the rights are present, so a refusal must come from the document's own
             // state. The row for another branch ran without them and still expects the branch
             // message, so the branch is checked before the right.
             grant({8, 9});
             approval(1);
         },
         Action::Modify,
         {},
         false,
         EditState::Browse,
         {QStringLiteral("业务已审核,不能更改或删除,如要继续操作,请先执行反审核~!")},
         1,
         1,
         1,
         1,
         1},
        {"modify a settled document",
         [&] {
             // Lifts the approval of the row before; otherwise that refusal would come up again
             // and hide the one for the settlement.
             approval(0);
             business->exec(QStringLiteral("insert into 财_结算明细(单号,单据号) values "
                                           "('F1',:n)"),
                            {{"n", number}});
         },
         Action::Modify,
         {},
         false,
         EditState::Browse,
         {QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!")},
         1,
         1,
         1,
         1,
         1},
        {"modify refused by the document",
         [&] {
             // The settlement is removed first, which leaves the hook as the only reason to
             // refuse.
             business->exec(QStringLiteral("delete from 财_结算明细"));
             hooks.refuse = true;
         },
         Action::Modify,
         {},
         false,
         EditState::Browse,
         {QStringLiteral("本单据已完成,不能修改!")},
         1,
         1,
         1,
         1,
         1},
        {"modify",
         [&] { hooks.refuse = false; },
         Action::Modify,
         {},
         true,
         EditState::Modify,
         {},
         1,
         1,
         1,
         1,
         1},
        {"close while editing",
         [] {},
         Action::Close,
         {},
         false,
         EditState::Modify,
         {QStringLiteral("业务正在进行,请先保存或取消-测试进仓!")},
         1,
         1,
         1,
         1,
         1},
        {"save the change",
         [&] { addLine("3"); },
         Action::Save,
         {Answer::Yes},
         true,
         EditState::Browse,
         {kind.texts.modifySuccess},
         1,
         2,
         2,
         1,
         2},
        {"delete with serial numbers booked",
         [&] {
             // The booked row is tied to the document by its number. The next row deletes it
             // again, so that the deletion gets as far as its question.
             business->exec(QStringLiteral("insert into 商品条码库(商品编号,采购单号) values "
                                           "(1,:n)"),
                            {{"n", number}});
         },
         Action::Delete,
         {},
         false,
         EditState::Browse,
         {QStringLiteral(
             "本单已录入序列号条形码,如要删除单据,请先进入序列条码库先行删除序列号条码记录~!")},
         1,
         2,
         2,
         1,
         2},
        {"delete answered No",
         [&] { business->exec(QStringLiteral("delete from 商品条码库")); },
         Action::Delete,
         {Answer::No},
         false,
         EditState::Browse,
         {},
         1,
         2,
         2,
         1,
         2},
        {"delete",
         [] {},
         Action::Delete,
         {Answer::Yes},
         true,
         EditState::Browse,
         {QStringLiteral("数据删除成功！")},
         0,
         0,
         0,
         0,
         3},
        {"new again", [] {}, Action::New, {}, true, EditState::New, {}, 0, 0, 0, 0, 3},
        {"cancel",
         [&] { addLine(); },
         Action::Cancel,
         {},
         true,
         EditState::Browse,
         {},
         0,
         0,
         0,
         0,
         3},
        {"close", [] {}, Action::Close, {}, true, EditState::Browse, {}, 0, 0, 0, 0, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Arranging comes before the clearing, so messages told while preparing are not counted.
        // Assigning the answers also drops those an earlier row left unused.
        row.arrange();
        messages.shown.clear();
        messages.answers = row.answers;
        // Cancel returns nothing, so its rows count as accepted and are judged by the state and
        // the tables.
        bool accepted = true;
        switch (row.action) {
        case Action::New:
            accepted = frame->New();
            break;
        case Action::Save:
            accepted = frame->Save();
            break;
        case Action::Modify:
            accepted = frame->Modify();
            break;
        case Action::Cancel:
            frame->Cancel();
            break;
        case Action::Delete:
            accepted = frame->Delete();
            break;
        case Action::Close:
            accepted = frame->MayClose();
            break;
        }
        // Taken after an accepted save only: the number a new document shows before that is a
        // proposal.
        if (row.action == Action::Save && accepted)
            number = frame->number();
        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(frame->editState(), row.after);
        // The session mirrors the frame's state, 1 while browsing and 0 while a document is being
        // entered or changed.
        EXPECT_EQ(session.FormMode, row.after == EditState::Browse ? 1 : 0);
        // One button serves both purposes: it reads 新增 while browsing and 确定 while editing.
        EXPECT_EQ(frame->saveCaption(),
                  row.after == EditState::Browse ? QStringLiteral("新增") : QStringLiteral("确定"));
        // The sizes have to agree before the loop below may index both lists.
        ASSERT_EQ(messages.shown.size(), row.shown.size())
            << messages.shown.join(u'|').toStdString();
        for (int i = 0; i < row.shown.size(); ++i)
            EXPECT_TRUE(messages.shown[i].startsWith(row.shown[i]))
                << messages.shown[i].toStdString();
        EXPECT_EQ(count(kTestHeader), row.headers);
        EXPECT_EQ(count(kTestLines), row.lines);
        EXPECT_EQ(count(QStringLiteral("商品流通表")), row.flows);
        EXPECT_EQ(count(QStringLiteral("财_审核")), row.approvals);
        EXPECT_EQ(count(QStringLiteral("操作流程")), row.log);
        // Later rows build on this one's outcome, so going on after a failure would only add
        // misleading ones.
        if (HasFailure())
            return;
    }
    // The three log entries name the same document, one each for entering, changing and deleting;
    // the refused and the declined steps logged nothing.
    EXPECT_EQ(count(QStringLiteral("操作流程"),
                    QStringLiteral("操作流程 in ('新增测试单-%1','修改测试单-%1','删除测试单-%1')")
                        .arg(number)),
              3);
    // The bill had brought in 2 and then 3 more; deleting it has to take back all 5.
    EXPECT_TRUE(stock(1).isZero());
    // What a document does after saving ran for the two saves alone, not for the No.
    EXPECT_EQ(hooks.savedNumbers, QStringList(2, number));
}

TEST_P(DocumentFrameTest, SaveWritesHeaderLinesAndPostingsInOneGo)
{
    const QString number = saveNew(2);
    // The number carries the session's date, 2024-06-11, as 20240611 followed by the counter 1001;
    // the next bill of the day ends in 1002.
    EXPECT_EQ(number, QStringLiteral("J01202406111001"));
    EXPECT_EQ(hooks.savedNumbers, QStringList{number});
    QSqlQuery header = business->exec(
        QStringLiteral(
            "select 日期,输入日期,开单人员,shopid,金额,客户编号 from 测试单主表 where 单号=:n"),
        {{"n", number}});
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.value(0).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(header.value(1).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(header.value(2).toString(), QStringLiteral("系统管理员"));
    EXPECT_EQ(header.value(3).toInt(), 1);
    EXPECT_EQ(Money::fromSql(header.value(4)).toString(), QStringLiteral("10.00")); // 2 × 2 × 2.5
    // Ends the select before the test goes on to save again, as an unfinished result can keep a
    // read lock on a SQLite database.
    header.finish();
    // Two lines of 2 each; the same goods entered twice stays on two lines, as the grid check
    // below shows.
    EXPECT_EQ(stock(1).toString(0), QStringLiteral("4"));
    EXPECT_EQ(
        count(QStringLiteral("财_借贷表"), QStringLiteral("类别='贷' and 贷款=10 and 单位编号=7")),
        1);
    // The grid keeps showing the saved lines until another document is current.
    EXPECT_EQ(frame->lines().connection(), dm->Connection2());
    EXPECT_EQ(lineGoods(), (QStringList{QStringLiteral("1×2"), QStringLiteral("1×2")}));
    // Saving another bill makes that one current, so Prior has to fetch the first from the
    // database instead of showing lines kept from its entry.
    const QString second = saveNew(1);
    frame->Prior();
    EXPECT_EQ(frame->number(), number);
    EXPECT_EQ(frame->lines().connection(), dm->Connection1());
    EXPECT_EQ(frame->lines().recordCount(), 2);
    // Worked out again from the lines read back: 2 lines × 2 × 2.50 = 10.00, with a quantity of 4.
    EXPECT_EQ(frame->totals().amount.toString(), QStringLiteral("10.00"));
    EXPECT_EQ(frame->totals().quantity.toString(0), QStringLiteral("4"));
    frame->Next();
    EXPECT_EQ(frame->number(), second);
}

TEST_P(DocumentFrameTest, FailedSaveLeavesNothingWrittenAndTheInputInPlace)
{
    bool fail = true;
    // Throws from inside the save's posting. `fail` is captured by reference, so the test switches
    // the failure on and off without replacing the hook.
    kind.posting.extraPosting = [&](Database &, const QString &) {
        if (fail)
            throw DbError(QStringLiteral("磁盘已满"));
    };
    enterNew(2);
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame->Save());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("磁盘已满")});
    EXPECT_EQ(frame->editState(), EditState::New);
    // Header, lines, flows, stock, approval, ledger and log must all be empty: one row left behind
    // would mean that part of the save was committed outside its transaction.
    for (const QString table :
         {kTestHeader, kTestLines, QStringLiteral("商品流通表"), QStringLiteral("仓库库存"),
          QStringLiteral("财_审核"), QStringLiteral("财_借贷表"), QStringLiteral("操作流程")})
        EXPECT_EQ(count(table), 0) << table.toStdString();
    EXPECT_TRUE(Money::fromSql(business->scalar(QStringLiteral(
                                   "select 现有库存 from 商品资料 where 商品编号=1")))
                    .isZero());
    // The header is still an unposted insert with its values, which is what lets the operator
    // press save again without retyping.
    EXPECT_EQ(frame->header().state(), Dataset::State::Insert);
    EXPECT_EQ(frame->header().asInt(QStringLiteral("客户编号")), 7);
    EXPECT_EQ(frame->lines().recordCount(), 2);

    fail = false;
    messages.answers = {Answer::Yes};
    // The retry has to give exactly one bill of 2 lines and a stock of 4; leftovers of the failed
    // try would show as higher numbers.
    EXPECT_TRUE(frame->Save());
    EXPECT_EQ(count(kTestHeader), 1);
    EXPECT_EQ(count(kTestLines), 2);
    EXPECT_EQ(stock(1).toString(0), QStringLiteral("4"));

    // A change that fails keeps the stored document, its postings and the operator's input.
    ASSERT_TRUE(frame->Modify());
    addLine("5");
    fail = true;
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame->Save());
    EXPECT_EQ(frame->editState(), EditState::Modify);
    // The window holds 3 lines while the database keeps 2. The stock stays at 4; had the change
    // been posted, the added 5 would have made it 9.
    EXPECT_EQ(frame->lines().recordCount(), 3);
    EXPECT_EQ(count(kTestLines), 2);
    EXPECT_EQ(count(QStringLiteral("商品流通表")), 2);
    EXPECT_EQ(count(QStringLiteral("操作流程")), 1);
    EXPECT_EQ(stock(1).toString(0), QStringLiteral("4"));
}

// The disk fills while a document is saved: the operator is told so in words with what to do,
// nothing is stored, and the same window saves the document once there is space again.
TEST_P(DocumentFrameTest, AFullDiskIsToldInWordsAndTheSameSaveSucceedsOnceThereIsSpace)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "a SQLite file's disk is filled by capping its pages";
    // The many lines make the save need new pages; a bill of one line might fit into free space of
    // the pages the file already has and pass under the cap.
    enterNew(150);
    // The file may not grow: the save's first new page finds the disk full.
    const int pages = business->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // SQLite reports a full disk when a write would go past this number of pages. The cap belongs
    // to the connection and is not stored in the file, so it has to be set on the connection that
    // saves.
    business->scalar(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(frame->Save());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(
        QStringLiteral("数据库所在磁盘的空间已满，本次操作没有完成，数据没有保存。"
                       "请清理磁盘空间后再试一次。")))
        << messages.shown[0].toStdString();
    EXPECT_EQ(frame->editState(), EditState::New);
    EXPECT_EQ(frame->lines().recordCount(), 150);
    for (const QString table : {kTestHeader, kTestLines, QStringLiteral("商品流通表")})
        EXPECT_EQ(count(table), 0) << table.toStdString();

    // Twice the former size leaves room for the bill, and the window saves what it still holds:
    // 150 lines of 2 make a stock of 300.
    business->scalar(QStringLiteral("PRAGMA max_page_count=%1").arg(pages * 2));
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(frame->Save());
    EXPECT_EQ(count(kTestHeader), 1);
    EXPECT_EQ(count(kTestLines), 150);
    EXPECT_EQ(stock(1).toString(0), QStringLiteral("300"));
}

TEST_P(DocumentFrameTest, ANumberTakenMeanwhileSavesUnderTheNextOne)
{
    enterNew();
    // Read before the save, because the frame's number changes once it finds this one taken.
    const QString proposed = frame->number();
    // Another window saved a document under the proposed number meanwhile.
    business->exec(QStringLiteral("insert into 测试单主表(单号) values (:n)"), {{"n", proposed}});
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Save());
    EXPECT_EQ(frame->number(), QStringLiteral("J01202406111002"));
    // The operator is told of the changed number first, ahead of other messages of the save.
    EXPECT_EQ(
        messages.shown.first(),
        QStringLiteral("单号J01202406111001已被其他单据使用，本单据已保存为J01202406111002。"));
    // Lines and flows must carry the new number too; under the old one they would belong to the
    // other window's document.
    EXPECT_EQ(count(kTestLines, QStringLiteral("单号='J01202406111002'")), 1);
    EXPECT_EQ(count(QStringLiteral("商品流通表"), QStringLiteral("单号='J01202406111002'")), 1);
}

TEST_P(DocumentFrameTest, LinePanel)
{
    ASSERT_TRUE(frame->New());
    // Nothing chosen: the unit check refuses and the goods box gets the focus.
    EXPECT_FALSE(frame->AddLine());
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("请重新选择产品或更新商品资料-没有商品主单位!"));
    EXPECT_EQ(frame->focus(), QStringLiteral("E_tm"));

    // Typing opens the list of matches and Enter takes the match and closes it. Lower case finds
    // the goods as well as the "LS" used elsewhere.
    frame->GoodsTyped(QStringLiteral("ls"));
    EXPECT_TRUE(frame->matchesShown());
    frame->GoodsEnter(QStringLiteral("ls"));
    EXPECT_FALSE(frame->matchesShown());
    // A reference to the panel itself, so the later checks through `entry` see what each step
    // changes.
    const LineEntry &entry = frame->entry();
    EXPECT_EQ(entry.goods, QStringLiteral("1"));
    EXPECT_EQ(entry.name, QStringLiteral("螺丝"));
    EXPECT_EQ(entry.category, QStringLiteral("五金"));
    EXPECT_EQ(entry.origin, QStringLiteral("深圳"));
    EXPECT_EQ(entry.unit, QStringLiteral("个"));
    EXPECT_EQ(entry.unitId, 11);
    EXPECT_EQ(entry.price, QStringLiteral("2.50"));
    EXPECT_EQ(frame->focus(), QStringLiteral("e_quantity"));
    // Another text in the goods box drops the picked goods (a line never takes goods 2 with
    // the name, unit and price of goods 1) and keeps the quantity typed; emptied, the panel
    // starts again.
    frame->entry().quantity = QStringLiteral("3");
    frame->GoodsTyped(QStringLiteral("2"));
    EXPECT_EQ(entry.goods, QStringLiteral("2"));
    EXPECT_TRUE(entry.name.isEmpty());
    EXPECT_TRUE(entry.unit.isEmpty());
    EXPECT_EQ(entry.quantity, QStringLiteral("3"));
    // The typed 2 was not confirmed with Enter, so the panel has no unit and the line is refused.
    EXPECT_FALSE(frame->AddLine());
    // The first "ls" picks goods 1, the empty text resets the panel and the last "ls" picks again.
    // The quantity is therefore back at 1 and not the 3 typed earlier.
    for (const char *text : {"ls", "", "ls"}) {
        frame->GoodsTyped(QString::fromLatin1(text));
        frame->GoodsEnter(QString::fromLatin1(text));
    }
    EXPECT_EQ(entry.name, QStringLiteral("螺丝"));
    EXPECT_EQ(entry.quantity, QStringLiteral("1"));
    frame->entry().quantity.clear();
    EXPECT_FALSE(frame->AddLine());
    EXPECT_EQ(messages.shown.last(), kind.texts.noQuantity);
    EXPECT_EQ(frame->focus(), QStringLiteral("e_quantity"));
    // The quantity is rounded to two decimals before it is multiplied: 1.255 becomes 1.26 and the
    // amount 3.78, where the unrounded quantity would give 3.765.
    frame->entry().quantity = QStringLiteral("1.255");
    frame->entry().price = QStringLiteral("3");
    ASSERT_TRUE(frame->AddLine());
    EXPECT_TRUE(frame->entry().name.isEmpty());
    EXPECT_EQ(frame->entry().quantity, QStringLiteral("1"));
    EXPECT_EQ(frame->totals().amount.toString(4), QStringLiteral("3.7800")); // 1.26 × 3

    // A goods the search does not know goes to the quick goods editor; the picker hands one
    // back too. Goods 2 has no default unit.
    picking.picks.enqueue(PickedGoods{2, QStringLiteral("螺母")});
    // The queue is served in order: the quick editor gets goods 2 and the picker goods 1.
    picking.picks.enqueue(PickedGoods{1, QStringLiteral("螺丝")});
    frame->GoodsTyped(QStringLiteral("无此物"));
    frame->GoodsEnter(QStringLiteral("无此物"));
    EXPECT_EQ(frame->entry().name, QStringLiteral("螺母"));
    EXPECT_TRUE(frame->entry().unit.isEmpty());
    // Goods 2 came without a unit, so it cannot be added. The picker then replaces it with goods
    // 1, and that line goes in.
    EXPECT_FALSE(frame->AddLine());
    frame->OpenGoodsPicker();
    EXPECT_EQ(picking.asked,
              (QStringList{QStringLiteral("editor 2 无此物"), QStringLiteral("picker 2 mode 2")}));
    ASSERT_TRUE(frame->AddLine());
    EXPECT_EQ(frame->totals().lines, 2);

    // Deleting a line whose goods has serial numbers booked on the document is refused.
    business->exec(QStringLiteral("insert into 商品条码库(商品编号,采购单号) values (1,:n)"),
                   {{"n", frame->number()}});
    // Both lines hold goods 1, so the booked serial number blocks the current line whichever of
    // them it is.
    EXPECT_FALSE(frame->DeleteLine());
    business->exec(QStringLiteral("delete from 商品条码库"));
    EXPECT_TRUE(frame->DeleteLine());
    EXPECT_EQ(frame->totals().lines, 1);
}

// A quantity or amount the line columns cannot hold never reaches a line, and a line that
// cannot be read (stored so by an older version) is refused at the save, which never throws.
TEST_P(DocumentFrameTest, EntryBeyondTheColumnsIsRefusedAndASaveNeverThrows)
{
    enterNew();
    const QString amountText = AmountOutOfRangeText();
    // The first row breaks the quantity's range and the second the price's. In the third each
    // value fits, but 999999 × 99999999 = 99999899000001 is too large for the amount, and the
    // focus goes to the price.
    const struct {
        const char *quantity;
        const char *price;
        QString shown;
        const char *focus;
    } refused[] = {
        {"99999999", "1",
         QStringLiteral("数量超出可以保存的范围(-999999.99～999999.99)，请重新输入!"),
         "e_quantity"},
        {"1500", "6901234567890",
         QStringLiteral(
             "商品价格超出可以保存的范围(-99999999999.9999～99999999999.9999)，请重新输入!"),
         "e_price"},
        {"999999", "99999999", amountText, "e_price"},
    };
    for (const auto &c : refused) {
        frame->GoodsTyped(QStringLiteral("LS"));
        frame->GoodsEnter(QStringLiteral("LS"));
        frame->entry().quantity = QString::fromLatin1(c.quantity);
        frame->entry().price = QString::fromLatin1(c.price);
        EXPECT_FALSE(frame->AddLine()) << c.quantity;
        EXPECT_EQ(messages.shown.last(), c.shown) << c.quantity;
        EXPECT_EQ(frame->focus(), QString::fromLatin1(c.focus)) << c.quantity;
    }
    // Still the one line enterNew added; none of the refused entries got in.
    EXPECT_EQ(frame->totals().lines, 1);
    // A check that cannot read a stored value tells the operator and adds nothing.
    hooks.unreadableStock = true;
    // The panel still holds the last refused entry. At price 1 its amount is 999999 and in range,
    // so the check of the stock is what fails now.
    frame->entry().price = QStringLiteral("1");
    bool added = true;
    // `added` starts as true, so the check after it passes only if AddLine really returned false.
    EXPECT_NO_THROW(added = frame->AddLine());
    EXPECT_FALSE(added);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("“922337203785477”不是有效的金额或超出范围"));
    hooks.unreadableStock = false;
    EXPECT_EQ(frame->totals().lines, 1);
    // The grid's cell editor writes through the same rule.
    Dataset &lines = frame->lines();
    lines.first();
    lines.edit();
    // The dataset refuses the text itself, so an edit in the grid cannot get round the panel's
    // checks. The cancel after it returns the row to its former values.
    EXPECT_THROW(lines.setValue(QStringLiteral("数量"), QStringLiteral("abc")), DbError);
    lines.cancel();

    // Written straight into the local table, past the rule just tested, to stand for a line stored
    // earlier; the refresh makes the frame see it.
    local->exec(QStringLiteral("update 测试单明细 set 数量='abc'"));
    lines.refresh();
    EXPECT_FALSE(frame->totals().usable());
    messages.answers = {Answer::Yes};
    bool saved = true;
    EXPECT_NO_THROW(saved = frame->Save());
    EXPECT_FALSE(saved);
    // The message names the line by its place in the grid, counted from 1, so the operator can
    // find it.
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("第1行的数量、价格或金额无法读取或超出范围，请修改或删除这一行!"));
    EXPECT_EQ(frame->editState(), EditState::New);
    EXPECT_EQ(count(kTestHeader), 0);
}

TEST_P(DocumentFrameTest, CancellingShowsTheStoredLinesAgain)
{
    const QString first = saveNew(2);
    ASSERT_TRUE(frame->Modify());
    // Modify switches the grid to an editable copy. The deletion and the new line below touch that
    // copy alone, so Cancel only has to show the stored lines again.
    EXPECT_EQ(frame->lines().connection(), dm->Connection2());
    EXPECT_TRUE(frame->DeleteLine());
    addLine("5");
    frame->Cancel();
    EXPECT_EQ(frame->lines().connection(), dm->Connection1());
    EXPECT_EQ(lineGoods(), (QStringList{QStringLiteral("1×2"), QStringLiteral("1×2")}));
    EXPECT_EQ(count(kTestLines), 2);

    enterNew(1);
    frame->Cancel();
    // Cancelling a new bill returns to the stored one that was shown before it.
    EXPECT_EQ(frame->number(), first);
    EXPECT_EQ(frame->lines().recordCount(), 2);
    // The local lines must be gone too, or the next new bill would begin with those of the
    // cancelled one.
    EXPECT_EQ(local->scalar(QStringLiteral("select count(*) from 测试单明细")).toInt(), 0);
    EXPECT_EQ(count(kTestHeader), 1);
}

TEST_P(DocumentFrameTest, InternetOpensEmptyAndSearchFindsWhatWasTyped)
{
    saveNew();
    enterNew();
    frame->header().setValue(QStringLiteral("客户编号"), 8);
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame->Save());
    session.DeploymentType = QStringLiteral("互联网");
    // The same window opened again in this deployment lists nothing, although two bills are
    // stored; the operator has to search first.
    EXPECT_TRUE(frame->Open().isEmpty());
    EXPECT_TRUE(frame->header().isEmpty());
    // Proposes the year and month of the session's date, 2024-06.
    EXPECT_EQ(frame->initialSearchText(), QStringLiteral("202406"));
    struct Case {
        const char *text;
        SearchOutcome outcome;
        int found;
    };
    // "202406" is part of both numbers, the names find one bill each, and a quote or percent sign
    // in the text must not break the query. An empty text is answered with NeedsText.
    for (const Case &c :
         {Case{"202406", SearchOutcome::Found, 2}, Case{"甲公司", SearchOutcome::Found, 1},
          Case{"s 100%", SearchOutcome::Found, 1}, Case{"乙's", SearchOutcome::Found, 1},
          Case{"50%", SearchOutcome::NotFound, 0}, Case{"", SearchOutcome::NeedsText, 0}}) {
        EXPECT_EQ(frame->Search(QString::fromUtf8(c.text)), c.outcome) << c.text;
        if (c.found)
            EXPECT_EQ(frame->header().recordCount(), c.found) << c.text;
    }
    // Both bills match and the newer one is current, so one step back reaches the first.
    frame->Search(QStringLiteral("2024"));
    frame->Prior();
    EXPECT_EQ(frame->number(), QStringLiteral("J01202406111001"));
    EXPECT_EQ(frame->lines().recordCount(), 1);
    ASSERT_TRUE(frame->New());
    // A search would replace the list under the unsaved bill, so it is refused while one is being
    // entered.
    EXPECT_EQ(frame->Search(QStringLiteral("2024")), SearchOutcome::RefusedWhileEditing);
}

// A search with more matches than a page reads only the newest page, yet tells them all and
// steps back through every one of them, oldest last, as when they were all read at once.
TEST_P(DocumentFrameTest, SearchReadsTheNewestPageAndStepsBackThroughAllMatches)
{
    // With pages of 100 this makes 205 matches: stepping back crosses two page borders and ends on
    // a short page.
    const int matches = 2 * DocumentFrame::SearchPageSize + 5;
    QList<QVariantList> rows;
    for (int i = 0; i < matches; ++i) {
        rows.append({QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))});
        rows.append({QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'))}); // no match
    }
    InsertRows(*business, kTestHeader, {QStringLiteral("单号")}, rows);
    frame->Open();
    messages.shown.clear();
    // The lower-case text has to find the numbers beginning with a capital K.
    ASSERT_EQ(frame->Search(QStringLiteral("k")), SearchOutcome::Found);
    // The count told is that of all matches, although only the first page has been read.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("共查询业务单据共：%1 单").arg(matches)});
    EXPECT_EQ(frame->header().recordCount(), DocumentFrame::SearchPageSize);
    QStringList visited{frame->number()};
    for (int step = 1; step < matches; ++step) {
        frame->Prior();
        visited << frame->number();
    }
    QStringList expected;
    for (int i = matches - 1; i >= 0; --i)
        expected << QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
    // Comparing the whole walk shows a bill skipped, repeated or out of order where a new page
    // joins the list.
    EXPECT_EQ(visited, expected);
    messages.shown.clear();
    // Stepping twice past the oldest bill stays on K0000 and expects the message just once.
    frame->Prior();
    frame->Prior();
    EXPECT_EQ(frame->number(), QStringLiteral("K0000"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("已经是最上一条记录~!")});
}

TEST_P(DocumentFrameTest, StampsApproveAndSettle)
{
    const QString number = saveNew();
    EXPECT_EQ(frame->auditMarkPicture(), QStringLiteral("wsk.bmp"));
    // The stamp is a toggle that asks before it acts: the first Yes approves the document and the
    // second withdraws the approval.
    messages.answers = {Answer::Yes};
    EXPECT_EQ(frame->AuditStamp(), DocumentGuards::Approval::Approved);
    EXPECT_EQ(frame->auditMarkPicture(), QStringLiteral("ysk.bmp"));
    messages.answers = {Answer::Yes};
    EXPECT_EQ(frame->AuditStamp(), DocumentGuards::Approval::Withdrawn);

    // The data module's quick settlement gets the document as the window shows it.
    struct : QuickSettlement {
        SettleOutcome settle(const SettleRequest &request) override
        {
            requests << request;
            return SettleOutcome::Settled;
        }
        QList<SettleRequest> requests;
    } service;
    dm->setQuickSettlement(&service);
    // Part of the 5.00 is settled and the item is still open, so the stamp must go through and
    // hand over both amounts.
    business->exec(QStringLiteral("update 财_借贷表 set 结算金额=4"));
    EXPECT_TRUE(frame->SettleStamp());
    ASSERT_EQ(service.requests.size(), 1);
    const SettleRequest &request = service.requests[0];
    EXPECT_EQ(request.mode, 4);
    EXPECT_EQ(request.number, number);
    EXPECT_EQ(request.headerTable, kind.posting.headerTable);
    EXPECT_EQ(request.amountColumn, QStringLiteral("贷款"));
    EXPECT_EQ(request.full.toString(), QStringLiteral("5.00"));
    EXPECT_EQ(request.settled.toString(), QStringLiteral("4.00"));
    // A window that settles elsewhere replaces it.
    int settlements = 0;
    // Once the frame has its own callback, the data module's service is passed by: its number of
    // requests stays at 1.
    frame->setQuickSettlement([&](const SettleRequest &) { ++settlements; });
    EXPECT_TRUE(frame->SettleStamp());
    EXPECT_EQ(settlements, 1);
    EXPECT_EQ(service.requests.size(), 1);
    // Marks the item itself as settled. The refusal depends on this mark, as the partly settled
    // item before was let through.
    business->exec(QStringLiteral("update 财_借贷表 set 结算=1"));
    messages.shown.clear();
    EXPECT_FALSE(frame->SettleStamp());
    EXPECT_EQ(messages.shown, QStringList{kind.texts.settled});
    // Without any open item the document is not called settled.
    business->exec(QStringLiteral("delete from 财_借贷表"));
    messages.shown.clear();
    EXPECT_FALSE(frame->SettleStamp());
    EXPECT_EQ(messages.shown, QStringList{NoOpenItemText});
    ASSERT_TRUE(frame->New());
    // The caption is checked this time, and `log` keeps it while `shown` has the texts alone.
    messages.log.clear();
    EXPECT_FALSE(frame->SettleStamp());
    ASSERT_EQ(messages.log.size(), 1);
    EXPECT_EQ(messages.log[0].caption, QStringLiteral("操作提示!"));
    EXPECT_EQ(frame->AuditStamp(), DocumentGuards::Approval::Refused);
    // None of the refused stamps reached the callback.
    EXPECT_EQ(settlements, 1);
}

// Takes the place of a printer and a designer: it counts the calls and produces nothing, so a test
// can tell which way a print request went.
class RecordingOutput : public ReportOutput {
public:
    // Counts the call and reports success in one expression, as the counter is above 0 after the
    // increment.
    bool print(Report &, bool) override { return ++prints > 0; }
    void preview(Report &) override {}
    void design(Report &) override { ++designs; }
    int prints = 0;
    int designs = 0;
};

TEST_P(DocumentFrameTest, PrintingBindsLinesHeaderAndTitle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An empty template is enough, because the test looks at the data and variables bound to the
    // report and not at a layout.
    ASSERT_TRUE(SaveTemplateFile(ReportTemplate{}, folder.filePath(QStringLiteral("测试单.apt"))));
    session.ReportFolder = folder.path() + u'/';
    RecordingOutput output;
    Report report(messages, &output);
    frame->setReport(&report);
    // No document shown: nothing is printed, and the operator is told why.
    messages.shown.clear();
    EXPECT_EQ(frame->Print(0, false), PrintOutcome::NotPrinted);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
    EXPECT_EQ(output.prints, 0);
    saveNew(2);
    EXPECT_EQ(frame->Print(0, false), PrintOutcome::Printed);
    // The lines are bound ahead of the header.
    EXPECT_EQ(report.dataNames(),
              (QStringList{QStringLiteral("测试明细"), QStringLiteral("测试主表")}));
    EXPECT_EQ(report.variable(QStringLiteral("单据标题")).toString(),
              QStringLiteral("测试公司测试进仓单"));
    // The second argument sends the same report to the designer, so the number of prints stays at
    // 1.
    EXPECT_EQ(frame->Print(0, true), PrintOutcome::Designed);
    EXPECT_EQ(output.prints, 1);
    EXPECT_EQ(output.designs, 1);
    // This operator has not been given the right, so the request is refused before it reaches the
    // output.
    login(1001);
    EXPECT_EQ(frame->Print(0, false), PrintOutcome::Denied);
}

// A kind with the settings of the stock documents: found by its warehouse's name, listed in a
// scope of its own in every deployment, the operator kept by number, the same goods and unit
// refused on a second line, another unit priced from a goods column, texts naming the header.
class ScopedHooks : public TestDocumentHooks {
public:
    // A condition on the header table that narrows which documents the window lists and finds.
    QStringList listScope() override { return {QStringLiteral("仓库编号=2")}; }
    // Fills the placeholder from the current header, so "新增{c}成功!" reads "新增7成功!" for customer 7.
    void adaptTexts(DocumentTexts &texts, const Dataset &header) override
    {
        texts.newSuccess.replace(QStringLiteral("{c}"),
                                 header.asString(QStringLiteral("客户编号")));
    }
};

// A window without a goods picker of its own opens the quick goods editor from the goods box's
// button, with the typed text, and takes the goods it hands back.
TEST_P(DocumentFrameTest, WithoutAPickerOfItsOwnTheGoodsButtonOpensTheQuickEditor)
{
    // A copy, so the fixture's own frame keeps its settings. It is declared before `other`, which
    // works on it and has to be destroyed first.
    DocumentDescriptor own = kind;
    own.goodsPickerMode = 0;
    own.quickEditorMode = 11;
    ScopedHooks scoped;
    DocumentFrame other(session, *dm, messages, own, scoped);
    other.setGoodsPicking(&picking);
    other.Open();
    ASSERT_TRUE(other.New());
    // Put straight into the panel, without Enter: the button has to pass on the text as it stands.
    other.entry().goods = QStringLiteral("新品");
    picking.picks.enqueue(PickedGoods{2, QStringLiteral("螺母")});
    other.OpenGoodsPicker();
    EXPECT_EQ(picking.asked, QStringList{QStringLiteral("editor 11 新品")});
    EXPECT_EQ(other.entry().name, QStringLiteral("螺母"));
}

TEST_P(DocumentFrameTest, StockDocumentSettings)
{
    business->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,电话,地址,仓管员,shopid) "
                                  "values (2,'北''s 仓_1','-','-','-',2)"));
    DocumentDescriptor own = kind;
    own.searchBy = SearchBy::Warehouse;
    own.partnerColumn = QStringLiteral("仓库编号");
    own.operatorById = true;
    own.sameGoods = SameGoods::Refused;
    own.texts.sameGoods = QStringLiteral("已有本商品!");
    own.texts.newSuccess = QStringLiteral("新增{c}成功!");
    own.unitPriceGoodsColumn = QStringLiteral("进价");
    own.searchStartsWithMonth = false;
    own.internetEmptyList = false;
    ScopedHooks scoped;
    DocumentFrame other(session, *dm, messages, own, scoped);
    // With the search set to warehouses, Open returns their names. The quote and the underscore in
    // the second are there for the searches at the end.
    EXPECT_EQ(other.Open(), (QStringList{QStringLiteral("总仓"), QStringLiteral("北's 仓_1")}));
    EXPECT_EQ(other.initialSearchText(), QString());

    for (int warehouse : {2, 1}) {
        ASSERT_TRUE(other.New());
        // The header keeps the operator's number here, where the other kind stored the name.
        EXPECT_EQ(other.header().asString(QStringLiteral("开单人员")), QStringLiteral("1000"));
        other.header().setValue(QStringLiteral("客户编号"), 7);
        other.header().setValue(QStringLiteral("仓库编号"), warehouse);
        // The first 个 goes in, the second is refused as the same goods and unit, and 盒 is accepted
        // as another unit, which leaves two lines on each bill.
        for (const char *unit : {"个", "个", "盒"}) {
            other.GoodsTyped(QStringLiteral("LS"));
            other.GoodsEnter(QStringLiteral("LS"));
            ASSERT_TRUE(other.ChooseUnit(QString::fromUtf8(unit)));
            // True on the second pass only: on the first there is no line yet, and on the third
            // the unit differs.
            const bool again = other.lines().recordCount() == 1 && QString::fromUtf8(unit) == u"个";
            EXPECT_EQ(other.AddLine(), !again) << unit;
            if (again) {
                EXPECT_EQ(messages.shown.last(), QStringLiteral("已有本商品!"));
                // The refused entry is cleared from the panel, unlike one with a value out of
                // range.
                EXPECT_EQ(other.entry().goods, QString());
            }
        }
        // 盒 holds 10 at 进价 2.5.
        EXPECT_EQ(other.lines().asMoney(QStringLiteral("商品价格")), Money::fromInt(25));
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(other.Save());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("新增7成功!"));
    }
    session.DeploymentType = QStringLiteral("互联网");
    EXPECT_TRUE(other.Open().isEmpty());
    EXPECT_EQ(other.header().recordCount(), 1); // only the one in its scope
    EXPECT_EQ(other.Search(QStringLiteral("北's 仓_")), SearchOutcome::Found);
    // A bill of this warehouse was saved in the loop, but the scope admits warehouse 2 only, and
    // it holds for searches as well as for the list.
    EXPECT_EQ(other.Search(QStringLiteral("总仓")), SearchOutcome::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFrameTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// If testEngines() gives no engine, GoogleTest would otherwise add a failing test for a suite
// without instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentFrameTest);

} // namespace
