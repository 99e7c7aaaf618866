/*
 * Checks the customer rules and the customer type rules on an account set with four prepared
 * customers, once per engine given by testEngines(). Most tests go through one CustomerRules: New
 * or Modify opens a row, fill sets its fields, Save or Delete decides, and the messages, focus
 * field, log table and customer table are compared. Searches replace the content of the same list.
 * One test adds 300 more customers and compares the search with a plain LIKE query over the table.
 */
#include "common/routines/data_module.h"
#include "core/data/dialect.h"
#include "masterdata/organisation/customers.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

class CustomersTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        // Set before the list is opened. Of the four customers below, 101 and 102 pass; 103 is
        // disabled and 104 belongs to branch 2. The %, _ and ' in the texts serve the search
        // tests.
        session.CustomerShareFilter = QStringLiteral(" and shopid=1");
        // Numbers above those the identity gives, which the PostgreSQL sequence does not know.
        business->exec(QStringLiteral(
            "insert into "
            "Zorvik_客户资料(编号,名称,拼音助记,联系人,电话,地区,地址,卡号,停用,shopid) "
            "values (101,'甲公司','JGS','王五','5551','广州','东路1号',88,0,1),"
            "(102,'百分%商行','BFSH','李_四','5552','深圳','西路2号',0,0,1),"
            "(103,'乙''s店','YSD','赵六','5553','广州','南路3号',0,1,1),"
            "(104,'丙公司','BGS','钱七','5554','广州','北路4号',0,0,2)"));
        rules = std::make_unique<CustomerRules>(session, *dm, messages);
        rules->Open();
    }

    int count(const QString &sql) { return business->scalar(sql).toInt(); }

    QStringList names()
    {
        QStringList result;
        Dataset &list = rules->list();
        for (int row = 0; row < list.recordCount(); ++row)
            result << list.valueAt(row, QStringLiteral("名称")).toString();
        // Sorted, so callers compare which customers are listed and not in what order; expected
        // lists must be sorted the same way.
        result.sort();
        return result;
    }

    void fill(const QStringList &fieldsAndValues)
    {
        // Writes to the current row, so New or Modify has to come first. Setting a field can fill
        // others: 地区 also sets 地址.
        for (int i = 0; i + 1 < fieldsAndValues.size(); i += 2)
            rules->list().setValue(fieldsAndValues.at(i), fieldsAndValues.at(i + 1));
    }

    std::unique_ptr<CustomerRules> rules;
};

TEST_P(CustomersTest, TheOpeningListShowsTheBranchsEnabledCustomersNewestFirst)
{
    EXPECT_EQ(names(), (QStringList{QStringLiteral("甲公司"), QStringLiteral("百分%商行")}));
    // The current row after opening is the first one, and 102 is the higher of the two visible
    // numbers.
    EXPECT_EQ(rules->list().asInt(QStringLiteral("编号")), 102);
}

