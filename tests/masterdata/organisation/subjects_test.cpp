/*
 * Runs SubjectRules for one account class against a database account set, once per engine from
 * testEngines(). A test moves to a row with at(), opens an edit with NewChild, NewSibling or
 * Modify, writes fields into list() and ends with Save or Cancel. The outcome is then read from
 * the returned result, the last text in messages and the rows stored through business. Items from
 * add() go straight into the table, so tests call Open() again before moving to them.
 */
#include "masterdata/organisation/subjects.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

// The assets page of the chart of accounts over the seeded items plus the top item 1001.
class SubjectsTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        add(1001, -1, "现金");
        assets = std::make_unique<SubjectRules>(session, *dm, messages, 1);
        assets->Open();
    }

    // Writes the row without going through SubjectRules, so no code, name or parent check applies.
    // A parent of -1 stands for a top item.
    void add(qint64 code, qint64 parent, const char *name = "项")
    {
        business->exec(
            QStringLiteral("insert into 财_会计科目(科目编号,科目名称,所属科目,对应类别) "
                           "values (:a,:n,:b,1)"),
            {{"a", code}, {"n", QString::fromUtf8(name)}, {"b", parent}});
    }
    // A failed assertion here leaves only this helper; the calling test carries on from whatever
    // row is current.
    void at(qint64 code) { ASSERT_TRUE(assets->list().locate(QStringLiteral("科目编号"), code)); }
    qint64 code() { return assets->list().value(QStringLiteral("科目编号")).toLongLong(); }
    // Names the new item and saves it; its code, or 0 when refused.
    qint64 save(const QString &name = QStringLiteral("新项"))
    {
        assets->list().setValue(QStringLiteral("科目名称"), name);
        QString focus;
        return assets->Save(focus) ? code() : 0;
    }
    int count(const QString &sql) { return business->scalar(sql).toInt(); }

    std::unique_ptr<SubjectRules> assets;
};

TEST_P(SubjectsTest, NewCodesFollowTheParentsCode)
{
    at(1001);
    ASSERT_TRUE(assets->NewChild());
    EXPECT_EQ(assets->EditorMode(), 11);
    EXPECT_EQ(save(), 100101);
    // Saving left 100101 current, so without this step the next child would go under it instead of
    // becoming 100102.
    at(1001);
    ASSERT_TRUE(assets->NewChild());
    EXPECT_EQ(save(), 100102);
    ASSERT_TRUE(assets->NewSibling()); // beside 100102
    EXPECT_EQ(assets->EditorMode(), 1);
    EXPECT_EQ(save(), 100103);
    // The four-digit 1001 does not count towards the next top code: the item beside 113 is 114,
    // not 1002.
    at(113);
    ASSERT_TRUE(assets->NewSibling()); // a top item: the class digit and two digits
    EXPECT_EQ(save(), 114);
    EXPECT_EQ(count("select count(*) from 财_会计科目 where 科目编号=100103 and 所属科目=1001 and "
                    "对应类别=1 and 删除=1"),
              1);
    // Other windows' subject lists see the new items.
    EXPECT_TRUE(dm->Q_Subject.locate(QStringLiteral("科目编号"), 100103));
}

TEST_P(SubjectsTest, TypedCodesAreRefusedInOrder)
{
    // Cases with two faults fix the order of the checks. 1001 is both taken and not of the form
    // 1001 plus two digits, and the refusal for a taken code wins; 100201 is free but has the
    // wrong prefix.
    const struct {
        qint64 typed;
        const char *name;
        const char *refusal;
    } cases[] = {
        {100101, "", "本会计科目编号已存在,请重新输入"}, // taken, before the empty name
        {0, "新项", "科目编号不能为空,请重新输入"},
        {100105, "", "科目名称不能为空,请重新输入"},
        {100201, "新项", "科目编号须是所属科目编号后加两位数字(01-99),请重新输入"},
        {1001, "新项", "本会计科目编号已存在,请重新输入"},
    };
    add(100101, 1001);
    assets->Open();
    at(100101);
    ASSERT_TRUE(assets->NewSibling());
    // A refused Save keeps the edit open, so one NewSibling serves all the cases and the valid
    // code after them.
    for (const auto &c : cases) {
        assets->list().setValue(QStringLiteral("科目编号"),
                                c.typed ? QVariant(c.typed) : QVariant());
        EXPECT_EQ(save(QString::fromUtf8(c.name)), 0) << c.refusal;
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.refusal));
    }
    assets->list().setValue(QStringLiteral("科目编号"), 100150);
    EXPECT_EQ(save(), 100150);
}

