/*
 * Checks the supplier and contact rules for an operator limited to branch 1, and the web address
 * built for looking up a partner. The fixture sets the branch filters in the session, seeds three
 * suppliers and three contacts, the third of each in branch 2, and then opens both registers.
 * Modify, Delete and PurchaseHistory work on the current row of list(), so tests locate a supplier
 * before calling them. Receipts are added just by the history tests, which compare day totals
 * worked out from the seeded lines.
 */
#include "core/data/transaction.h"
#include "masterdata/organisation/contacts.h"
#include "masterdata/organisation/suppliers.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

// Suppliers and contacts: what they add to the customer pattern.
class PartnersTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        // These are pieces of SQL text, hence the leading space. One continues an existing where
        // clause and the other starts one, so they cannot be exchanged.
        session.BranchAndFilter = QStringLiteral(" and shopid=1");
        session.BranchWhereFilter = QStringLiteral(" where  shopid=1");
        session.SupplierShareFilter = QStringLiteral(" and shopid=1");
        // Numbers above those the identity gives, which the PostgreSQL sequence does not know.
        business->exec(QStringLiteral(
            "insert into 供货商资料(编号,名称,联系人,地区,地址,简介,删除,shopid) values "
            "(101,'甲供应','王五','广州','东路','电子元件',1,1),"
            "(102,'系统供应','李四','广州','西路','',0,1),"
            "(103,'乙供应','赵六','深圳','南路','电子元件',1,2)"));
        // 101 is in use, 102 is disabled through 停用=1 and 103 belongs to branch 2. The note of 101
        // holds a percent sign for the search test.
        business->exec(QStringLiteral(
            "insert into 联系记录(编号,类别,公司,名字,地区,电话,简介,停用,删除,shopid) values "
            "(101,'朋友','丙公司','钱七','广州','5551','50%折扣',0,1,1),"
            "(102,'同行','丁公司','孙八','深圳','5552','',1,1,1),"
            "(103,'朋友','戊公司','周九','广州','5553','',0,1,2)"));
        suppliers = std::make_unique<SupplierRules>(session, *dm, messages);
        suppliers->Open();
        contacts = std::make_unique<ContactRules>(session, *dm, messages);
        contacts->Open();
    }

    int count(const QString &sql) { return business->scalar(sql).toInt(); }

    // The receipts of the history: a receipt header per number and branch, and the lines.
    void makeReceipts()
    {
        // J1 costs 3 × 2.5 + 2 × 1.25 = 10, J2 costs 10 × 0.1 = 1 and J3, in branch 2, costs 9.
        // Each line names its goods and the price row of the same goods: 11 goes with 1, 12 with 2
        // and so on.
        const QString rows[] = {
            QStringLiteral("insert into 商品资料(商品编号,品名,类别) values (1,'螺丝','五金'),"
                           "(2,'螺母','五金'),(3,'电阻','电子'),(4,'电容','电子')"),
            QStringLiteral("insert into 商品价格(编号,商品编号,单位,默认单位) values "
                           "(11,1,'盒',1),(12,2,'盒',1),(13,3,'个',1),(14,4,'个',1)"),
            QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values "
                           "('J1',101,'2024-06-10',1),('J2',101,'2024-06-11',1),"
                           "('J3',101,'2024-06-12',2)"),
            QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格) values "
                           "('J1',1,3,11,2.5),('J1',2,2,12,1.25),('J2',3,10,13,0.1),"
                           "('J3',4,1,14,9)"),
        };
        for (const QString &sql : rows)
            business->exec(sql);
    }

    std::unique_ptr<SupplierRules> suppliers;
    std::unique_ptr<ContactRules> contacts;
};

// The name replaces {} in percent-encoded form: its space becomes %20 and its & becomes %26, so it
// stays inside q and the tag parameter keeps its own place. A site without {} is used as it
// stands. An empty site or one with the file scheme gives an empty URL.
TEST(PartnerWebSearch, TheNameGoesIntoTheConfiguredWebAddressOnly)
{
    const struct {
        const char *site, *name, *url; // url empty: nothing opened
    } cases[] = {
        {"https://search.example/s?q={}&tag=zorvikshop", "东方 贸易&有限",
         "https://search.example/s?q=%E4%B8%9C%E6%96%B9%20%E8%B4%B8%E6%98%93%26%E6%9C%89%E9%99%90"
         "&tag=zorvikshop"},
        {"https://search.example/s?q={}", "", "https://search.example/s?q="},
        {"http://search.example/", "乙", "http://search.example/"},
        {"", "乙", ""},
        {"file:///etc/{}", "passwd", ""},
    };
    // FullyEncoded keeps the percent codes in the text. A more readable form could decode them and
    // hide a difference.
    for (const auto &c : cases)
        EXPECT_EQ(PartnerWebSearchUrl(QString::fromUtf8(c.site), QString::fromUtf8(c.name))
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.url))
            << c.site;
}