TEST_P(CustomersTest, SaveChecksTheRequiredFieldsInOrder)
{
    struct Case {
        QStringList filled;
        const char *message;
        const char *focus;
    };
    // Each case fills one field more than the one before, so the next check in line is the one
    // that refuses.
    const Case cases[] = {
        {{}, "联系人不能为空,请重新输入", "联系人"},
        {{"联系人", "张三"}, "客户名称不能为空,请重新输入", "名称"},
        {{"联系人", "张三", "名称", "丁公司"}, "所属地区不能为空,请重新输入", "地区"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(rules->New());
        fill(c.filled);
        // Cleared after New, so that the single entry expected below can come from Save alone.
        messages.log.clear();
        QString focus;
        EXPECT_FALSE(rules->Save(focus));
        ASSERT_EQ(messages.log.size(), 1);
        EXPECT_EQ(messages.log.first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.log.first().caption, QStringLiteral("操作提示!"));
        EXPECT_EQ(focus, QString::fromUtf8(c.focus));
        // The refused row is still being edited; it must be dropped before the next case calls
        // New.
        rules->Cancel();
    }
    // With a region the address is filled from it, so the fourth check passes too.
    ASSERT_TRUE(rules->New());
    fill({"联系人", "张三", "名称", "丁公司", "地区", "佛山"});
    // Both fields are filled while editing, before any Save: the address from the region, and DGS
    // from the initials of 丁公司.
    EXPECT_EQ(rules->list().asString(QStringLiteral("地址")), QStringLiteral("佛山"));
    EXPECT_EQ(rules->list().asString(QStringLiteral("拼音助记")), QStringLiteral("DGS"));
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // 付款 and shopid were not entered by the test, so these values are supplied by the rules or the
    // table.
    EXPECT_EQ(count("select count(*) from Zorvik_客户资料 where 名称='丁公司' and 地址='佛山' and "
                    "拼音助记='DGS' and 付款='现金' and shopid=1"),
              1);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='新增客户资料'"), 1);
    // After saving, the list stands on the new customer, out of editing.
    EXPECT_EQ(rules->list().asString(QStringLiteral("名称")), QStringLiteral("丁公司"));
    EXPECT_FALSE(rules->isEditing());
}

TEST_P(CustomersTest, AMemberCardBelongsToOneCustomerAndARefusedSaveLeavesNothing)
{
    ASSERT_TRUE(rules->New());
    // Card 88 already belongs to customer 101.
    fill({"联系人", "张三", "名称", "丁公司", "地区", "佛山", "卡号", "88"});
    QString focus;
    EXPECT_FALSE(rules->Save(focus));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("会员卡号已属于其他客户,请重新输入")});
    EXPECT_EQ(focus, QStringLiteral("卡号"));
    // Neither a log row nor a fifth customer may remain after the refusal.
    EXPECT_EQ(count("select count(*) from 操作流程"), 0);
    EXPECT_EQ(count("select count(*) from Zorvik_客户资料"), 4);
    // Card 0 means no card: any number of customers have it.
    rules->list().setValue(QStringLiteral("卡号"), 0);
    EXPECT_TRUE(rules->Save(focus));
    // The owner keeps the card when modified.
    ASSERT_TRUE(rules->list().locate(QStringLiteral("编号"), 101));
    ASSERT_TRUE(rules->Modify());
    // The row saved here still holds card 88, so the duplicate check must leave out the customer
    // being modified.
    rules->list().setValue(QStringLiteral("电话"), QStringLiteral("6666"));
    EXPECT_TRUE(rules->Save(focus));
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='修改客户资料'"), 1);
}

