/*
 * Checks that saving or deleting a branch, or saving the company record, carries through to the
 * tables and session values that depend on it. Most results are counted straight from the tables,
 * because the rows at stake, such as a branch's root department, its status row and the operators'
 * login flag, lie outside the record being saved. SaveBranch takes id 0 as a new branch and
 * returns the new id, which later steps need for renaming or deleting. A refused save returns 0
 * and names the box to correct through the shared focus member.
 */
#include "admin/company_settings.h"
#include "tests/admin/admin_fixture.h"

namespace {

class CompanySettingsTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        settings = std::make_unique<CompanySettings>(session, *dm, messages);
    }

    // A complete record with id 0, which SaveBranch stores as a new branch. Tests set the id to
    // update an existing branch, or blank one field to provoke a refusal.
    BranchRecord branch(const QString &shop)
    {
        return {
            0,     shop, QStringLiteral("路1号"), QStringLiteral("123"), QStringLiteral("王"), true,
            false, true};
    }
    // A parent of 0 marks the root department of a branch; the root of the whole company has -1
    // instead.
    int rootDepartments(int shop, const QString &name)
    {
        return count(QStringLiteral("select count(*) from 部门资料 where 所属部门=0 and shopid=:a "
                                    "and 部门名称=:b"),
                     {{"a", shop}, {"b", name}});
    }
    // Matches on the name as well as the branch, so a row that kept its old name after a rename is
    // not counted.
    int statusRows(int shop, const QString &name)
    {
        return count(QStringLiteral("select count(*) from 企业状况 where shopid=:a and 名称=:b"),
                     {{"a", shop}, {"b", name}});
    }
    void addApprovalRow(int shop)
    {
        db->exec(
            QStringLiteral("insert into 财_审核(单号,业务编号,shopid) values ('X0120240305001',"
                           "90105,:a)"),
            {{"a", shop}});
    }
    std::unique_ptr<CompanySettings> settings;
    CompanySettings::Box focus = CompanySettings::Box::None;
};

TEST_P(CompanySettingsTest, ANewBranchGetsOneRootDepartmentAndStatusRowAndARenameReachesBoth)
{
    const int id = settings->SaveBranch(branch(QStringLiteral("二店")), focus);
    // Two branches exist beforehand, so a new one must get an id above 2.
    ASSERT_GT(id, 2);
    EXPECT_EQ(rootDepartments(id, QStringLiteral("二店")), 1);
    EXPECT_EQ(statusRows(id, QStringLiteral("二店")), 1);
    EXPECT_EQ(logRows(QStringLiteral("企业架构新增")), 1);

    BranchRecord renamed = branch(QStringLiteral("三店"));
    renamed.id = id;
    EXPECT_EQ(settings->SaveBranch(renamed, focus), id);
    EXPECT_EQ(rootDepartments(id, QStringLiteral("三店")), 1);
    EXPECT_EQ(statusRows(id, QStringLiteral("三店")), 1);
    // Counts without the name: a rename that added a second department instead of updating the
    // first would give 2 here.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 部门资料 where shopid=:a"), {{"a", id}}),
              1);
    EXPECT_EQ(logRows(QStringLiteral("企业架构修改")), 1);
    EXPECT_EQ(settings->Branches().last().shop, QStringLiteral("三店"));
}

