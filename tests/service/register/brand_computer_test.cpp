/*
 * Runs the records of sold brand computers in Zorvik_新机记录 through entry, save, change, delete and
 * search on each engine. The fixture supplies one customer, one item of goods and two employees,
 * to which the records refer by number. Queued answers steer the questions that the rules ask,
 * while the shown messages and the rows of 操作流程 prove what happened. The statement tests compare
 * SQL text only, and the search test runs such queries on real rows.
 */
#include "common/routines/standard_messages.h"
#include "service/register/brand_computer_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

// Branch 1 with customer 7, goods 5 and employees 11 and 12.
class BrandComputerTest : public ServiceRecordFixture {
protected:
    // Goods 5 is inserted before Q_Product is opened, so that the open set contains it. The save
    // question later expects its name, 联想天逸.
    void SetUp() override
    {
        ServiceRecordFixture::SetUp();
        addBranchEmployees();
        for (const char *sql :
             {"insert into Zorvik_客户资料(编号,名称,地址) values (7,'甲公司','新华路1号')",
              "insert into 商品资料(商品编号,品名) values (5,'联想天逸')"})
            business->exec(QString::fromUtf8(sql));
        dm->Q_Product.open();
        rules = std::make_unique<BrandComputerRules>(session, *dm, messages);
        rules->Open();
    }
    // Fills what the checks ask for but leaves the customer out, since a record without one may be
    // saved. Employees and goods are numbers of rows inserted in SetUp. The amount is given as
    // text, so its decimals do not pass through a floating-point value.
    void enterValid()
    {
        ASSERT_TRUE(rules->New());
        Dataset &row = rules->list();
        row.setValue(QStringLiteral("销售单号"), QStringLiteral("X01202406110001"));
        row.setValue(QStringLiteral("联系人"), QStringLiteral("王"));
        row.setValue(QStringLiteral("销售员"), 11);
        row.setValue(QStringLiteral("调试员"), 12);
        row.setValue(QStringLiteral("销售型号"), 5);
        row.setValue(QStringLiteral("保修"), QStringLiteral("一年"));
        row.setValue(QStringLiteral("销售日期"), QDate(2024, 6, 10));
        row.setValue(QStringLiteral("销售金额"), QStringLiteral("4999.50"));
    }
    QStringList rows(const QString &sql) { return QueryRows(*business, sql); }

    std::unique_ptr<BrandComputerRules> rules;
};

TEST_P(BrandComputerTest, ChecksRunInOrderAndARecordWithoutCustomerPasses)
{
    struct Case {
        const char *field;
        QVariant value;
        const char *message;
    };
    // Emptying 备注 changes nothing and acts as the valid case. The amount is refused only when it
    // is zero; -100 passes.
    const QList<Case> cases = {
        {"备注", QString(), ""},
        {"销售单号", QString(), "请输入录入商品的销售单号!"},
        {"联系人", QString(), "联系人不能为空,请重新输入!"},
        {"销售员", 0, "销售人员不能为空,请重新输入!"},
        {"调试员", 0, "调试人员不能为空,请重新输入!"},
        {"销售型号", 0, "录入商品不能为空,请重新输入!"},
        {"保修", QString(), "保修期限不能为空,请重新输入!"},
        {"销售日期", QVariant(QMetaType(QMetaType::QDate)), "销售日期不能为空,请重新输入!"},
        {"销售金额", 0, "销售金额不能为空,请重新输入!"},
        {"销售金额", -100, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        enterValid();
        rules->list().setValue(QString::fromUtf8(c.field), c.value);
        QString focus;
        // Declining the question keeps the valid cases from being stored, so each round ends with
        // an unsaved row for Cancel to drop. The list is assigned anew each time, so an answer
        // left over from a refused round cannot build up.
        messages.answers = {Answer::No};
        messages.shown.clear();
        rules->Save(focus);
        EXPECT_EQ(messages.shown.value(0), QString::fromUtf8(c.message));
        rules->Cancel();
    }
    // The customer is not read from the row but comes from the function passed in. A returned "0"
    // is refused, although the rounds above pass with no customer entered.
    const QList<RecordCheck> checks = BrandComputerChecks([] { return QStringLiteral("0"); });
    enterValid();
    EXPECT_EQ(FirstRefusal(checks, rules->list())->message,
              QStringLiteral("客户名称不能为零,请重新输入!"));
}

TEST_P(BrandComputerTest, SaveAndDeleteLogTheNumberTheDatabaseGave)
{
    enterValid();
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // The question shows the name of the goods, while the row itself holds only number 5.
    EXPECT_EQ(messages.asked, QStringList{"是否保存 联想天逸 的商品录入记录？"});
    // The number comes from the database, so it is read from the list after Save and then expected
    // in each log row.
    const QString number = rules->list().asString(QStringLiteral("编号"));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_EQ(
        Money::fromSql(business->scalar(QStringLiteral("select 销售金额 from Zorvik_新机记录")))
            .toString(2),
        QStringLiteral("4999.50"));
    // Saving without changing a field still counts as a change and writes its own log row.
    ASSERT_TRUE(rules->Modify());
    ASSERT_TRUE(rules->Save(focus));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(rules->Delete());
    // Ordering by 自动编号 returns the log rows as they were written: added, changed, deleted.
    EXPECT_EQ(rows(QStringLiteral("select 操作流程 from 操作流程 order by 自动编号")),
              QStringList({"品牌资料库新增-NO:" + number, "品牌资料库修改-NO:" + number,
                           "品牌资料库删除-NO:" + number}));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("数据删除成功！"));
}

