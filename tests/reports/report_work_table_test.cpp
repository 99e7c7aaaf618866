#include "reports/member_parts.h"
#include "schema/schema_builder.h"
#include "tests/reports/report_fixture.h"

#include "core/data/transaction.h"

#include <QTemporaryDir>

namespace {

// Set while a run's fill is to fail.
bool failingFill = false;

// A member filled into the combined list's work table with the flow rows of its range.
ReportMember WorkTableMember()
{
    ReportMember m;
    m.windowClass = QStringLiteral("TestRun");
    m.dates = ReportDates::Always;
    m.queryAtOpen = false;
    m.columns = {column("业务单号"),
                 column("数量", "", ReportFooter::Sum, "0.##", kReportQuantity)};
    ReportWorkTable work;
    work.table = QStringLiteral("退货销售明细");
    work.columns = {QStringLiteral("业务单号"), QStringLiteral("数量")};
    work.fill = [](ReportRequest &r) {
        ReportQuery fill;
        fill.select =
            QStringLiteral("select m.单号 as 业务单号,m.进数量 as 数量 from 商品流通表 m "
                           "where %1")
                .arg(failingFill ? QStringLiteral("m.no_such_column=1") : QStringLiteral("1=1")) +
            r.dates(QStringLiteral("m.日期"), true);
        fill.params = r.params;
        return fill;
    };
    m.workTable = work;
    m.statement = [](ReportRequest &r) {
        ReportQuery query;
        query.select =
            QStringLiteral("select k.自动编号,k.业务单号,k.数量 from 退货销售明细 k where 1=1") +
            r.equals(QStringLiteral("k.运行号"), r.run);
        query.params = r.params;
        query.order = {QStringLiteral("自动编号")};
        return query;
    };
    return m;
}

int workRows(Database &db)
{
    return db.scalar(QStringLiteral("select count(*) from 退货销售明细")).toInt();
}

class ReportWorkTableTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        move("A1", QDateTime(QDate(2024, 6, 10), QTime(9, 0)), 1, 1, 2, 0, 2);
        move("B1", QDateTime(QDate(2024, 6, 11), QTime(23, 59, 59)), 3, 1, 3, 0, 1);
    }
    std::unique_ptr<ReportFrame> run(QDate from, QDate to)
    {
        auto frame = open(member);
        frame->filter.from = from;
        frame->filter.to = to;
        EXPECT_TRUE(frame->Query());
        return frame;
    }
    void TearDown() override { failingFill = false; }
    // A file (SQLite) or database of its own that several connections open, with 螺丝 received
    // as A1 on 10 June and B1 on 11 June.
    DatabasePtr sharedSet()
    {
        EXPECT_TRUE(folder.isValid());
        DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
        SchemaBuilder::createAccountSet(*shared);
        shared->exec(QStringLiteral("insert into 商品资料(商品编号,品名) values (1,'螺丝')"));
        for (const auto &[number, day] : {std::pair{"A1", 10}, std::pair{"B1", 11}})
            PostingService(*shared).addMovements(QString::fromLatin1(number),
                                                 QDateTime(QDate(2024, 6, day), QTime(9, 0)),
                                                 {{1, 1, Money::fromInt(day - 8), Money(),
                                                   Money::fromInt(1), QStringLiteral("采购进仓")}});
        return shared;
    }

    const ReportMember member = WorkTableMember();
    QTemporaryDir folder;
};

TEST_P(ReportWorkTableTest, EachWindowReadsItsOwnRunUntilItRunsAgainOrCloses)
{
    auto first = run(QDate(2024, 6, 10), QDate(2024, 6, 11));
    auto second = run(QDate(2024, 6, 11), QDate(2024, 6, 11));
    EXPECT_EQ(values(*first, "业务单号"), (QStringList{"A1", "B1"}));
    EXPECT_EQ(values(*second, "业务单号"), QStringList{"B1"});
    EXPECT_EQ(first->footerText(QStringLiteral("数量")), QStringLiteral("5"));
    EXPECT_EQ(workRows(*business), 3);
    // A run replaces the window's previous one and leaves the other window's.
    ASSERT_TRUE(first->Query());
    EXPECT_EQ(workRows(*business), 3);
    EXPECT_EQ(values(*second, "业务单号"), QStringList{"B1"});
    first.reset();
    EXPECT_EQ(workRows(*business), 1);
    second.reset();
    EXPECT_EQ(workRows(*business), 0);
}

