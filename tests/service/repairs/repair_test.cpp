/*
 * Follows a repair job in Zorvik_返修管理 from its defaults through checks, saving and completion to
 * deletion, search and receipt, on each engine. Nobody sets 完成 by hand: Save derives it from the
 * days sent, returned and collected, and Delete and the searches then depend on it. Most tests
 * begin with a valid unsaved job and change the few fields that matter. Stored results are read
 * back with SQL, so they do not rest on what the list shows.
 */
#include "common/routines/numbering.h"
#include "service/repairs/repair_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"
#include "tests/support/while_another_holds_it.h"

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

class RepairTest : public ServiceRecordFixture {
protected:
    // The employees must be in the table before Q_Employee is opened, or the open set would lack
    // them. The receipt needs the name that belongs to number 11.
    void SetUp() override
    {
        ServiceRecordFixture::SetUp();
        addBranchEmployees();
        dm->EnsureOpen(dm->Q_Employee);
        rules = std::make_unique<RepairRules>(session, *dm, messages);
        rules->Open();
    }
    // A new job that passes every check.
    void enterValid()
    {
        // New already supplies the number, the day, the quantity and the branch, so only the
        // remaining required fields are set below.
        ASSERT_TRUE(rules->New());
        Dataset &row = rules->list();
        row.setValue(QStringLiteral("接修人员"), 11);
        row.setValue(QStringLiteral("顾客名称"), QStringLiteral("甲公司"));
        row.setValue(QStringLiteral("联系人"), QStringLiteral("王"));
        row.setValue(QStringLiteral("电话"), QStringLiteral("138"));
        row.setValue(QStringLiteral("保修品名"), QStringLiteral("显示器"));
        row.setValue(QStringLiteral("保修原因"), QStringLiteral("花屏"));
    }
    QStringList rows(const QString &sql) { return QueryRows(*business, sql); }

    std::unique_ptr<RepairRules> rules;
};