// Supplier 102 is stored with 删除=0, which marks a row of the system. Comparing the whole list of
// messages shows that the two calls gave one message each and nothing else.
TEST_P(PartnersTest, ASystemSupplierRefusesModifyAndDelete)
{
    ASSERT_TRUE(suppliers->list().locate(QStringLiteral("编号"), 102));
    EXPECT_FALSE(suppliers->Modify());
    EXPECT_FALSE(suppliers->Delete());
    EXPECT_EQ(messages.shown, QStringList(2, QStringLiteral("系统数据,不能删除或修改！")));
    EXPECT_EQ(count("select count(*) from 供货商资料"), 3);
}

TEST_P(PartnersTest, ASupplierWithAPayableStaysAndAFreeOneGoesWithItsLogRow)
{
    // A single entry in 财_借贷表 that names the supplier in 单位编号1 is enough to keep it.
    business->exec(QStringLiteral("insert into 财_借贷表(单号,单位编号1) values ('J1',101)"));
    ASSERT_TRUE(suppliers->list().locate(QStringLiteral("编号"), 101));
    EXPECT_FALSE(suppliers->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本条记录已产生数据,不能更改或删除!"));
    // The register is not reopened: Delete has to look for entries at each call, and the refused
    // supplier is still the current row.
    business->exec(QStringLiteral("delete from 财_借贷表"));
    EXPECT_TRUE(suppliers->Delete());
    EXPECT_EQ(count("select count(*) from 供货商资料 where 编号=101"), 0);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='删除供货商资料'"), 1);
}

TEST_P(PartnersTest, ANewSupplierIsOrdinaryWithItsDefaults)
{
    ASSERT_TRUE(suppliers->New());
    for (const auto &[field, value] :
         {std::pair{"联系人", "张三"}, std::pair{"名称", "己供应"}, std::pair{"地区", "佛山"}})
        suppliers->list().setValue(QString::fromUtf8(field), QString::fromUtf8(value));
    QString focus;
    ASSERT_TRUE(suppliers->Save(focus));
    // Three fields were entered and the rest are filled in: 男 for 性别, the region 佛山 copied to 地址,
    // the initials of ji gong ying as JGY, the session's branch, and 删除=1, which makes the row an
    // ordinary one.
    EXPECT_EQ(count("select count(*) from 供货商资料 where 名称='己供应' and 删除=1 and 性别='男' "
                    "and 地址='佛山' and 拼音助记='JGY' and shopid=1"),
              1);
    EXPECT_EQ(count("select count(*) from 操作流程 where 操作流程='新增供货商资料'"), 1);
}

// Both searches give 2, but not the same two. "供应" in the names finds 101 and 102 and leaves out
// 103 of branch 2. "电子" in the notes finds 101 and 103, across branches.
TEST_P(PartnersTest, TheNotesSearchIgnoresBranchSharing)
{
    suppliers->Search(0, QStringLiteral("供应"), false);
    EXPECT_EQ(suppliers->list().recordCount(), 2);
    suppliers->Search(2, QStringLiteral("电子"), false);
    EXPECT_EQ(suppliers->list().recordCount(), 2);
}

TEST_P(PartnersTest, TheHistoryGroupsTheBranchsReceiptsByDayWithTheirCost)
{
    makeReceipts();
    ASSERT_TRUE(suppliers->list().locate(QStringLiteral("编号"), 101));
    const auto days = suppliers->PurchaseHistory();
    ASSERT_TRUE(days.has_value());
    ASSERT_EQ(days->size(), 2); // J3 is of branch 2
    // The newest day comes first, so J2 is at index 0 and J1, with its two lines, at index 1.
    EXPECT_EQ(days->at(0).date, QDate(2024, 6, 11));
    EXPECT_EQ(days->at(0).total, Money::fromInt(1));
    EXPECT_EQ(days->at(1).lines.size(), 2);
    EXPECT_EQ(days->at(1).total, *Money::parse(QStringLiteral("10")));
    // An operator of every branch sees them all.
    session.BranchWhereFilter = QStringLiteral(" ");
    // The filter is read at each call, so the same object now returns the day of J3 too.
    EXPECT_EQ(suppliers->PurchaseHistory()->size(), 3);
}

TEST_P(PartnersTest, TheHistoryKeepsTheNewest1000Lines)
{
    makeReceipts();
    {
        // One transaction for the thousand inserts spares a commit for each of them. It has to be
        // committed before the block ends, as the history is read after it.
        Transaction transaction(*business);
        // J0 is older than J1 and J2. With their three lines the supplier has 1003, so three lines
        // of J0 have to drop out while the newest day stays first.
        business->exec(QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,shopid) "
                                      "values ('J0',101,'2024-06-01',1)"));
        for (int line = 0; line < 1000; ++line)
            business->exec(
                QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格) "
                               "values ('J0',3,1,13,1)"));
        transaction.commit();
    }
    ASSERT_TRUE(suppliers->list().locate(QStringLiteral("编号"), 101));
    const auto days = suppliers->PurchaseHistory();
    ASSERT_TRUE(days.has_value());
    // The limit applies to lines and not to days, so they are added up over the days.
    int lines = 0;
    for (const PurchaseDay &day : *days)
        lines += day.lines.size();
    EXPECT_EQ(lines, 1000);
    EXPECT_EQ(days->first().date, QDate(2024, 6, 11));
}

