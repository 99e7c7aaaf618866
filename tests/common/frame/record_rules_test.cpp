/*
 * Puts a record window's rules through new, save, cancel, modify, delete, search, print and close
 * against a database, and checks what is left: edit state, last text, table rows and log rows.
 * ContractRules supplies the window's description and hooks, while the session, data module and
 * recorded messages come from the fixture. Most tests first call reach(), which stores the needed
 * row, opens the list, brings the rules into a starting state and then empties the recorded
 * messages. StateMachine follows with act() for a single operation and compares the outcome with
 * its table.
 */
#include "common/frame/record_rules.h"
#include "common/routines/standard_messages.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/read_outage.h"

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

// A record window over the contracts table: one required field, completed rows refused at
// delete, numbers "8…".
class ContractRules : public RecordRules {
public:
    // The one check pairs a predicate that is true for a bad row with the text shown and the
    // column concerned. A new record whose 公司 is blank therefore stays in the New state when
    // saved.
    ContractRules(Session &session, DataModule &dm, Messages &messages)
        : RecordRules(session, dm, messages,
                      {QStringLiteral("互联项目"),
                       QStringLiteral("单号"),
                       QStringLiteral("单号"),
                       QStringLiteral("8"),
                       QStringLiteral("输入日期"),
                       QStringLiteral("合同"),
                       QStringLiteral("合同管理"),
                       {{[](const Dataset &row) { return IsBlank(row, QStringLiteral("公司")); },
                         QStringLiteral("客户名称不能为空,请重新输入!"), QStringLiteral("公司")}},
                       {{QStringLiteral("资料"), QStringLiteral("商务项目客户数据"),
                         QStringLiteral("商务工程资料")}}})
    {
    }

protected:
    // Opening lists only the rows of the session's branch. A row of another branch has to be
    // brought in by Search(), as reach() does for OtherBranchRow.
    RecordQuery openingQuery() const override
    {
        return {QStringLiteral("select * from 互联项目 where shopid=:b"),
                {{QStringLiteral("b"), m_session.CurrentBranchId}},
                {QStringLiteral("单号")},
                {QStringLiteral("单号")}};
    }
    // A text refuses the delete and is shown to the operator, while nullopt lets it go on to the
    // question. A row with 完成 = 1 is refused, one with 0 is asked about.
    std::optional<QString> deleteRefusal() const override
    {
        return list().asInt(QStringLiteral("完成")) != 0
                   ? std::optional<QString>(QStringLiteral("本单已完成,不能删除!"))
                   : std::nullopt;
    }
};

// NewFilled and NewBlank differ only in 公司, which decides whether Save() gets past the check to
// its question.
enum class Start { Empty, OwnRow, OtherBranchRow, CompletedRow, NewFilled, NewBlank, Modifying };
enum class Action { New, Save, Cancel, Modify, Delete, Search };

struct Case {
    const char *name;
    Start start;
    Action action;
    QList<Answer> answers; // the guard: the operator's answers
    // The state expected after the action, not the one it starts from.
    EditState state;
    const char *message; // the last text shown or asked; "" none
    int records;         // rows of the table afterwards
    int logRows;         // rows of the operation log afterwards
};

class RecordRulesTest : public ServiceRecordFixture {
protected:
    // The base set-up has to run first, because dm is dereferenced to build the rules.
    void SetUp() override
    {
        ServiceRecordFixture::SetUp();
        rules = std::make_unique<ContractRules>(session, *dm, messages);
    }
    // The number is fixed, and the question expected when a modified row is saved ends with it. A
    // test can add only one such row to an emptied table if numbers are to stay distinct.
    void addRow(int branch, int completed)
    {
        business->exec(QStringLiteral("insert into 互联项目(单号,公司,shopid,完成) "
                                      "values ('801202406100001','甲',:b,:c)"),
                       {{QStringLiteral("b"), branch}, {QStringLiteral("c"), completed}});
    }
    // Must stay void: ASSERT_TRUE leaves the function with a plain return.
    void reach(Start start)
    {
        switch (start) {
        case Start::Empty:
            break;
        case Start::OwnRow:
            addRow(1, 0);
            break;
        case Start::OtherBranchRow:
            addRow(2, 0);
            break;
        case Start::CompletedRow:
            addRow(1, 1);
            break;
        case Start::NewFilled:
        case Start::NewBlank:
        case Start::Modifying:
            break;
        }
        // The row has to be stored before Open() reads the list, since Modify() is refused on an
        // empty list.
        if (start == Start::Modifying)
            addRow(1, 0);
        rules->Open();
        if (start == Start::OtherBranchRow) // every branch's rows listed, as a search may
            rules->Search({QStringLiteral("select * from 互联项目")});
        // New() has to succeed before 公司 is set, so that the value goes into the new record.
        if (start == Start::NewFilled || start == Start::NewBlank) {
            ASSERT_TRUE(rules->New());
            if (start == Start::NewFilled)
                rules->list().setValue(QStringLiteral("公司"), QStringLiteral("乙公司"));
        }
        if (start == Start::Modifying)
            ASSERT_TRUE(rules->Modify());
        // Texts recorded on the way to the starting state would otherwise count as the last
        // message of the action under test.
        messages.shown.clear();
        messages.asked.clear();
        messages.log.clear();
    }
    // Return values are dropped on purpose of the table: a case is judged by state, last message
    // and row counts alone.
    void act(Action action)
    {
        QString focus;
        switch (action) {
        case Action::New:
            rules->New();
            break;
        case Action::Save:
            rules->Save(focus);
            break;
        case Action::Cancel:
            rules->Cancel();
            break;
        case Action::Modify:
            rules->Modify();
            break;
        case Action::Delete:
            rules->Delete();
            break;
        case Action::Search:
            rules->Search({QStringLiteral("select * from 互联项目")});
            break;
        }
    }
    // The table name is joined into the statement because SQL parameters can stand for values but
    // not for names.
    int count(const char *table)
    {
        return business->scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(table))
            .toInt();
    }

    std::unique_ptr<ContractRules> rules;
};