TEST_P(CustomersTest, ACustomerWithMoneyOrAnOpenItemIsNotDeleted)
{
    // An advance payment, points and an entry in 财_借贷表 each block the delete by themselves.
    const char *uses[] = {
        "update Zorvik_客户资料 set 预付款=10 where 编号=101",
        "update Zorvik_客户资料 set 积分=5 where 编号=101",
        "insert into 财_借贷表(单号,单位编号) values ('X01202406110001',101)",
    };
    ASSERT_TRUE(rules->list().locate(QStringLiteral("编号"), 101));
    for (const char *use : uses) {
        business->exec(QString::fromUtf8(use));
        messages.shown.clear();
        EXPECT_FALSE(rules->Delete()) << use;
        EXPECT_EQ(messages.shown,
                  QStringList{QStringLiteral("本条记录已产生数据,不能更改或删除!")});
        // Undoes the use just made, so the next one is tested alone. The list still stands on 101,
        // because a refused delete does not move it.
        business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=0, 积分=0"));
        business->exec(QStringLiteral("delete from 财_借贷表"));
    }
    // A picture does not block the delete; it has to go together with its customer.
    business->exec(QStringLiteral("insert into 图片库(类别,图片编号) values ('客户',101)"));
    messages.answers = {Messages::Answer::Yes};
    EXPECT_TRUE(rules->Delete());
    EXPECT_EQ(count("select count(*) from Zorvik_客户资料 where 编号=101"), 0);
    EXPECT_EQ(count("select count(*) from 图片库"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除客户资料'"), 1);
}

TEST_P(CustomersTest, SearchesBindTheTextAndKeepTheBranchAndDisabledFilters)
{
    struct Case {
        int kind;
        const char *text;
        bool includeDisabled;
        QStringList expected;
    };
    // Kind 0 looks in the name, mnemonic, contact and card number, kind 1 in the region, address
    // and phone. A % or _ is an ordinary character: unescaped, either would also find 甲公司.
    // Customer 102 matches % by its name and _ by its contact 李_四. The quote finds 103 when
    // disabled customers are included.
    const Case cases[] = {
        {0, "公司", false, {"甲公司"}}, // 丙公司 is of another branch
        {0, "jgs", false, {"甲公司"}},
        {0, "88", false, {"甲公司"}}, // the card number, an integer, searched as text
        {0, "%", false, {"百分%商行"}},
        {0, "_", false, {"百分%商行"}},
        {0, "'s", false, {}},
        {0, "'s", true, {"乙's店"}},
        {1, "广州", false, {"甲公司"}},
        {1, "广州", true, {"乙's店", "甲公司"}},
        {1, "5552", false, {"百分%商行"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(rules->Search(c.kind, QString::fromUtf8(c.text), c.includeDisabled));
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(names(), expected) << c.text;
    }
    session.CustomerShareFilter.clear();
    // With the share filter empty, a new rules object also finds 丙公司 of branch 2, which makes two.
    // Search works here without an Open before it.
    CustomerRules shared(session, *dm, messages);
    shared.Search(0, QStringLiteral("公司"), false);
    EXPECT_EQ(shared.list().recordCount(), 2);
}

TEST_P(CustomersTest, SearchesFindWhatAScanFindsInItsOrderPageByPage)
{
    const char *names[] = {"科技", "𠮷野商行", "O'Neil贸易", "100%电子", "A_B网络"};
    // The different remainders mix the fields so that no two filters run in step. For i = 12 the
    // row is number 1012, O'Neil贸易12, contact Lee, region 珠海, 珠海路12号, card 100012, type 5,
    // enabled, branch 1. Multiples of 11 are disabled and multiples of 9 belong to branch 2, so
    // searches must skip them.
    for (int i = 1; i <= 300; ++i)
        business->exec(
            QStringLiteral(
                "insert into Zorvik_客户资料(编号,名称,拼音助记,联系人,电话,地区,地址,卡号,"
                "类别,公私,停用,shopid) values (:i,:n,:m,:c,:p,:r,:a,:k,:t,:o,:d,:s)"),
            {{"i", 1000 + i},
             {"n", QString::fromUtf8(names[i % 5]) + QString::number(i)},
             {"m", i % 2 ? QStringLiteral("KjGs") : QStringLiteral("xyz")},
             {"c", i % 3 ? QStringLiteral("张经理") : QStringLiteral("Lee")},
             {"p", QString::number(13800000000LL + i)},
             {"r", i % 4 ? QStringLiteral("广州") : QStringLiteral("珠海")},
             {"a", QStringLiteral("珠海路%1号").arg(i % 50)},
             {"k", i % 3 == 0 ? 100000 + i : 0},
             {"t", i % 7},
             {"o", i % 2},
             {"d", i % 11 == 0 ? 1 : 0},
             {"s", i % 9 == 0 ? 2 : 1}});
    // The reference result: a direct LIKE over the columns of the given kind, with the same branch
    // and disabled filters and the order the search must keep. The inner arg puts the engine's
    // case-insensitive operator and the escape clause into the conditions, the outer one puts the
    // conditions into the query. The card number is cast to text because it is compared by its
    // digits.
    const auto scanned = [&](int kind, const QString &text) {
        const QString like = business->dialect().caseInsensitiveLike();
        const QString matches =
            kind == 0 ? QStringLiteral("拼音助记 %1 :t%2 or 名称 %1 :t%2 or 联系人 %1 :t%2 or "
                                       "cast(卡号 as varchar(20)) like :t%2")
                      : QStringLiteral("地区 %1 :t%2 or 地址 %1 :t%2 or 电话 %1 :t%2");
        QSqlQuery query = business->exec(
            QStringLiteral("select 编号 from Zorvik_客户资料 where (%1) and shopid=1 and 停用=0 "
                           "order by 类别,公私,编号")
                .arg(matches.arg(like, Dialect::likeEscape())),
            {{"t", Dialect::likeContains(text)}});
        QList<int> ids;
        while (query.next())
            ids << query.value(0).toInt();
        return ids;
    };
    // Texts of one, two and more characters are mixed, since the short ones are looked up
    // differently. 𠮷 is one character but two QChar units. As kind 0, 珠 and Q find nothing in the
    // first round and match after the update to 珠江Q.
    const std::pair<int, const char *> cases[] = {
        {0, "科"},     {0, "科技"}, {0, "科技1"}, {0, "kj"},   {0, "KJG"}, {0, "Kj"},  {0, "1"},
        {0, "100"},    {0, "0"},    {0, "𠮷"},    {0, "𠮷野"}, {0, "'"},   {0, "O'N"}, {0, "%电"},
        {0, "%"},      {0, "_"},    {0, "lee"},   {0, "无此"}, {0, "Q"},   {0, "珠"},  {1, "珠"},
        {1, "珠海路"}, {1, "138"},  {1, "00012"}, {1, "广州"}, {1, "9"},   {1, "kj"}};
    const auto expectSearchesMatchTheScan = [&](const char *when) {
        for (const auto &[kind, text] : cases) {
            ASSERT_TRUE(rules->Search(kind, QString::fromUtf8(text), false));
            Dataset &list = rules->list();
            const QList<int> all = scanned(kind, QString::fromUtf8(text));
            // Counted before the walk, when at most one page is loaded. Moving through to eof
            // fetches the rest, so the ids must then equal the whole scan, in order.
            EXPECT_EQ(list.recordCount(), std::min<int>(all.size(), DataModule::GoodsPageSize))
                << when << ": " << text;
            QList<int> ids;
            for (list.first(); !list.eof(); list.next())
                ids << list.asInt(QStringLiteral("编号"));
            EXPECT_EQ(ids, all) << when << ": " << text;
        }
    };
    // A new account set has the short grams, so texts of one or two characters use them.
    ASSERT_GT(count(QStringLiteral("select count(*) from 客户短词")), 0);
    expectSearchesMatchTheScan("as filled");

    // These statements bypass CustomerRules, so what the search relies on must follow changes to
    // the table itself. Old names must no longer match, new ones must, and the deleted numbers
    // 1150 to 1180 must vanish.
    business->exec(
        QStringLiteral("update Zorvik_客户资料 set 名称='珠江Q', 卡号=0 where 编号 < 1030"));
    // Types so far run from 0 to 6, so type 9 moves these customers to the end of the order.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 类别=9, 公私=1 where 编号 > 1250"));
    business->exec(QStringLiteral("update Zorvik_客户资料 set 电话='999' where 编号 = 1100"));
    business->exec(QStringLiteral("delete from Zorvik_客户资料 where 编号 between 1150 and 1180"));
    expectSearchesMatchTheScan("after updates and deletes");
}

TEST_P(CustomersTest, SearchingWhileEditingIsRefused)
{
    ASSERT_TRUE(rules->New());
    EXPECT_FALSE(rules->Search(0, QStringLiteral("甲"), false));
    EXPECT_EQ(messages.shown.size(), 1);
    // While a row is being edited there is a reason not to close; Cancel takes it away.
    EXPECT_FALSE(rules->closingRefusal().isEmpty());
    rules->Cancel();
    EXPECT_TRUE(rules->closingRefusal().isEmpty());
}

TEST_P(CustomersTest, OnlyOperator1000SetsCustomerTypes)
{
    session.CurrentOperatorId = 1001;
    EXPECT_FALSE(CustomerTypeRules::MayOpen(session, messages));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("设置客户类别须是系统管理员,操作取消!")});
    session.CurrentOperatorId = 1000;
    EXPECT_TRUE(CustomerTypeRules::MayOpen(session, messages));
}

TEST_P(CustomersTest, CustomerTypesAreNumberedAndATypeInUseStays)
{
    CustomerTypeRules types(session, *dm, messages);
    for (const char *name : {"批发", "零售"}) {
        types.New();
        types.list().setValue(QStringLiteral("类别名字"), QString::fromUtf8(name));
        ASSERT_TRUE(types.Save());
    }
    // The two new types got the numbers 1 and 2 without the test setting them. In the shared table
    // 公共数据表 they are the rows with 类别 14.
    EXPECT_EQ(count("select max(排列编号) from 公共数据表 where 类别=14"), 2);
    // Customers refer to a type by its 编号, not by its 排列编号, so the generated key is read back.
    const int used =
        business->scalar(QStringLiteral("select 编号 from 公共数据表 where 类别名字='批发'"))
            .toInt();
    business->exec(QStringLiteral("update Zorvik_客户资料 set 类别=:t where 编号=101"),
                   {{"t", used}});
    ASSERT_TRUE(types.list().locate(QStringLiteral("编号"), used));
    EXPECT_FALSE(types.Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本条记录已产生数据,不能更改或删除!"));
    types.New();
    // New has already proposed a number, so it must be emptied to reach this check.
    types.list().setValue(QStringLiteral("排列编号"), QVariant());
    EXPECT_FALSE(types.Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入排列编号!"));
    // Ends the refused entry before the list moves to another row.
    types.Cancel();
    ASSERT_TRUE(types.list().locate(QStringLiteral("类别名字"), QStringLiteral("零售")));
    // No customer has 零售, so it can go, and 批发 is the one type left.
    EXPECT_TRUE(types.Delete());
    EXPECT_EQ(count("select count(*) from 公共数据表 where 类别=14"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomersTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
