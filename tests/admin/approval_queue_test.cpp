/*
 * Runs the approval queue over three stored documents and checks its lists, filters, ticks and the
 * opening of a document. Ticks change queue->rows at once but reach the table 财_审核 only through
 * Send(), so the tests read the rows for what is pending and stored() for what was written. Rows
 * are addressed by their position in the current list, which makes the newest-first order matter
 * in almost every test.
 */
#include "admin/approval_queue.h"
#include "common/frame/open_by_number.h"
#include "tests/admin/admin_fixture.h"

namespace {

// The document windows as the queue reaches them: records what it was asked to open.
struct FakeDocumentWindows : DocumentWindows {
    EditState editState(const QString &) override { return EditState::Browse; }
    Dataset *raise(const QString &) override { return &header; }
    // Mode and number are joined into one string such as "4:S01202403011001", so one comparison
    // checks both.
    void showReceipts(int mode, const QString &number) override
    {
        receipts << QStringLiteral("%1:%2").arg(mode).arg(number);
    }
    Dataset header;
    QStringList receipts;
};

class ApprovalQueueTest : public AdminTest {
protected:
    void SetUp() override
    {
        // The base fixture has to come first, because addOperator() and addRow() need its
        // database.
        AdminTest::SetUp();
        clerk = addOperator(QStringLiteral("店员"), 2);
        // Oldest first: S1 head office, S2 branch 2 (approved), S3 branch 2 with a quote.
        addRow(QStringLiteral("S01202403011001"), QDate(2024, 3, 1), 1, 0, 90502);
        addRow(QStringLiteral("S01202403021001"), QDate(2024, 3, 2), 2, 1, 90502);
        // The quote in the number would break any statement that pasted it in as text.
        addRow(QStringLiteral("S0120240303'001"), QDate(2024, 3, 3), 2, 0, 90105);
        queue = std::make_unique<ApprovalQueue>(session, *dm, messages);
    }
    // The branch decides the author: the clerk for branch 2, operator 1000 otherwise. An approved
    // row also gets 1000 as its approver, an open one 0.
    void addRow(const QString &number, const QDate &date, int shop, int approved, int code)
    {
        db->exec(
            QStringLiteral("insert into 财_审核(单号,业务编号,业务时间,操作员,shopid,审核,审核人) "
                           "values (:n,:c,:d,:o,:s,:a,:r)"),
            {{"n", number},
             {"c", code},
             {"d", date},
             {"o", shop == 2 ? clerk : 1000},
             {"s", shop},
             {"a", approved},
             {"r", approved ? 1000 : 0}});
    }
    QStringList numbers()
    {
        QStringList listed;
        for (const QueueRow &row : queue->rows)
            listed << row.number;
        return listed;
    }
    int stored(const QString &number)
    {
        return count(QStringLiteral("select 审核 from 财_审核 where 单号=:n"), {{"n", number}});
    }
    std::unique_ptr<ApprovalQueue> queue;
    int clerk = 0;
};

TEST_P(ApprovalQueueTest, TheOpeningListIsTheOpenRowsOfTheBranchNewestFirst)
{
    // With all branches visible, S2 is missing because it is approved, which leaves S3 before S1.
    // Once the session is limited to branch 1, S3 of branch 2 drops out too.
    queue->Open();
    EXPECT_EQ(numbers(),
              (QStringList{QStringLiteral("S0120240303'001"), QStringLiteral("S01202403011001")}));
    session.AllBranchesFlag = 0;
    session.CurrentBranchId = 1;
    queue->Open();
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("S01202403011001")});
}

