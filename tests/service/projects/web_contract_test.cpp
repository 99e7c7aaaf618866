/*
 * Runs the contract rules against the table 互联项目 on each engine given by testEngines(), and checks
 * the plain function that turns typed text into a web address. Rows reach the table in two ways:
 * through New and Save of the rules, which apply defaults and checks, or by direct insert, which
 * skips them and can set up states such as a cancelled contract. Results are read back through the
 * rules' list, the recorded messages or SQL on business. The expected values rest on a fixed today
 * of 2024-06-11 and on branch 1.
 */
#include "service/projects/web_contract_rules.h"
#include "tests/service/service_record_fixture.h"
#include "tests/support/query_rows.h"

#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;

class WebContractTest : public ServiceRecordFixture {
protected:
    // The base SetUp has to come first, because session, dm and messages are handed to the rules
    // here. Open follows at once, since the tests go straight to list().
    void SetUp() override
    {
        ServiceRecordFixture::SetUp();
        rules = std::make_unique<ContractRules>(session, *dm, messages,
                                                QStringLiteral("https://admin.example.cn"));
        rules->Open();
    }
    // Leaves an unsaved new row that passes ContractChecks. 开始日期 is not set here because New fills
    // it with today. A failed ASSERT_TRUE returns only from this helper, so the calling test would
    // carry on with whatever row is current.
    void enterValid()
    {
        ASSERT_TRUE(rules->New());
        Dataset &row = rules->list();
        for (const char *field : {"公司", "联系人", "电话", "地址", "项目"})
            row.setValue(QString::fromUtf8(field), QStringLiteral("甲"));
        row.setValue(QStringLiteral("到期日期"), QDate(2025, 6, 10));
    }
    // Inserts straight into the table, so neither the checks nor the defaults of New apply. An
    // empty reminder is bound as a typed null date, not as an empty string. The expiry has no such
    // branch and must be an ISO date.
    void addContract(const char *number, int branch, const char *reminder, const char *expiry,
                     int done, int cancelled)
    {
        business->exec(
            QStringLiteral("insert into 互联项目(单号,shopid,提醒日期,到期日期,完成,取消) "
                           "values (:n,:b,:r,:e,:d,:c)"),
            {{"n", QString::fromLatin1(number)},
             {"b", branch},
             {"r", *reminder ? QVariant(QDate::fromString(reminder, Qt::ISODate))
                             : QVariant(QMetaType(QMetaType::QDate))},
             {"e", QDate::fromString(expiry, Qt::ISODate)},
             {"d", done},
             {"c", cancelled}});
    }
    // Fetches the remaining pages before counting, as recordCount would otherwise cover only the
    // rows loaded so far. Sorting makes the comparison independent of the order of the query.
    QStringList listed()
    {
        QStringList numbers;
        Dataset &list = rules->list();
        list.fetchAll();
        for (int row = 0; row < list.recordCount(); ++row)
            numbers << list.valueAt(row, QStringLiteral("单号")).toString();
        numbers.sort();
        return numbers;
    }

    std::unique_ptr<ContractRules> rules;
};

TEST_P(WebContractTest, ANewContractStartsWithItsDefaults)
{
    ASSERT_TRUE(rules->New());
    const Dataset &row = rules->list();
    // The day stands inside the number: 801, then 20240611, then 1001.
    EXPECT_EQ(row.asString(QStringLiteral("单号")), QStringLiteral("801202406111001"));
    EXPECT_EQ(row.asString(QStringLiteral("平台")), QStringLiteral("https://admin.example.cn"));
    EXPECT_EQ(row.value(QStringLiteral("开始日期")).toDate(), QDate(2024, 6, 11));
    // One sum covers both flags: it is 0 when the new contract is neither completed nor cancelled.
    EXPECT_EQ(row.asInt(QStringLiteral("完成")) + row.asInt(QStringLiteral("取消")), 0);
}

