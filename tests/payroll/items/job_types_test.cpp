/*
 * Runs the job type rules through one story on each engine that testEngines() lists: two kinds are
 * saved, a kind given to an employee refuses deletion, and an unused one goes once the question is
 * no longer answered with No. Steps go through JobTypeRules and are then checked by counting rows
 * in 工作种类 and in the log table 操作流程. The order matters, since the deletions act on the rows saved
 * first.
 */
#include "common/routines/data_module.h"
#include "payroll/items/job_types.h"
#include "tests/payroll/entry/payroll_fixture.h"

#include <gtest/gtest.h>

namespace {

class JobTypeTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        jobTypes = std::make_unique<JobTypeRules>(session, *dm, messages);
        jobTypes->Load();
    }
    std::unique_ptr<JobTypeRules> jobTypes;
};

TEST_P(JobTypeTest, SavesWithItsLogAndRefusesAKindInUse)
{
    for (const char *name : {"车工", ""}) { // an empty name may be saved
        jobTypes->New();
        jobTypes->list().setValue(QStringLiteral("工种"), QString::fromUtf8(name));
        jobTypes->list().setValue(QStringLiteral("部门"), 1);
        EXPECT_FALSE(jobTypes->MayClose());
        jobTypes->Save();
        EXPECT_TRUE(jobTypes->MayClose());
    }
    EXPECT_EQ(count("select count(*) from 工作种类"), 2);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='输入工种资料'"), 2);
    const int used = count("select 编号 from 工作种类 where 工种='车工'");
    business->exec(QStringLiteral("update 雇员资料 set 工种代码=:kind where 编号=3"),
                   {{"kind", used}});
    jobTypes->Load();
    ASSERT_TRUE(jobTypes->list().locate(QStringLiteral("编号"), used));
    EXPECT_FALSE(jobTypes->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本部门尚有雇员，不能删除!"));
    ASSERT_TRUE(jobTypes->list().locate(QStringLiteral("工种"), QString()));
    // The single No queued here is used up by the first deletion. The second finds no queued
    // answer and goes through.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(jobTypes->Delete());
    EXPECT_TRUE(jobTypes->Delete());
    EXPECT_EQ(count("select count(*) from 工作种类"), 1);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除工种资料'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, JobTypeTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
