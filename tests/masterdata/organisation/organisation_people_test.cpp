/*
 * Drives the employee, department and position rules against a business database and checks both
 * what the operator is told and what is left in the tables. The fixture seeds two departments and
 * a position, then opens the employee and department registers. A test puts values into the
 * current row of list() and calls Save, Modify or Delete, or inserts rows by SQL to stand for work
 * done elsewhere. The rules objects share one session and one messages object, so a change of
 * operator in mid-test takes effect on objects already built, and messages.shown.last() belongs to
 * the latest call. Rows added by SQL after Open call for another Open or a Search before the test
 * looks for them in a list.
 */
#include "masterdata/organisation/departments.h"
#include "masterdata/organisation/employees.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

// Employees, departments and positions over the seeded tree: company root 0, branch roots 1
// and 2, plus departments 10 (under 1) and 11 (under 10) and position 20 of department 10.
class OrganisationPeopleTest : public AccountSetFixture {
protected:
    // The order matters: the base SetUp comes first, then the session values, then the seed rows,
    // and the registers are opened last so that departments 10 and 11 can be located in the list.
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.AllBranchesFlag = 1;
        // A fixed date keeps results repeatable: the first test expects a new employee's 入职时间 to
        // be exactly this day.
        session.CurrentDate = QDate(2024, 6, 11);
        business->exec(QStringLiteral(
            "insert into 部门资料(编号,所属部门,部门名称,负责人,部门电话,shopid) values "
            "(10,1,'销售部','王','1',1),(11,10,'一组','李','2',1)"));
        business->exec(
            QStringLiteral("insert into 工作职务(编号,职务,部门) values (20,'经理',10)"));
        employees = std::make_unique<EmployeeRules>(session, *dm, messages);
        employees->Open();
        departments = std::make_unique<DepartmentRules>(session, *dm, messages);
        departments->Open();
    }

    int count(const QString &sql) { return business->scalar(sql).toInt(); }

    // Takes names and values in turn, so ten strings set five fields. A name left without a value
    // at the end is skipped by the i + 1 bound. Values go in as strings even for number fields,
    // such as "10" for 部门代码.
    void fill(Dataset &row, const QStringList &fieldsAndValues)
    {
        for (int i = 0; i + 1 < fieldsAndValues.size(); i += 2)
            row.setValue(fieldsAndValues.at(i), fieldsAndValues.at(i + 1));
    }

    std::unique_ptr<EmployeeRules> employees;
    std::unique_ptr<DepartmentRules> departments;
};