TEST_P(BrandComputerTest, AFailedDeleteKeepsItsLogRowOutAndSaysNoSuccess)
{
    enterValid();
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    business->exec(QStringLiteral("delete from Zorvik_新机记录")); // another machine meanwhile
    messages.answers = {Answer::Yes};
    // Earlier messages are cleared so that the check for the success text sees only what Delete
    // shows.
    messages.shown.clear();
    EXPECT_FALSE(rules->Delete());
    EXPECT_FALSE(messages.shown.contains(QStringLiteral("数据删除成功！")));
    // Delete must leave no trace in the log when the record was already gone, or the log would
    // claim a deletion that never took place.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from 操作流程 where 操作流程 like '%删除%'")),
              QStringList{"0"});
}

TEST_P(BrandComputerTest, SearchStatements)
{
    const QString branch = QStringLiteral(" and shopid=1 ");
    struct Case {
        BrandComputerSearch kind;
        const char *sql;
        bool paged;
    };
    // The text searches are paged by keys, so their SQL has neither order nor limit; PageSelect
    // adds what a page needs. Latest500 has its order and limit built in and therefore no keys.
    // The branch filter keeps its trailing space, which explains the two spaces before order by.
    const QList<Case> cases = {
        {BrandComputerSearch::CustomerOrAddress,
         "select * from Zorvik_新机记录 where 客户编号 in (select 编号 from Zorvik_客户资料 where "
         "名称 like :text escape '\\' or 地址 like :text escape '\\') and shopid=1 ",
         true},
        {BrandComputerSearch::ReceiptOrSerial,
         "select * from Zorvik_新机记录 where (回执单号 like :text escape '\\' or 序号1 like :text "
         "escape '\\' or 序号2 like :text escape '\\') and shopid=1 ",
         true},
        {BrandComputerSearch::GoodsName,
         "select * from Zorvik_新机记录 where 销售型号 in (select 商品编号 from 商品资料 where "
         "品名 "
         "like :text escape '\\') and shopid=1 ",
         true},
        {BrandComputerSearch::Latest500,
         "select * from Zorvik_新机记录 where 1=1 and shopid=1  order by 编号 desc limit 500",
         false},
    };
    for (const Case &c : cases) {
        const RecordQuery query =
            BrandComputerSearchQuery(Dialect(Engine::SQLite), c.kind, QStringLiteral("x"), branch);
        EXPECT_EQ(query.sql.toStdString(), c.sql);
        EXPECT_EQ(query.keys.isEmpty(), !c.paged);
    }
    EXPECT_EQ(BrandComputerOpeningQuery(branch).sql.toStdString(),
              "select * from Zorvik_新机记录 where 1=1 and shopid=1  order by 编号 desc limit 100");
}

TEST_P(BrandComputerTest, SearchFindsBySerialAndCustomerAddress)
{
    // Inserted directly, as these rows lack fields that Save would demand. Only the first has a
    // customer, so only it can be found through an address.
    business->exec(QStringLiteral(
        "insert into Zorvik_新机记录(客户编号,序号2,shopid) values (7,'SN-50%',1),(0,'SN-51',1)"));
    // The serial is stored in 序号2, so the hit also shows that the second serial column is
    // searched.
    ASSERT_TRUE(rules->Search(
        BrandComputerSearchQuery(business->dialect(), BrandComputerSearch::ReceiptOrSerial,
                                 QStringLiteral("50%"), session.BranchAndFilter)));
    EXPECT_EQ(rules->list().recordCount(), 1);
    ASSERT_TRUE(rules->Search(
        BrandComputerSearchQuery(business->dialect(), BrandComputerSearch::ReceiptOrSerial,
                                 QStringLiteral("sn-50"), session.BranchAndFilter)));
    EXPECT_EQ(rules->list().recordCount(), 1); // letter case aside
    ASSERT_TRUE(rules->Search(
        BrandComputerSearchQuery(business->dialect(), BrandComputerSearch::CustomerOrAddress,
                                 QStringLiteral("新华"), session.BranchAndFilter)));
    EXPECT_EQ(rules->list().recordCount(), 1);
}

// The picture is looked up for goods 5 of the row being entered, before any save. No row in 图片库
// and bytes that are no image have the same result, an empty picture, so the caller needs just one
// test.
TEST_P(BrandComputerTest, AMissingOrUnreadablePictureShowsNone)
{
    enterValid();
    EXPECT_TRUE(rules->GoodsPicture().isEmpty());
    business->exec(QStringLiteral("insert into 图片库(类别,图片编号,pic) values ('商品',5,:p)"),
                   {{QStringLiteral("p"), QByteArray("not a picture")}});
    EXPECT_TRUE(rules->GoodsPicture().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BrandComputerTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BrandComputerTest);

} // namespace