TEST_P(SubjectsTest, NoHundredthChildAndNoCodeTakenTwice)
{
    // The limit follows the highest code, not the number of children: 1001 has a single child here
    // and is still refused.
    add(100199, 1001);
    assets->Open();
    at(1001);
    EXPECT_FALSE(assets->NewChild());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("最多99个同级科目，操作取消！"));
    EXPECT_FALSE(assets->isEditing());

    // Another machine saves the proposed code while this one is being entered.
    at(113);
    ASSERT_TRUE(assets->NewSibling());
    EXPECT_EQ(code(), 114);
    add(114, -1);
    EXPECT_EQ(save(), 115);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("科目编号114已被占用,本科目已保存为115"));
}

TEST_P(SubjectsTest, ModifyNeverPutsAnItemUnderItselfOrAnItemOfItsName)
{
    // The chain 1001, 100101, 10010101 makes the second case an indirect descendant, while 105
    // shares the name 现金 with 1001 and is refused for that alone.
    add(100101, 1001, "零用");
    add(10010101, 100101, "零用细项");
    add(105, -1, "现金");
    assets->Open();
    const struct {
        qint64 parent;
        const char *refusal; // empty: saved
    } cases[] = {
        {1001, "所属科目不能是本科目或其下级科目,请重新输入"},
        {10010101, "所属科目不能是本科目或其下级科目,请重新输入"},
        {105, "所选科目不能相同,请重新输入"},
        {113, ""},
    };
    for (const auto &c : cases) {
        at(1001);
        ASSERT_TRUE(assets->Modify());
        EXPECT_EQ(assets->EditorMode(), 21);
        assets->list().setValue(QStringLiteral("所属科目"), c.parent);
        QString focus;
        EXPECT_EQ(assets->Save(focus), !*c.refusal) << c.parent;
        if (*c.refusal) {
            EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(focus, QStringLiteral("所属科目"));
            // The refused edit is still open and has to be closed before the next pass moves to
            // 1001 again.
            assets->Cancel();
        }
    }
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改会计科目!"));
    EXPECT_EQ(count("select 所属科目 from 财_会计科目 where 科目编号=1001"), 113);
}

TEST_P(SubjectsTest, DeleteRefusals)
{
    add(100101, 1001);
    add(100102, 1001);
    add(100103, 1001);
    add(100104, 1001);
    // Gives each item one reason of its own: 100102 a cash flow row, 100103 an audit row, 100101 a
    // child; 100104 has none and goes.
    business->exec(QStringLiteral("insert into 财_现金流量表(单号,类别编号) values ('Z1',100102)"));
    business->exec(QStringLiteral("insert into 财_审核(单号,业务编号) values ('Z2',100103)"));
    add(10010101, 100101);
    assets->Open();
    const struct {
        qint64 code;
        const char *refusal; // empty: deleted
    } cases[] = {
        {104, "本会计科目是系统数据,不能删除!"},
        {100102, "本会计科目已产生交易数据,不能删除!"},
        {100103, "本会计科目已产生交易数据,不能删除!"},
        {100101, "本会计科下还有子目录未删除,不能删除!"},
        {100104, ""},
    };
    for (const auto &c : cases) {
        at(c.code);
        EXPECT_EQ(assets->Delete(), !*c.refusal) << c.code;
        if (*c.refusal)
            EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(count("select count(*) from 财_会计科目 where 科目编号=100104"), 0);
}

TEST_P(SubjectsTest, TheBusinessItemsAreShownOnly)
{
    SubjectRules business(session, *dm, messages, 9);
    business.Open();
    // With an empty list the refusals below would prove nothing about the class.
    ASSERT_FALSE(business.list().isEmpty());
    EXPECT_FALSE(business.NewSibling());
    EXPECT_FALSE(business.NewChild());
    EXPECT_FALSE(business.Modify());
    EXPECT_FALSE(business.Delete());
    EXPECT_TRUE(messages.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SubjectsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