TEST_P(OrganisationPeopleTest, EmployeeChecksInOrderAndANoLeavesNothing)
{
    // Field to set, its value, and the message the next Save must show. The first step blanks the
    // "-" that New puts into 性别. Each later step supplies what the previous message asked for, so
    // the refusal moves on by exactly one check.
    const char *steps[][3] = {
        {"性别", "", "性别不能为空,请重新输入!"},
        {"性别", "男", "雇员名字不能为空,请重新输入!"},
        {"名字", "张三", "所属部门不能为空,请重新输入!"},
        {"部门代码", "10", "登记户籍不能为空,请重新输入!"},
        {"籍贯", "广州", "身份证号不能为空,请重新输入!"},
    };
    ASSERT_TRUE(employees->New());
    EXPECT_EQ(employees->list().asString(QStringLiteral("性别")), QStringLiteral("-"));
    for (const auto &step : steps) {
        employees->list().setValue(QString::fromUtf8(step[0]), QString::fromUtf8(step[1]));
        QString focus;
        EXPECT_FALSE(employees->Save(focus));
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(step[2]));
    }
    // The last missing field: with it the checks pass and Save reaches its confirmation question.
    employees->list().setValue(QStringLiteral("身份证号"), QStringLiteral("44010"));
    // One No is queued for the first Save below. The second Save has no answer queued and is
    // expected to go through.
    messages.answers = {Messages::Answer::No};
    QString focus;
    EXPECT_FALSE(employees->Save(focus));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("确认输入雇员-张三的资料吗?"));
    // After a No there may be neither an employee nor a log row in 操作流程, and the row must still be
    // in edit with its values, because the same Save is repeated below without entering anything
    // again.
    EXPECT_EQ(count("select count(*) from 雇员资料"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程"), 0);
    EXPECT_TRUE(employees->isEditing());
    EXPECT_TRUE(employees->Save(focus));
    // The test sets neither 入职时间 nor 标志. The date has to come from the session and the 1 from the
    // rules.
    EXPECT_EQ(count("select count(*) from 雇员资料 where 名字='张三' and 入职时间='2024-06-11' and "
                    "标志=1"),
              1);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='新增员工资料'"), 1);
}

// The number New shows is provisional. The table is empty, so it is 1; once 李四 has taken 1, Save
// must store 张三 under 2 instead of failing on the number or overwriting the other row.
TEST_P(OrganisationPeopleTest, ANumberTakenMeanwhileGivesTheNextOne)
{
    ASSERT_TRUE(employees->New());
    EXPECT_EQ(employees->list().asInt(QStringLiteral("编号")), 1);
    fill(employees->list(),
         {"名字", "张三", "部门代码", "10", "籍贯", "广州", "身份证号", "1", "性别", "男"});
    // Another machine saves employee 1 while this one is being entered.
    business->exec(QStringLiteral("insert into 雇员资料(编号,名字) values (1,'李四')"));
    QString focus;
    ASSERT_TRUE(employees->Save(focus));
    EXPECT_EQ(
        business->scalar(QStringLiteral("select 编号 from 雇员资料 where 名字='张三'")).toInt(), 2);
}

TEST_P(OrganisationPeopleTest, SearchesReachEveryBranchAndEmployeesWithoutAPosition)
{
    // 张四 has department 99 and position 0, neither of which exists, and belongs to branch 2. A
    // search that required a matching department, position or branch would lose him. 张五 has left.
    business->exec(QStringLiteral(
        "insert into 雇员资料(编号,名字,部门代码,岗位代码,籍贯,离职,shopid) values "
        "(1,'张三',10,20,'广州',0,1),(2,'张四',99,0,'深圳',0,2),(3,'张五',10,20,'广州',1,1)"));
    // Kind 0 searches the name, 1 the 籍贯, 2 the department's name and 3 the position's title.
    // withLeft also lets in employees whose 离职 is 1.
    struct Case {
        int kind;
        const char *text;
        bool withLeft;
        int rows;
    };
    // "张" finds 张三 and 张四, and 张五 as well when those who left are included. "广州" without them
    // finds 张三 alone. "销售" reaches 张三 and 张五 through department 10. "%" must be taken as a plain
    // character: as a wildcard it would find two rows instead of none.
    const Case cases[] = {{0, "张", false, 2},  {0, "张", true, 3},    {1, "广州", false, 1},
                          {2, "销售", true, 2}, {3, "经理", false, 1}, {0, "%", false, 0}};
    for (const Case &c : cases) {
        employees->Search(c.kind, QString::fromUtf8(c.text), c.withLeft);
        EXPECT_EQ(employees->list().recordCount(), c.rows) << c.kind << c.text;
    }
}

// Positions belong to the chosen department itself, while kinds of work belong to the branch above
// it. Department 11 therefore has no positions, yet it gets the work of branch 1, two levels up by
// way of 10.
TEST_P(OrganisationPeopleTest, PositionAndWorkListsFollowTheDepartment)
{
    business->exec(
        QStringLiteral("insert into 部门资料(编号,所属部门,部门名称,负责人,部门电话,shopid) values "
                       "(12,2,'二店','赵','3',2)"));
    business->exec(QStringLiteral("insert into 工作职务(编号,职务,部门) values (21,'店长',12)"));
    business->exec(QStringLiteral("insert into 工作种类(编号,工种,部门) values (30,'装配',1),"
                                  "(31,'包装',1),(32,'送货',2)"));
    // Collects one column in row order, so comparing the result checks the order of the list as
    // well as its contents.
    const auto listed = [](Dataset &list, const char *field) {
        QStringList values;
        for (int row = 0; row < list.recordCount(); ++row)
            values << list.valueAt(row, QString::fromUtf8(field)).toString();
        return values;
    };
    ASSERT_TRUE(employees->New());
    const struct {
        int department;
        QStringList positions, jobs;
    } cases[] = {
        {10, {QStringLiteral("经理")}, {QStringLiteral("装配"), QStringLiteral("包装")}},
        {11, {}, {QStringLiteral("装配"), QStringLiteral("包装")}}, // a sub-department of branch 1
        {12, {QStringLiteral("店长")}, {QStringLiteral("送货")}},
    };
    // The same employee row moves from department to department. LoadDepartmentLists has to
    // replace the former lists, not add to them: 装配 and 包装 must be gone once department 12 is
    // chosen.
    for (const auto &c : cases) {
        employees->list().setValue(QStringLiteral("部门代码"), c.department);
        employees->LoadDepartmentLists();
        EXPECT_EQ(listed(employees->positions(), "职务"), c.positions) << c.department;
        EXPECT_EQ(listed(employees->jobs(), "工种"), c.jobs) << c.department;
    }
}

TEST_P(OrganisationPeopleTest, TheStaffListShowsWhoHasNotLeftTheDepartment)
{
    // Of the four, 丙 has left and 丁 is in sub-department 11, so department 10 lists two. B甲 has no
    // position and must still appear. The leading A and B give the same order whichever way an
    // engine sorts Chinese.
    business->exec(QStringLiteral("insert into 雇员资料(编号,名字,部门代码,岗位代码,离职) values "
                                  "(1,'A乙',10,20,0),(2,'B甲',10,0,0),(3,'丙',10,20,1),"
                                  "(4,'丁',11,0,0)"));
    // The lookups are opened with the rows in place. The staff list has to show the title 经理,
    // while the employee row holds just the code 20.
    dm->OpenAllLookups();
    ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 10));
    departments->LoadStaff();
    Dataset &staff = departments->staff();
    ASSERT_EQ(staff.recordCount(), 2);
    EXPECT_EQ(staff.valueAt(0, QStringLiteral("名字")).toString(), QStringLiteral("A乙"));
    EXPECT_EQ(staff.valueAt(0, QStringLiteral("职位")).toString(), QStringLiteral("经理"));
    EXPECT_EQ(staff.valueAt(1, QStringLiteral("名字")).toString(), QStringLiteral("B甲"));
}