TEST_P(PartnersTest, ASupplierWithoutReceiptsHasNoHistory)
{
    makeReceipts();
    ASSERT_TRUE(suppliers->list().locate(QStringLiteral("编号"), 102));
    // No receipts gives an empty optional and a message, not a list without days.
    EXPECT_FALSE(suppliers->PurchaseHistory().has_value());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("本供应商没有采购记录!")});
}

TEST_P(PartnersTest, ContactChecksAndANewContactStaysModifiable)
{
    // expected[i] is the refusal while fields[i] is still empty. Filling that field after each
    // refusal brings up the next check, and the loop ends with the four filled.
    const char *expected[] = {"类别不能为空,请重新输入", "公司名称不能为空,请重新输入",
                              "姓名不能为空,请重新输入", "所属地区不能为空,请重新输入"};
    const char *fields[] = {"类别", "公司", "名字", "地区"};
    ASSERT_TRUE(contacts->New());
    for (int i = 0; i < 4; ++i) {
        QString focus;
        EXPECT_FALSE(contacts->Save(focus));
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(expected[i]));
        EXPECT_EQ(focus, QString::fromUtf8(fields[i]));
        contacts->list().setValue(QString::fromUtf8(fields[i]), QStringLiteral("某"));
    }
    QString focus;
    ASSERT_TRUE(contacts->Save(focus));
    // 婚否 was not entered and 地址 repeats the 某 given as the region. The nonzero 删除 is what leaves
    // the new contact open to Modify.
    EXPECT_EQ(count("select count(*) from 联系记录 where 删除<>0 and 婚否='未婚' and 地址='某'"),
              1);
    EXPECT_TRUE(contacts->Modify());
    contacts->Cancel();
}

TEST_P(PartnersTest, TheFourContactSearchesStayInTheBranchAndRespectDisabled)
{
    // Kind 0 searches the category, 1 the region, 2 the company or the person's name, and 3 the
    // phone or the notes.
    struct Case {
        int kind;
        const char *text;
        bool includeDisabled;
        int rows;
    };
    // "朋友" finds 101 but not 103 of branch 2. "深圳" finds 102 just when disabled contacts are
    // included. "孙" matches a person and "公司" a company. "%" finds the note 50%折扣, and "555" the
    // phones of 101 and 102.
    const Case cases[] = {{0, "朋友", false, 1}, {1, "深圳", false, 0}, {1, "深圳", true, 1},
                          {2, "孙", true, 1},    {2, "公司", false, 1}, {3, "%", false, 1},
                          {3, "555", true, 2}};
    for (const Case &c : cases) {
        contacts->Search(c.kind, QString::fromUtf8(c.text), c.includeDisabled);
        EXPECT_EQ(contacts->list().recordCount(), c.rows) << c.kind << c.text;
    }
    // Contacts 101 and 103 share a category, which must be listed once. 同行 comes from the disabled
    // contact 102.
    QStringList categories = contacts->Categories();
    categories.sort(); // the engines collate Chinese differently
    EXPECT_EQ(categories, (QStringList{QStringLiteral("同行"), QStringLiteral("朋友")}));
}

// The web address test is a plain TEST without a database, so it runs once and not per engine.
INSTANTIATE_TEST_SUITE_P(Engines, PartnersTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