TEST_P(ApprovalQueueTest, TicksAreWrittenTogetherOnlyAfterYesWithOneLogRow)
{
    // Lists S3, S2 and S1 at positions 0, 1 and 2. The size is asserted because the lines below
    // index into the rows.
    queue->Query(ApprovalQueue::State::All, ApprovalQueue::Field::Number, {}, false, {}, {});
    ASSERT_EQ(queue->rows.size(), 3);
    queue->TickAll();
    queue->Tick(1, false); // S2, approved until now
    EXPECT_EQ(queue->rows[0].approver, 1000);
    EXPECT_EQ(queue->rows[1].approver, 0);

    // A No writes neither approvals nor a log row, and the ticks stay pending: the next Send()
    // stores them without their being set again.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(queue->Send());
    EXPECT_EQ(stored(QStringLiteral("S01202403011001")), 0);
    EXPECT_EQ(logRows(QStringLiteral("审核单据")), 0);

    EXPECT_TRUE(queue->Send());
    // S1 and S3 go from 0 to 1 and S2 from 1 to 0, all covered by a single log row.
    EXPECT_EQ(stored(QStringLiteral("S01202403011001")), 1);
    EXPECT_EQ(stored(QStringLiteral("S0120240303'001")), 1);
    EXPECT_EQ(stored(QStringLiteral("S01202403021001")), 0);
    EXPECT_EQ(logRows(QStringLiteral("审核单据")), 1);
    EXPECT_EQ(queue->rows[0].approverName, QStringLiteral("系统管理员")); // read again
    // The withdrawn document may be changed again.
    EXPECT_FALSE(dm->Guards().AuditGuard(messages, QStringLiteral("S01202403021001")));
    EXPECT_TRUE(dm->Guards().AuditGuard(messages, QStringLiteral("S01202403011001")));

    // A new window (the old one closed) starts from what is stored: unsent ticks are gone.
    ApprovalQueue fresh(session, *dm, messages);
    fresh.Open();
    fresh.TickAll();
    // S2 is the one document still open in the table. The new queue ticked it but sent nothing, so
    // the stored 0 remains.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_审核 where 审核=0")), 1);
}

TEST_P(ApprovalQueueTest, FiltersFindWhatTheySay)
{
    using State = ApprovalQueue::State;
    using Field = ApprovalQueue::Field;
    // Expected numbers are in list order, newest first. The search for 收款 among open rows yields
    // S1 alone, as S2 has the same business code but is approved. A lone "%" finds nothing, so it
    // is taken as a literal character and not as a wildcard. The last case uses March 2 as both
    // start and end, so both limits are inclusive.
    const struct {
        State state;
        Field field;
        QString text;
        bool dates;
        QStringList found;
    } cases[] = {
        {State::Approved, Field::Number, {}, false, {QStringLiteral("S01202403021001")}},
        {State::All,
         Field::Number,
         QStringLiteral("3'0"),
         false,
         {QStringLiteral("S0120240303'001")}},
        {State::All,
         Field::Author,
         QStringLiteral("店员"),
         false,
         {QStringLiteral("S0120240303'001"), QStringLiteral("S01202403021001")}},
        {State::Open,
         Field::Subject,
         QStringLiteral("收款"),
         false,
         {QStringLiteral("S01202403011001")}},
        {State::All, Field::Number, QStringLiteral("%"), false, {}},
        {State::All, Field::Number, {}, true, {QStringLiteral("S01202403021001")}},
    };
    // The same dates are passed each time but count only when c.dates is set; otherwise the cases
    // could not find rows of March 1 and 3.
    for (const auto &c : cases) {
        EXPECT_TRUE(
            queue->Query(c.state, c.field, c.text, c.dates, QDate(2024, 3, 2), QDate(2024, 3, 2)));
        EXPECT_EQ(numbers(), c.found) << c.text.toStdString();
    }
    // A start after the end is refused with a message, and Query() returns false.
    EXPECT_FALSE(
        queue->Query(State::All, Field::Number, {}, true, QDate(2024, 3, 3), QDate(2024, 3, 2)));
    EXPECT_EQ(messages.log.last().text, QStringLiteral("开始日期不能大于结束日期,请重新输入!"));
}

TEST_P(ApprovalQueueTest, EmptyListAndDoubleClick)
{
    queue->Query(ApprovalQueue::State::All, ApprovalQueue::Field::Number, QStringLiteral("none"),
                 false, {}, {});
    EXPECT_FALSE(queue->Send());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("没有数据可操作，操作取消！"));

    queue->Open();
    FakeDocumentWindows windows;
    // Positions start at 0, so 1 is S1, behind S3. Its business code 90502 leads to the receipts
    // window in mode 4.
    queue->OpenDocument(1, windows);
    EXPECT_EQ(windows.receipts, QStringList{QStringLiteral("4:S01202403011001")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ApprovalQueueTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