TEST_P(OrganisationPeopleTest, FixedPayAddsTheSixMonthlyParts)
{
    // 3000 + 200.5 + 10 = 3210.5. The 日薪 of 99 is a daily rate and must stay out, and parts not
    // given here must add nothing.
    business->exec(QStringLiteral("insert into 雇员资料(编号,名字,基本工资,特岗补贴,其它补贴,日薪) "
                                  "values (1,'张三',3000,200.5,10,99)"));
    // PayTotal takes no argument and works on the current row, so the register is reopened to
    // bring in the employee just inserted.
    employees->Open();
    EXPECT_EQ(employees->PayTotal(), *Money::parse(QStringLiteral("3210.5")));
}

TEST_P(OrganisationPeopleTest, DepartmentChecksRefuseTheCompanyRootAndCycles)
{
    ASSERT_TRUE(departments->New());
    QString focus;
    // 0 is the number of the company root, while the empty QVariant further down means that
    // nothing was chosen. Read as an int both would be 0, so the two cases have to be told apart
    // to give their different messages.
    departments->list().setValue(QStringLiteral("所属部门"), 0);
    EXPECT_FALSE(departments->Save(focus));
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("所属部门不能是机构名称，如是机构名称请在机构架构里面设置!"));
    departments->list().setValue(QStringLiteral("所属部门"), QVariant());
    EXPECT_FALSE(departments->Save(focus));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("所属部门不能为空!"));
    // With a real department as parent and the other fields filled, the same new row that was
    // refused twice is saved.
    fill(departments->list(),
         {"所属部门", "10", "部门名称", "二组", "负责人", "赵", "部门电话", "3"});
    EXPECT_TRUE(departments->Save(focus));
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否更新部门资料!"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("已成功更新部门资料!"));
    // 10 under its own child 11, or under itself, would cut it off the tree.
    for (int parent : {11, 10}) {
        ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 10));
        ASSERT_TRUE(departments->Modify());
        departments->list().setValue(QStringLiteral("所属部门"), parent);
        EXPECT_FALSE(departments->Save(focus));
        EXPECT_EQ(messages.shown.last(), QStringLiteral("所属部门不能是本部门或其下级部门!"));
        // Gives up the refused change, so that the next round can locate 10 and begin a new edit.
        departments->Cancel();
    }
}

TEST_P(OrganisationPeopleTest, RootRowsAreModifiedOnlyByOperator1000)
{
    // The refusal depends on the operator at the moment of the call: the same rules object refuses
    // branch root 1 to 1001 and opens it to 1000.
    session.CurrentOperatorId = 1001;
    ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 1));
    EXPECT_FALSE(departments->Modify());
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("企业架构名称不能在此修改，请在企业设置中更改资料~!"));
    session.CurrentOperatorId = 1000;
    EXPECT_TRUE(departments->Modify());
    departments->list().setValue(QStringLiteral("部门名称"), QStringLiteral("总部"));
    QString focus;
    EXPECT_TRUE(departments->Save(focus));
    // The company root is stricter than a branch root. Even operator 1000 is refused, and with a
    // different message.
    ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 0));
    EXPECT_FALSE(departments->Modify());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("系统数据,不能删除或修改！"));
}

