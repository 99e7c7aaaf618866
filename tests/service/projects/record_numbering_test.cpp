/*
 * Checks that Save moves on to the next number when another connection has taken the proposed one.
 * For each kind of record, New proposes a number, a second connection confirms and inserts that
 * same number, and the competing Save must still succeed. The kinds differ only in table, prefix
 * and required fields, so one loop covers them.
 */
#include "common/routines/numbering.h"
#include "service/projects/project_rules.h"
#include "service/projects/web_contract_rules.h"
#include "service/repairs/repair_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"
#include "tests/support/while_another_holds_it.h"

#include <gtest/gtest.h>

namespace {

// Two machines of one PostgreSQL account set under the same machine number number records of
// one day: the second save waits for the first one's number and takes the next.
class RecordNumberingTest : public ServiceRecordFixture {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the base set-up is not
        // needed on this path.
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "one connection to an in-memory SQLite set";
        ServiceRecordFixture::SetUp();
    }
};

TEST_P(RecordNumberingTest, TwoMachinesGetDistinctNumbers)
{
    // make is called inside the loop, so each case gets its own rules object. fill holds the
    // values the record needs for Save to get past its checks.
    struct Case {
        const char *table;
        const char *prefix;
        std::function<std::unique_ptr<RecordRules>()> make;
        QList<QPair<const char *, QVariant>> fill;
    };
    const QList<Case> cases = {
        {"Zorvik_返修管理",
         "1",
         [&] { return std::make_unique<RepairRules>(session, *dm, messages); },
         {{"接修人员", 11},
          {"顾客名称", "甲"},
          {"联系人", "王"},
          {"电话", "1"},
          {"保修品名", "屏"},
          {"保修原因", "花"}}},
        {"互联项目",
         "8",
         [&] { return std::make_unique<ContractRules>(session, *dm, messages, QString()); },
         {{"公司", "甲"},
          {"联系人", "王"},
          {"电话", "1"},
          {"地址", "路"},
          {"项目", "域名注册"},
          {"到期日期", QDate(2025, 1, 1)}}},
        {"Zorvik_商务安排",
         "7",
         [&] { return std::make_unique<ProjectRules>(session, *dm, messages); },
         {{"接单人员", 11},
          {"客户", "甲"},
          {"联系人", "王"},
          {"联系", "1"},
          {"项目", "布线"},
          {"需求", "十个点"},
          {"规定时间", QDate(2024, 7, 1)}}},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        SCOPED_TRACE(c.table);
        std::unique_ptr<RecordRules> rules = c.make();
        rules->Open();
        ASSERT_TRUE(rules->New());
        for (const auto &[field, value] : c.fill)
            rules->list().setValue(QString::fromUtf8(field), value);
        // Read before saving, because the other connection has to compete for exactly this number.
        const QString proposed = rules->list().asString(QStringLiteral("单号"));
        QString focus;
        WhileAnotherHoldsIt(
            business->target(),
            [&](Database &db) {
                // The number is still free at this point, so it comes back unchanged; the insert
                // below then makes it unavailable to the waiting Save.
                const QString taken =
                    ConfirmBillNo(db, session, proposed, QString::fromUtf8(c.prefix), table,
                                  QStringLiteral("单号"));
                db.exec(QStringLiteral("insert into %1(单号,shopid) values (:n,1)").arg(table),
                        {{QStringLiteral("n"), taken}});
            },
            [&] { EXPECT_TRUE(rules->Save(focus)) << focus.toStdString(); });
        // For projects the other connection keeps 701202406111001 and Save stores 701202406111002.
        // Both rows must exist, so neither save overwrote the other.
        EXPECT_EQ(
            QueryRows(*business, QStringLiteral("select 单号 from %1 order by 单号").arg(table)),
            QStringList({proposed, QString::fromUtf8(c.prefix) + "01202406111002"}));
    }
}

// SQLite instances are still created where testEngines lists that engine; they show up as skipped.
INSTANTIATE_TEST_SUITE_P(Engines, RecordNumberingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordNumberingTest);

} // namespace