TEST_P(CompanySettingsTest, ABranchNeedsItsFieldsInOrder)
{
    // Each case blanks a single field, chosen by member pointer, in an otherwise complete record,
    // so the refusal can be tied to that field.
    const struct {
        QString BranchRecord::*field;
        const char *refusal;
        CompanySettings::Box box;
    } cases[] = {
        {&BranchRecord::shop, "企业架构名称为空！", CompanySettings::Box::Shop},
        {&BranchRecord::address, "企业地址不能为空！", CompanySettings::Box::Address},
        {&BranchRecord::phone, "企业电话不能为空！", CompanySettings::Box::Phone},
        {&BranchRecord::name, "企业负责人不能为空！", CompanySettings::Box::Name},
    };
    for (const auto &c : cases) {
        // Starts with an empty log, so the size of 1 below counts this save's message alone.
        messages = RecordedMessages();
        BranchRecord record = branch(QStringLiteral("二店"));
        // Two spaces must count as empty, so a plain isEmpty() test on the raw text would not be
        // enough.
        record.*c.field = QStringLiteral("  ");
        EXPECT_EQ(settings->SaveBranch(record, focus), 0);
        ASSERT_EQ(messages.log.size(), 1);
        EXPECT_EQ(messages.log[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(messages.log[0].caption, QStringLiteral("操作提示!"));
        EXPECT_EQ(focus, c.box);
    }
    // Still the two branches from the start: none of the four refused saves inserted a row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 企业体系")), 2);
}

// Whatever still belongs to a branch refuses its deletion, in order; the branch's own root
// department and status row go with it.
TEST_P(CompanySettingsTest, ABranchIsDeletedOnlyWhenNothingBelongsToIt)
{
    settings->DeleteBranch(1);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("企业总部架构，不能删除！"));

    const int id = settings->SaveBranch(branch(QStringLiteral("二店")), focus);
    const QString shop = QString::number(id);
    // The row texts already contain the branch id, while the removal texts keep their %1 until the
    // loop below fills it in. The array order is the order in which the refusals are expected. The
    // department added here has parent 5, so it is not mistaken for the branch's own root, which
    // may be deleted with it.
    const struct {
        QString row;
        const char *refusal;
        QString removal;
    } uses[] = {
        {QStringLiteral("insert into 操作员(操作员,shopid) values ('店员',%1)").arg(shop),
         "尚有操作员属于本机构，请先行删除", QStringLiteral("delete from 操作员 where shopid=%1")},
        {QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values (9,'店账',%1)")
             .arg(shop),
         "尚有账户属于本机构，请先行删除", QStringLiteral("delete from 财_账户 where shopid=%1")},
        {QStringLiteral("insert into 部门资料(所属部门,部门名称,shopid) values (5,'组',%1)")
             .arg(shop),
         "尚有部门属于本机构，请先行删除",
         QStringLiteral("delete from 部门资料 where 所属部门=5 and shopid=%1")},
        {QStringLiteral("insert into 仓库资料(仓库名字,shopid) values ('店仓',%1)").arg(shop),
         "尚有仓库属于本机构，请先行删除", QStringLiteral("delete from 仓库资料 where shopid=%1")},
        {QStringLiteral("insert into Zorvik_客户资料(名称,shopid) values ('客',%1)").arg(shop),
         "尚有客户属于本机构，请先行删除",
         QStringLiteral("delete from Zorvik_客户资料 where shopid=%1")},
        {QStringLiteral(
             "insert into 财_审核(单号,业务编号,shopid) values ('X0120240305001',90105,%1)")
             .arg(shop),
         "尚有业务单据属于本机构，不能删除", QStringLiteral("delete from 财_审核 where shopid=%1")},
    };
    // All six rows go in before the first attempt and are then removed from the front one by one.
    // On the second pass, for instance, the operator is gone but five uses remain, and the account
    // must be the one reported. Adding each row just before its own check would not show this
    // order.
    for (const auto &use : uses)
        db->exec(use.row);
    for (const auto &use : uses) {
        messages = RecordedMessages();
        EXPECT_FALSE(settings->DeleteBranch(id));
        ASSERT_EQ(messages.log.size(), 1);
        EXPECT_EQ(messages.log[0].text, QString::fromUtf8(use.refusal));
        db->exec(use.removal.arg(shop));
    }

    messages = RecordedMessages();
    // With nothing left in use the deletion asks first. The queued No answers one question, so the
    // second call meets no further refusal and goes through.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(settings->DeleteBranch(id));
    EXPECT_EQ(messages.log.last().caption, QStringLiteral("询问!"));
    EXPECT_TRUE(settings->DeleteBranch(id));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 企业体系 where autoid=:a"), {{"a", id}}),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 企业状况 where shopid=:a"), {{"a", id}}),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 部门资料 where shopid=:a"), {{"a", id}}),
              0);
    // DeleteBranch was called nine times: once for the head office, six times with a use left,
    // once with No and once with success. Just the last may write a log row.
    EXPECT_EQ(logRows(QStringLiteral("删除企业架构")), 1);
}

TEST_P(CompanySettingsTest, TheCompanySaveReachesEveryOperatorAndTheRootButClearsNoDocument)
{
    // Adds an operator in branch 2, whom an update limited to branch 1 would miss.
    addOperator(QStringLiteral("停用者"), 2, {}, {}, 1);
    // -1 is the state a finished initialisation leaves behind. Saving the company must set it back
    // to 0, and starting from -1 makes that change visible.
    db->exec(QStringLiteral("update 基本资料 set 系统初始=-1"));
    addApprovalRow(1);

    // Runs with the flag on and then off, so the column has to change in both directions. The
    // operators holding the expected value must equal the number of operators in total.
    for (const bool cardLogin : {true, false}) {
        settings->SaveCompany({QStringLiteral("一二三四五六七八"), QStringLiteral("大道1号"),
                               QStringLiteral("555"), QStringLiteral("李"), cardLogin});
        EXPECT_EQ(count(QStringLiteral("select count(*) from 操作员 where dmdl=:a"),
                        {{"a", int(cardLogin)}}),
                  count(QStringLiteral("select count(*) from 操作员")));
        EXPECT_EQ(session.CodeLoginFlag, int(cardLogin));
    }
    // Eight characters at two GBK bytes each make 16 bytes, and the stored name keeps the first
    // six characters. The root department must carry the same shortened name.
    const CompanyRecord saved = settings->LoadCompany();
    EXPECT_EQ(saved.company, QStringLiteral("一二三四五六")); // 12 GBK bytes
    EXPECT_EQ(saved.phone, QStringLiteral("555"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 部门资料 where 所属部门=-1 and "
                                   "部门名称='一二三四五六' and 负责人='李' and 部门电话='555'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select 系统初始 from 基本资料")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_审核")), 1);
}

TEST_P(CompanySettingsTest, SavingTheOwnBranchReachesTheSessionAtOnce)
{
    // The session holds the branch id as a number and as text; both are set so that they agree
    // before the save.
    session.CurrentBranchId = 2;
    session.CurrentBranchIdText = QStringLiteral("2");
    BranchRecord own = branch(QStringLiteral("新名"));
    own.id = 2;
    settings->SaveBranch(own, focus);
    EXPECT_EQ(session.CompanyName, QStringLiteral("新名"));
    EXPECT_EQ(session.BranchPhone, QStringLiteral("123"));
    EXPECT_EQ(session.BranchAddress, QStringLiteral("路1号"));
    // branch() passes its flags as true, false, true. Products end up unfiltered while customers
    // are limited to branch 2, so the two filters have to be worked out separately.
    EXPECT_EQ(session.ProductShareFilter, QString());
    EXPECT_EQ(session.CustomerShareFilter, QStringLiteral(" and shopid=2"));

    // Another branch leaves the session alone.
    settings->SaveBranch(branch(QStringLiteral("别店")), focus);
    EXPECT_EQ(session.CompanyName, QStringLiteral("新名"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanySettingsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