TEST_P(OrganisationPeopleTest, DepartmentDeleteRefusesEmployeesThenChildrenThenPositions)
{
    // The employee has 离职=1: someone who has left still keeps the department from being deleted.
    business->exec(
        QStringLiteral("insert into 雇员资料(编号,名字,部门代码,离职) values (1,'张',10,1)"));
    // All three obstacles exist at the start, so the messages also show the order of the checks.
    // clear[i] removes the obstacle named by refusals[i], which lets the next one come up.
    const char *refusals[] = {"本部门尚有雇员，不能删除!", "本部门下级尚未删除，请先删除下级部门!",
                              "本部门尚有岗位，不能删除!"};
    const char *clear[] = {"delete from 雇员资料", "delete from 部门资料 where 编号=11",
                           "delete from 工作职务"};
    for (int i = 0; i < 3; ++i) {
        // Rows are removed behind the register's back by SQL, so each round rereads the list and
        // finds department 10 again.
        departments->Open();
        ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 10));
        EXPECT_FALSE(departments->Delete());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(refusals[i]));
        business->exec(QString::fromUtf8(clear[i]));
    }
    departments->Open();
    ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 10));
    EXPECT_TRUE(departments->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("已成功删除部门资料!"));
    // Seeded rows stay.
    ASSERT_TRUE(departments->list().locate(QStringLiteral("编号"), 1));
    EXPECT_FALSE(departments->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("系统数据,不能删除或修改！"));
}

TEST_P(OrganisationPeopleTest, APositionNeedsANameAndStaysWhileHeld)
{
    PositionRules positions(session, *dm, messages);
    positions.Load(10);
    // The department is passed in, so the name is the one thing the test has to enter. Save
    // reports the field to return to through focus.
    positions.New(10);
    QString focus;
    EXPECT_FALSE(positions.Save(focus));
    EXPECT_EQ(focus, QStringLiteral("职务"));
    positions.list().setValue(QStringLiteral("职务"), QStringLiteral("主管"));
    EXPECT_TRUE(positions.Save(focus));
    EXPECT_EQ(count("select count(*) from 工作职务 where 职务='主管' and 删除=1"), 1);
    // This employee has no department, just the position code, and that alone must keep position
    // 20 from being deleted.
    business->exec(QStringLiteral("insert into 雇员资料(编号,名字,岗位代码) values (1,'张',20)"));
    ASSERT_TRUE(positions.list().locate(QStringLiteral("编号"), 20));
    EXPECT_FALSE(positions.Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本岗位尚有雇员，不能删除!"));
    // Nobody holds the position just added, so it can go, and the deletion leaves one row in 操作流程.
    ASSERT_TRUE(positions.list().locate(QStringLiteral("职务"), QStringLiteral("主管")));
    EXPECT_TRUE(positions.Delete());
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除部门职位'"), 1);
}

// Payroll entries keep their employee's name for the lists: a rename in the register rewrites
// it in the entries of that employee, in the save's transaction, and in no one else's.
TEST_P(OrganisationPeopleTest, ARenamedEmployeesPayrollEntriesTakeTheNewName)
{
    // Employee 1 has a value in each field that Save checks, so the rename is not stopped by a
    // message about something else.
    business->exec(
        QStringLiteral("insert into 雇员资料(编号,名字,性别,部门代码,籍贯,身份证号,入职时间) "
                       "values (1,'张三','男',10,"
                       "'广州','1','2024-06-01'),(2,'李四','男',10,'广州','2','2024-06-01')"));
    // The payroll tables name their columns differently: 工号 with 员工姓名 here, 雇员编号 with 雇员姓名 in
    // 计工数据表, 工号 with 雇员名字 in the last two. The entry of 李四 is there to show that others are left
    // alone.
    business->exec(QStringLiteral("insert into 计件数据表(录入单号,工号,员工姓名) values "
                                  "(1,1,'张三'),(2,2,'李四')"));
    business->exec(QStringLiteral("insert into 计工数据表(录入单号,雇员编号,雇员姓名) values "
                                  "(1,1,'张三')"));
    for (const char *table : {"计罚数据表", "计奖数据表"})
        business->exec(QStringLiteral("insert into %1(录入号,工号,雇员名字) values (1,1,'张三')")
                           .arg(QString::fromUtf8(table)));
    employees->Open();
    ASSERT_TRUE(employees->list().locate(QStringLiteral("编号"), 1));
    ASSERT_TRUE(employees->Modify());
    employees->list().setValue(QStringLiteral("名字"), QStringLiteral("张山"));
    QString focus;
    ASSERT_TRUE(employees->Save(focus));
    EXPECT_EQ(count("select count(*) from 计件数据表 where 员工姓名='张山'"), 1);
    EXPECT_EQ(count("select count(*) from 计件数据表 where 员工姓名='李四'"), 1);
    EXPECT_EQ(count("select count(*) from 计工数据表 where 雇员姓名='张山'"), 1);
    EXPECT_EQ(count("select count(*) from 计罚数据表 where 雇员名字='张山'"), 1);
    EXPECT_EQ(count("select count(*) from 计奖数据表 where 雇员名字='张山'"), 1);
}

// TEST_P bodies run through this instantiation, once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, OrganisationPeopleTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