TEST_P(ReportWorkTableTest, AFailingRunLeavesNoRowsAndTheGridKeepsThePreviousRun)
{
    auto frame = run(QDate(2024, 6, 10), QDate(2024, 6, 11));
    failingFill = true;
    EXPECT_ANY_THROW(frame->Query());
    EXPECT_EQ(workRows(*business), 2);
    EXPECT_EQ(values(*frame, "业务单号"), (QStringList{"A1", "B1"}));
}

// Rows of runs that never ended, left in the shared table by a program that stopped. A SQLite
// connection's runs are in its own table and go with it.
TEST_P(ReportWorkTableTest, ALaterRunRemovesRowsADayOld)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "SQLite runs are the connection's own";
    auto frame = run(QDate(2024, 6, 10), QDate(2024, 6, 10));
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[key, at] :
         {std::pair{"crashed", now.addDays(-2)}, std::pair{"running", now.addSecs(-3600)}})
        business->exec(
            QStringLiteral("insert into 退货销售明细(运行号,运行时间,业务单号) values "
                           "(:a,:b,'X')"),
            {{QStringLiteral("a"), QString::fromLatin1(key)}, {QStringLiteral("b"), at}});
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 退货销售明细 where "
                                          "运行号 in ('crashed','running')"))
                  .toInt(),
              1);
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 退货销售明细 where "
                                          "运行号='running'"))
                  .toInt(),
              1);
}

// Two operators on two connections of one account set, their runs interleaved. On SQLite each
// connection's runs are in its own table; on PostgreSQL in the shared one.
TEST_P(ReportWorkTableTest, TwoConnectionsEachSeeTheirOwnRun)
{
    DatabasePtr shared = sharedSet();
    DataModule one(session, Database::open(shared->target()), openEmptyDatabase(Engine::SQLite));
    DataModule two(session, Database::open(shared->target()), openEmptyDatabase(Engine::SQLite));
    ReportFrame first(session, one, messages, member), second(session, two, messages, member);
    for (ReportFrame *frame : {&first, &second})
        frame->Open();
    first.filter.from = first.filter.to = QDate(2024, 6, 10);
    second.filter.from = QDate(2024, 6, 10);
    second.filter.to = QDate(2024, 6, 11);
    ASSERT_TRUE(first.Query());
    ASSERT_TRUE(second.Query());
    ASSERT_TRUE(first.Query());
    EXPECT_EQ(values(first, "业务单号"), QStringList{"A1"});
    EXPECT_EQ(values(second, "业务单号"), (QStringList{"A1", "B1"}));
    const bool ownTables = GetParam() == Engine::SQLite;
    EXPECT_EQ(workRows(*one.Connection1()), ownTables ? 1 : 3);
    EXPECT_EQ(workRows(*two.Connection1()), ownTables ? 2 : 3);
}

// A sale on another connection holds the writer's lock (SQLite's one per file) while the window
// runs 查询 twice and closes: its runs fill, read and go without waiting for the sale, and show
// what was committed.
TEST_P(ReportWorkTableTest, ARunNeedsNoWriteLockOnTheAccountSet)
{
    DatabasePtr shared = sharedSet();
    DataModule window(session, Database::open(shared->target()), openEmptyDatabase(Engine::SQLite));
    auto frame = std::make_unique<ReportFrame>(session, window, messages, member);
    frame->Open();
    frame->filter.from = QDate(2024, 6, 10);
    frame->filter.to = QDate(2024, 6, 11);
    Transaction sale(*shared);
    PostingService(*shared).addMovements(
        QStringLiteral("C1"), QDateTime(QDate(2024, 6, 11), QTime(10, 0)),
        {{1, 1, Money::fromInt(1), Money(), Money::fromInt(1), QStringLiteral("采购进仓")}});
    ASSERT_TRUE(frame->Query());
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(values(*frame, "业务单号"), (QStringList{"A1", "B1"}));
    EXPECT_EQ(frame->footerText(QStringLiteral("数量")), QStringLiteral("5"));
    frame.reset();
    EXPECT_EQ(workRows(*window.Connection1()), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportWorkTableTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