TEST_P(WebContractTest, ChecksRunInOrder)
{
    const QList<QPair<const char *, const char *>> cases = {
        {"公司", "客户名称不能为空,请重新输入!"},    {"联系人", "联系人不能为空,请重新输入!"},
        {"电话", "联系电话不能为空,请重新输入!"},    {"地址", "联系地址不能为空,请重新输入!"},
        {"项目", "工程项目不能为空,请重新输入!"},    {"开始日期", "开始日期不能为空,请重新输入!"},
        {"到期日期", "结束日期不能为空,请重新输入!"}};
    // Each round blanks one field of an otherwise valid row, so the message must come from the
    // check on that field. Cancel then drops the unsaved row before the next round calls New.
    for (const auto &[field, message] : cases) {
        SCOPED_TRACE(field);
        enterValid();
        rules->list().setValue(QString::fromUtf8(field), QVariant());
        EXPECT_EQ(FirstRefusal(ContractChecks(), rules->list())->message,
                  QString::fromUtf8(message));
        rules->Cancel();
    }
    // The untouched row is refused by nothing, which shows that the messages above were caused by
    // the blanked fields alone.
    enterValid();
    EXPECT_EQ(FirstRefusal(ContractChecks(), rules->list()), nullptr);
}

TEST_P(WebContractTest, SaveAsksByCustomerAndLogsByNumberWithFlagsOfOne)
{
    enterValid();
    rules->list().setValue(QStringLiteral("完成"), 1);
    QString focus;
    ASSERT_TRUE(rules->Save(focus));
    // The question names the customer, 甲, while the log row below carries the contract number.
    EXPECT_EQ(messages.asked, QStringList{"是否新增网站软件业务管理-甲"});
    EXPECT_EQ(QueryRows(*business, QStringLiteral("select 操作流程 from 操作流程")),
              QStringList{"新增网站软件业务管理-801202406111001"});
    // The flag was saved as 1, so the search for completed contracts has to find the record, and
    // Delete has to refuse it.
    ASSERT_TRUE(rules->Search(ContractSearchQuery(business->dialect(), ContractStatus::Completed,
                                                  ContractText::CustomerOrContact,
                                                  QStringLiteral("甲"), session.BranchAndFilter)));
    EXPECT_EQ(listed(), QStringList{"801202406111001"});
    EXPECT_FALSE(rules->Delete());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已完成或已销单,不能删除!"));
}

TEST_P(WebContractTest, DateQueriesOnTheirBoundaryDays)
{
    addContract("801", 1, "2024-06-11", "2024-06-12", 0, 0); // reminder today
    addContract("802", 1, "2024-06-12", "2024-06-11", 1, 0); // expires today, completed
    addContract("803", 1, "", "2024-06-30", 0, 0);           // no reminder day
    addContract("804", 1, "2024-06-01", "2024-06-01", 0, 1); // cancelled
    addContract("805", 2, "2024-06-01", "2024-06-01", 0, 0); // another branch
    ASSERT_TRUE(rules->QuickQuery(ContractQuickQuery::Reminder));
    // 801 is due today. 802 is due tomorrow, 803 has no day, 804 is cancelled and 805 belongs to
    // branch 2.
    EXPECT_EQ(listed(), QStringList{"801"});
    ASSERT_TRUE(rules->QuickQuery(ContractQuickQuery::Expired));
    // The expiry day itself counts as expired, and a completed contract is still reported. 801
    // ends one day later and stays out.
    EXPECT_EQ(listed(), QStringList{"802"});
    ASSERT_TRUE(rules->QuickQuery(ContractQuickQuery::Open));
    // The cancelled 804 is listed here, though both date queries leave it out; 802 is missing
    // because it is completed.
    EXPECT_EQ(listed(), QStringList({"801", "803", "804"}));
    ASSERT_TRUE(rules->New());
    EXPECT_FALSE(rules->QuickQuery(ContractQuickQuery::Open)); // refused while editing
    // The refusal must leave the unsaved contract as it was, still in the New state.
    EXPECT_EQ(rules->editState(), EditState::New);
}

