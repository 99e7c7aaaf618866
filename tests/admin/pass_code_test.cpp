/*
 * Checks how a pass code is drawn and how a confirmed one is stored for an operator. The random
 * draw is tested without a database. The PassCodeTest cases run once per value from testEngines():
 * each adds operators, lets Confirm refuse, ask or save, then reads column 代码 back, so the stored
 * row is judged as well as the recorded messages.
 */
#include "admin/pass_code.h"
#include "tests/admin/admin_fixture.h"

#include <QRandomGenerator>

namespace {

TEST(PassCodeRandom, ProposalsAreDecimalNumbersBelowTheLimit)
{
    // The fixed seed repeats the same 20000 draws in each run, so a failure can be reproduced.
    QRandomGenerator generator(20240305);
    for (int draw = 0; draw < 20000; ++draw) {
        const QString code = RandomPassCode(generator);
        bool number = false;
        const qint64 value = code.toLongLong(&number);
        ASSERT_TRUE(number) << code.toStdString();
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 1410065407);
        // toLongLong also accepts forms such as "007"; printing the value again gives "7", which
        // differs and fails.
        ASSERT_EQ(code, QString::number(value)) << "no sign, no leading zeros";
    }
}

class PassCodeTest : public AdminTest {};

TEST_P(PassCodeTest, ACodeHeldByAnyOperatorIsRefusedAndNothingIsWritten)
{
    const int id = addOperator(QStringLiteral("张三"), 1, {}, QStringLiteral("777"));
    // "777" is the operator's own current code and "1000" belongs to operator 1000, so confirming
    // one's own code unchanged is refused too.
    for (const char *taken : {"777", "1000"}) {
        messages = RecordedMessages();
        PassCode logic(*dm, messages, id, QStringLiteral("张三"), QStringLiteral("777"));
        EXPECT_FALSE(logic.Confirm(QString::fromUtf8(taken))) << taken;
        EXPECT_EQ(messages.shown,
                  QStringList{QStringLiteral("本操作代码已有操作员正在使用，请更换其它操作代码!")});
        EXPECT_TRUE(messages.asked.isEmpty());
        EXPECT_EQ(storedText("代码", id), QStringLiteral("777"));
    }
}

TEST_P(PassCodeTest, NoWritesNothingAndYesWritesOnlyTheSelectedOperator)
{
    const int id = addOperator(QStringLiteral("张三"), 1, {}, QStringLiteral("777"));
    const int other = addOperator(QStringLiteral("李四"), 1, {}, QStringLiteral("888"));
    PassCode logic(*dm, messages, id, QStringLiteral("张三"), QStringLiteral("777"));

    messages.answers << Messages::Answer::No;
    EXPECT_FALSE(logic.Confirm(QStringLiteral("999")));
    EXPECT_EQ(messages.asked,
              QStringList{QStringLiteral("是否将操作员-张三 的操作通行代码修改为：999 ？")});
    EXPECT_EQ(storedText("代码", id), QStringLiteral("777"));

    // The fresh recorder has no queued answer, and Confirm still saves: an unanswered question
    // counts as Yes.
    messages = RecordedMessages();
    const QString proposal = logic.Generate();
    EXPECT_TRUE(logic.Confirm(proposal));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("成功修改操作员-张三 的通行代码为：%1 ，"
                                                         "请将新的通行代码告诉操作员！")
                                              .arg(proposal)});
    EXPECT_EQ(storedText("代码", id), proposal);
    EXPECT_EQ(storedText("代码", other), QStringLiteral("888"));
    EXPECT_EQ(storedText("代码", 1000), QStringLiteral("1000"));
}

TEST_P(PassCodeTest, QuotesAndWildcardsAreStoredAsTyped)
{
    const int id = addOperator(QStringLiteral("张三"));
    // A quote would end an SQL literal if the text were spliced in, and "%_" would match "1000" if
    // codes were compared with like.
    for (const char *typed : {"a'b", "1' or '1'='1", "%_"}) {
        PassCode logic(*dm, messages, id, QStringLiteral("张三"), {});
        EXPECT_TRUE(logic.Confirm(QString::fromUtf8(typed))) << typed;
        EXPECT_EQ(storedText("代码", id), QString::fromUtf8(typed));
    }
    EXPECT_EQ(storedText("代码", 1000), QStringLiteral("1000"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PassCodeTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PassCodeTest);

} // namespace
