#include "core/data/dataset.h"

#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class ProgramFaultTest : public ::testing::TestWithParam<Engine> {};

// What the program asks of a list that cannot be (a list never read, a field it does not have)
// is a fault of the program: the operator is told so in words, never in the data layer's own
// text, which stays for the log.
TEST_P(ProgramFaultTest, TheDataLayersOwnFaultsAreToldInWords)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    db->execDirect(
        QStringLiteral("CREATE TABLE 货品 (编号 INTEGER PRIMARY KEY, 名称 VARCHAR(20))"));
    db->exec(QStringLiteral("INSERT INTO 货品 (编号, 名称) VALUES (1, '苹果')"));
    Dataset unread(db), list(db);
    list.setSql(QStringLiteral("SELECT 编号, 名称 FROM 货品"));
    list.setUpdateTable(QStringLiteral("货品"));
    list.open();
    const struct {
        const char *name;
        std::function<void()> step;
    } faults[] = {
        {"append to a list never read", [&] { unread.append(); }},
        {"edit a list never read", [&] { unread.edit(); }},
        {"a field the list does not have", [&] { list.value(QStringLiteral("客户编号")); }},
        {"a value set while browsing", [&] { list.setValue(QStringLiteral("名称"), 1); }},
        {"a filter that cannot be read",
         [&] {
             list.setFilter(QStringLiteral("名称 ~ 1"));
             list.setFiltered(true);
         }},
        {"a field number beyond the list", [&] { list.valueAt(0, 9); }},
    };
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        list.setFiltered(false);
        try {
            fault.step();
            ADD_FAILURE() << "no fault";
        } catch (const DbError &error) {
            const QString told = OperatorText(error);
            EXPECT_FALSE(told.contains(latin)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("程序内部出错"))) << told.toStdString();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(latin)); // for the log
        }
    }
    // A row another user deleted meanwhile is no fault of the program: it is told so.
    list.setFiltered(false);
    list.edit();
    list.setValue(QStringLiteral("名称"), QStringLiteral("梨"));
    db->exec(QStringLiteral("DELETE FROM 货品"));
    try {
        list.post();
        ADD_FAILURE() << "a row deleted meanwhile was written";
    } catch (const DbError &error) {
        EXPECT_EQ(
            OperatorText(error),
            QStringLiteral("这条资料已被其他用户修改或删除，本次操作没有完成。请重新查询后再试。"));
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgramFaultTest);
INSTANTIATE_TEST_SUITE_P(Engines, ProgramFaultTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