TEST_P(WebContractTest, SearchStatements)
{
    // The branch filter is appended as it stands, with its own leading " and ". The parentheses
    // around the two like conditions make the status and the branch apply to both of them.
    EXPECT_EQ(ContractSearchQuery(Dialect(Engine::SQLite), ContractStatus::Open,
                                  ContractText::ProjectOrProgress, QStringLiteral("x"),
                                  QStringLiteral(" and shopid=1 "))
                  .sql.toStdString(),
              "select * from 互联项目 where (项目 like :text escape '\\' or 进度 like :text escape "
              "'\\') and 完成=0 and shopid=1 ");
    const RecordQuery all =
        ContractSearchQuery(business->dialect(), ContractStatus::All,
                            ContractText::CustomerOrContact, QStringLiteral("5%"), {});
    // The typed percent sign is escaped first and the wildcards are added around it: 5% becomes
    // 5\%, then %5\%%. It therefore matches only text that contains 5% literally.
    EXPECT_EQ(all.params.value(QStringLiteral("text")).toString(), QStringLiteral("%5\\%%"));
    EXPECT_TRUE(all.descending);
    EXPECT_FALSE(ContractOpeningQuery({}).descending);
}

TEST_P(WebContractTest, SuggestionsOnlyWhileEditingAndAPickCopiesSixFields)
{
    business->exec(QStringLiteral(
        "insert into Zorvik_客户资料(编号,名称,联系人,电话,地址,邮政编号,电邮,拼音助记) values "
        "(7,'星光科技','王','138','新华路','100000','a@b.cn','XGKJ')"));
    // While browsing, a suggestion has no row to fill, so the set stays closed.
    rules->Suggest(QStringLiteral("星光"));
    EXPECT_FALSE(rules->suggestions().isOpen());
    ASSERT_TRUE(rules->New());
    // QQ is not among the copied fields; its value must survive the pick below.
    rules->list().setValue(QStringLiteral("QQ"), QStringLiteral("12345"));
    rules->Suggest(QStringLiteral("星光"));
    ASSERT_EQ(rules->suggestions().recordCount(), 1);
    ASSERT_TRUE(rules->TakeSuggestion());
    QStringList values;
    // Some columns change their name on the way: 名称 goes to 公司, 邮政编号 to 邮编 and 电邮 to 邮箱.
    for (const char *field : {"公司", "地址", "联系人", "电话", "邮编", "邮箱", "QQ"})
        values << rules->list().asString(QString::fromUtf8(field));
    EXPECT_EQ(values,
              QStringList({"星光科技", "新华路", "王", "138", "100000", "a@b.cn", "12345"}));
    // Empty text closes the suggestions, even in the middle of an edit.
    rules->Suggest({});
    EXPECT_FALSE(rules->suggestions().isOpen());
}

TEST(WebContractAddress, OnlyWebAddressesOpen)
{
    const QList<std::tuple<const char *, bool, const char *>> cases = {
        {"https://admin.example.cn/login", false, "https://admin.example.cn/login"},
        {"http://a.cn", false, "http://a.cn"},
        {"example.cn", true, "http://example.cn"},
        {"C:\\Windows\\system32\\cmd.exe", false, ""},
        {"file:///etc/passwd", false, ""},
        {"calc.exe", false, ""},
        {"javascript:alert(1)", true, ""},
        {"", true, ""},
    };
    for (const auto &[text, domain, url] : cases)
        EXPECT_EQ(ContractWebAddress(QString::fromUtf8(text), domain).toString().toStdString(), url)
            << text;
}

INSTANTIATE_TEST_SUITE_P(Engines, WebContractTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// An empty engine list would leave the suite without tests, which GoogleTest reports as a failure
// unless it is allowed here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WebContractTest);

} // namespace