TEST_P(RecordRulesTest, StateMachine)
{
    // The expected text is produced by the routine itself on a separate recorder, so the fixture's
    // messages stay untouched. The string must outlive the cases, which keep only its c_str()
    // pointer.
    RecordedMessages standard;
    MsgInProgress(standard);
    const std::string inProgress = standard.shown.value(0).toStdString();
    const char *branch = "当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！";
    const char *deleteQuestion = "数据被删除后将不能恢复,你是否确实删除该记录!";
    // Some outcomes are easy to break. New and Delete during an edit do nothing and say nothing,
    // whereas Search during an edit shows the in-progress text. Modify on an empty list gives the
    // same text as on another branch's row. Answering No to a save keeps the record in New. A
    // confirmed save adds one log row, a confirmed delete adds none to 操作流程.
    const QList<Case> cases = {
        {"new", Start::Empty, Action::New, {}, EditState::New, "", 0, 0},
        {"save refused by a check",
         Start::NewBlank,
         Action::Save,
         {},
         EditState::New,
         "客户名称不能为空,请重新输入!",
         0,
         0},
        {"save answered No",
         Start::NewFilled,
         Action::Save,
         {Answer::No},
         EditState::New,
         "是否新增合同-801202406111001",
         0,
         0},
        {"save answered Yes",
         Start::NewFilled,
         Action::Save,
         {Answer::Yes},
         EditState::Browse,
         "是否新增合同-801202406111001",
         1,
         1},
        {"cancel a new record", Start::NewFilled, Action::Cancel, {}, EditState::Browse, "", 0, 0},
        {"search while editing",
         Start::NewFilled,
         Action::Search,
         {},
         EditState::New,
         inProgress.c_str(),
         0,
         0},
        {"new while editing", Start::NewFilled, Action::New, {}, EditState::New, "", 0, 0},
        {"modify own row", Start::OwnRow, Action::Modify, {}, EditState::Modify, "", 1, 0},
        {"modify another branch's row",
         Start::OtherBranchRow,
         Action::Modify,
         {},
         EditState::Browse,
         branch,
         1,
         0},
        {"modify on an empty list",
         Start::Empty,
         Action::Modify,
         {},
         EditState::Browse,
         branch,
         0,
         0},
        {"save a modified row",
         Start::Modifying,
         Action::Save,
         {Answer::Yes},
         EditState::Browse,
         "是否修改合同-801202406100001",
         1,
         1},
        {"delete another branch's row",
         Start::OtherBranchRow,
         Action::Delete,
         {},
         EditState::Browse,
         branch,
         1,
         0},
        {"delete refused by the window",
         Start::CompletedRow,
         Action::Delete,
         {},
         EditState::Browse,
         "本单已完成,不能删除!",
         1,
         0},
        {"delete answered No",
         Start::OwnRow,
         Action::Delete,
         {Answer::No},
         EditState::Browse,
         deleteQuestion,
         1,
         0},
        {"delete answered Yes",
         Start::OwnRow,
         Action::Delete,
         {Answer::Yes},
         EditState::Browse,
         deleteQuestion,
         0,
         0},
        {"delete while editing", Start::Modifying, Action::Delete, {}, EditState::Modify, "", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so what an earlier one left must go. Both cases that
        // answer the question for a new record expect the number 801202406111001, which is why
        // 编号计数 is emptied along with the records and the log.
        business->exec(QStringLiteral("delete from 互联项目"));
        business->exec(QStringLiteral("delete from 操作流程"));
        business->exec(QStringLiteral("delete from 编号计数"));
        // An earlier case may have ended in New or Modify, so each one gets fresh rules.
        rules = std::make_unique<ContractRules>(session, *dm, messages);
        reach(c.start);
        messages.answers = c.answers;
        act(c.action);
        EXPECT_EQ(rules->editState(), c.state);
        // An empty log counts as the empty text, which is how a silent action is expected in the
        // table.
        EXPECT_EQ(messages.log.isEmpty() ? QString() : messages.log.last().text,
                  QString::fromUtf8(c.message));
        EXPECT_EQ(count("互联项目"), c.records);
        EXPECT_EQ(count("操作流程"), c.logRows);
    }
}

// The number settled during the save must reach both the list and the log text. New() proposes
// 801202406111001, the inserted row takes it, and the save ends with 801202406111002 in both
// places.
TEST_P(RecordRulesTest, SavedLogRowCarriesTheConfirmedNumber)
{
    reach(Start::NewFilled);
    // Another machine saves the proposed number meanwhile: the save takes the next one.
    business->exec(QStringLiteral("insert into 互联项目(单号,公司,shopid) "
                                  "values ('801202406111001','丙',1)"));
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    EXPECT_EQ(rules->list().asString(QStringLiteral("单号")), QStringLiteral("801202406111002"));
    EXPECT_EQ(business->scalar(QStringLiteral("select 操作流程 from 操作流程")).toString(),
              QStringLiteral("新增合同-801202406111002"));
}

// While browsing, the window may close and Clear() returns false. After Modify() closing is
// refused with a text ending in the window's title, and Clear() works.
TEST_P(RecordRulesTest, ClosingAndClearingFollowTheState)
{
    reach(Start::OwnRow);
    EXPECT_TRUE(rules->closingRefusal().isEmpty());
    EXPECT_FALSE(rules->Clear({QStringLiteral("完成")}));
    ASSERT_TRUE(rules->Modify());
    EXPECT_EQ(rules->closingRefusal(), QStringLiteral("业务正在进行,请先保存或取消-合同管理!"));
    // Set to 1 first, so that the 0 read afterwards can only come from Clear().
    rules->list().setValue(QStringLiteral("完成"), 1);
    EXPECT_TRUE(rules->Clear({QStringLiteral("完成")}));
    EXPECT_EQ(rules->list().asInt(QStringLiteral("完成")), 0);
}

TEST_P(RecordRulesTest, PrintBindsEveryRowOfTheList)
{
    // Pads i to 14 digits after the 8, so i = 7 gives 800000000000007, as long as the other
    // numbers here.
    for (int i = 0; i < 120; ++i)
        business->exec(QStringLiteral("insert into 互联项目(单号,公司,shopid) values (:n,'甲',1)"),
                       {{QStringLiteral("n"), QStringLiteral("8%1").arg(i, 14, 10, QChar(u'0'))}});
    rules->Open();
    const PrintJob job = rules->printJob(0);
    ASSERT_EQ(job.data.size(), 1);
    EXPECT_EQ(job.data.first().name, QStringLiteral("商务工程资料"));
    // Counted after printJob(), so it shows that the whole list of 120 rows is loaded and not just
    // a first page.
    EXPECT_EQ(rules->list().recordCount(), 120);
}

// A list read again while the server is away (a search; the list read page by page as at
// opening) keeps the rows it showed, and the window takes 新增 and reads again once it is back.
TEST_P(RecordRulesTest, AListReadAgainWhileTheServerIsAwayKeepsItsRows)
{
    reach(Start::OwnRow);
    // std::function gives the two lambdas one type, so a single loop can run both ways of reading.
    const std::pair<const char *, std::function<void()>> readsAgain[] = {
        {"search", [&] { rules->Search({QStringLiteral("select * from 互联项目")}); }},
        {"opening list", [&] { rules->Open(); }}};
    for (const auto &[name, readAgain] : readsAgain) {
        SCOPED_TRACE(name);
        // Reads of the table fail from here until the call with false below.
        breakReads(*business, QStringLiteral("互联项目"));
        EXPECT_THROW(readAgain(), DbError);
        EXPECT_EQ(rules->list().recordCount(), 1);
        EXPECT_EQ(rules->list().asString(QStringLiteral("单号")),
                  QStringLiteral("801202406100001"));
        breakReads(*business, QStringLiteral("互联项目"), false);
        // Shows that the failed read left the rules able to start an edit. Cancel() must come
        // before reading again, because a search is refused during an edit.
        ASSERT_TRUE(rules->New());
        rules->Cancel();
        readAgain();
        EXPECT_EQ(rules->list().recordCount(), 1);
    }
    // The failure reaches the caller as DbError only, with no text shown by the rules.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordRulesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Without this, GoogleTest reports a failure when testEngines() returns no engine.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordRulesTest);

} // namespace