TEST_P(RepairTest, ANewJobStartsWithItsDefaults)
{
    ASSERT_TRUE(rules->New());
    const Dataset &row = rules->list();
    // Built like the contract number, with the day in the middle: 101, then 20240611, then 1001.
    EXPECT_EQ(row.asString(QStringLiteral("单号")), QStringLiteral("101202406111001"));
    EXPECT_EQ(row.asInt(QStringLiteral("数量")), 1);
    EXPECT_EQ(row.value(QStringLiteral("返修日期")).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(row.asInt(QStringLiteral("shopid")), 1);
}

TEST_P(RepairTest, ChecksRunInOrder)
{
    const QDate day(2024, 6, 1);
    struct Case {
        QList<QPair<const char *, QVariant>> set;
        const char *message; // "" passes
    };
    // Cases with two faults prove the order: the message must belong to the earlier check. Without
    // day and customer, the day is reported; with both dates set and neither employee, sending
    // back comes before collecting. A day needs its employee, 送修员工 or 经手人, but an employee without
    // a day is accepted.
    const QList<Case> cases = {
        {{}, ""},
        {{{"返修日期", QVariant(QMetaType(QMetaType::QDate))}, {"顾客名称", QString()}},
         "接修日期不能为空,请重新输入!"},
        {{{"接修人员", 0}, {"联系人", QString()}}, "接修人员不能为空,请重新输入!"},
        {{{"顾客名称", QString()}}, "顾客名称不能为空,请重新输入!"},
        {{{"联系人", QString()}}, "联系人名字不能为空,请重新输入!"},
        {{{"电话", QString()}}, "联系电话不能为空,请重新输入!"},
        {{{"保修品名", QString()}}, "返修产品不能为空,请重新输入!"},
        {{{"数量", 0}, {"保修原因", QString()}}, "返修数量不能为空,请重新输入!"},
        {{{"保修原因", QString()}}, "返修原因不能为空,请重新输入!"},
        {{{"送修日期", day}, {"取回日期", day}}, "送回返修须选择取回送回返修员工!"},
        {{{"送修员工", 12}}, ""}, // a sender without a day passes
        {{{"取回日期", day}}, "客户取回须选择取回操作员工!"},
        {{{"取回日期", day}, {"经手人", 12}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        enterValid();
        for (const auto &[field, value] : c.set)
            rules->list().setValue(QString::fromUtf8(field), value);
        // FirstRefusal returns null for a row that passes, which is turned into the empty message
        // of the passing cases.
        const RecordCheck *refused = FirstRefusal(RepairChecks(), rules->list());
        EXPECT_EQ(refused ? refused->message : QString(), QString::fromUtf8(c.message));
        rules->Cancel();
    }
}

TEST_P(RepairTest, CompletedExactlyWhenSentBackAndCollected)
{
    const QDate day(2024, 6, 5);
    // The three low bits stand for the days: 1 sent, 2 returned, 4 collected. The loop thus covers
    // each combination. Round 5, for example, is sent and collected but not returned, and must
    // stay open; only 7 is complete.
    for (int dates = 0; dates < 8; ++dates) {
        SCOPED_TRACE(dates);
        enterValid();
        Dataset &row = rules->list();
        // Both employees are set in each round, because a day without its employee would be
        // refused before 完成 is worked out.
        row.setValue(QStringLiteral("送修员工"), 12);
        row.setValue(QStringLiteral("经手人"), 12);
        const auto date = [&](int bit) {
            return dates & bit ? QVariant(day) : QVariant(QMetaType(QMetaType::QDate));
        };
        row.setValue(QStringLiteral("送修日期"), date(1));
        row.setValue(QStringLiteral("返回日期"), date(2));
        row.setValue(QStringLiteral("取回日期"), date(4));
        QString focus;
        ASSERT_TRUE(rules->Save(focus)) << focus.toStdString();
        // Each round adds another job, so the flag is looked up by the number of the job just
        // saved.
        EXPECT_EQ(business
                      ->scalar(QStringLiteral("select 完成 from Zorvik_返修管理 where 单号=:n"),
                               {{QStringLiteral("n"), row.asString(QStringLiteral("单号"))}})
                      .toInt(),
                  dates == 7 ? 1 : 0);
    }
    // Eight distinct numbers show that no round overwrote an earlier job or reused its number.
    EXPECT_EQ(rows(QStringLiteral("select count(distinct 单号) from Zorvik_返修管理")),
              QStringList{"8"});
}

TEST_P(RepairTest, ACompletedJobIsNeverDeleted)
{
    enterValid();
    const QDate day(2024, 6, 5);
    // All three days make the job complete on saving, which is what blocks the deletion below.
    for (const char *field : {"送修日期", "返回日期", "取回日期"})
        rules->list().setValue(QString::fromUtf8(field), day);
    rules->list().setValue(QStringLiteral("送修员工"), 12);
    rules->list().setValue(QStringLiteral("经手人"), 12);
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    EXPECT_FALSE(rules->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已完成整个返修过程,不能删除!"));
    // Reopened by clearing the day it came back, it can be deleted.
    ASSERT_TRUE(rules->Modify());
    rules->list().setValue(QStringLiteral("返回日期"), QVariant(QMetaType(QMetaType::QDate)));
    // Saving works out 完成 again. With 返回日期 empty the job is open, so Delete gets past its refusal
    // and goes ahead on the queued Yes.
    ASSERT_TRUE(rules->Save(focus));
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(rules->Delete());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Zorvik_返修管理")), QStringList{"0"});
}

TEST_P(RepairTest, SaveWritesItsLogRowAndKeepsCharges)
{
    enterValid();
    rules->list().setValue(QStringLiteral("送修收费"), QStringLiteral("12.50"));
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // The question and the log row have the same wording and both carry the job number.
    EXPECT_EQ(messages.asked, QStringList{"是否新增保修单-101202406111001"});
    EXPECT_EQ(rows(QStringLiteral("select 操作流程 from 操作流程")),
              QStringList{"新增保修单-101202406111001"});
    EXPECT_EQ(
        Money::fromSql(business->scalar(QStringLiteral("select 送修收费 from Zorvik_返修管理")))
            .toString(2),
        QStringLiteral("12.50"));
}

TEST_P(RepairTest, ListAndSearchStatements)
{
    const QString branch = QStringLiteral(" and shopid=1 ");
    const QStringList paged{QStringLiteral("返修日期"), QStringLiteral("流水号")};
    struct Case {
        RepairStatus status;
        RepairField field;
        const char *text;
        const char *sql;
        bool pagedList;
    };
    // Without text, All and Completed end in a fixed order and limit of 1000 and have no keys.
    // Open without text, and a search with text, leave both out and are paged by day and 流水号. The
    // text is bound as a parameter, so the quote in 甲'% never appears in the SQL.
    const QList<Case> cases = {
        {RepairStatus::All, RepairField::Customer, "",
         "select * from Zorvik_返修管理 where 顾客名称 like :text escape '\\' and shopid=1  "
         "order by 返修日期 desc, 流水号 desc limit 1000",
         false},
        {RepairStatus::Completed, RepairField::Goods, "",
         "select * from Zorvik_返修管理 where 保修品名 like :text escape '\\' and 完成<>0 and "
         "shopid=1  order by 返修日期 desc, 流水号 desc limit 1000",
         false},
        {RepairStatus::Open, RepairField::Fault, "",
         "select * from Zorvik_返修管理 where 保修原因 like :text escape '\\' and 完成=0 and "
         "shopid=1 ",
         true},
        {RepairStatus::All, RepairField::Customer, "甲'%",
         "select * from Zorvik_返修管理 where 顾客名称 like :text escape '\\' and shopid=1 ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const RecordQuery query = RepairSearchQuery(Dialect(Engine::SQLite), c.status, c.field,
                                                    QString::fromUtf8(c.text), branch);
        EXPECT_EQ(query.sql.toStdString(), c.sql);
        EXPECT_EQ(query.keys, c.pagedList ? paged : QStringList());
        // The direction matters only for paged queries; the others state desc in their own SQL.
        EXPECT_TRUE(query.descending || !c.pagedList);
    }
    EXPECT_EQ(RepairOpeningQuery(branch).sql,
              QStringLiteral("select * from Zorvik_返修管理 where 完成=0  and shopid=1 "));
}

TEST_P(RepairTest, SearchFindsTypedTextLiterallyWithinTheBranch)
{
    // The first row is the one to find. The second lacks the quote and percent sign, and the third
    // has them but belongs to branch 2.
    business->exec(QStringLiteral(
        "insert into Zorvik_返修管理(单号,返修日期,顾客名称,shopid) values "
        "('101202406010001','2024-06-01','甲''%公司',1),('101202406010002','2024-06-02','甲乙',1),"
        "('101202406010003','2024-06-03','甲''%分店',2)"));
    ASSERT_TRUE(rules->Search(RepairSearchQuery(business->dialect(), RepairStatus::All,
                                                RepairField::Customer, QStringLiteral("甲'%"),
                                                QStringLiteral(" and shopid=1 "))));
    ASSERT_EQ(rules->list().recordCount(), 1);
    EXPECT_EQ(rules->list().asString(QStringLiteral("顾客名称")), QStringLiteral("甲'%公司"));
    ASSERT_TRUE(rules->New());
    // A search would replace the list and with it the unsaved job, so it is refused until the edit
    // ends.
    EXPECT_FALSE(rules->Search(RepairOpeningQuery({})));
}

TEST_P(RepairTest, ReceiptNamesTheReceiver)
{
    enterValid();
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // The row holds employee 11, but the receipt prints the name 李工. The pairs are compared as a
    // list, so their order counts too.
    EXPECT_EQ(rules->receiptVariables(),
              (QList<QPair<QString, QVariant>>{{"标题", "星光电脑客户返修回执"},
                                               {"制单人员", "系统管理员"},
                                               {"接修人员", "李工"}}));
    const PrintJob job = rules->printJob(0);
    EXPECT_EQ(job.templateName, QStringLiteral("返修客户回执"));
    EXPECT_EQ(job.data.value(0).name, QStringLiteral("返修资料"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RepairTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RepairTest);

} // namespace
