/*
 * Checks how a declared column type becomes a rule, and how that rule rounds or cleans a value to
 * what the column keeps, or refuses it with a message. The first tests need no database and call
 * the rules and the line amount calculation directly. The parameterized test goes through a
 * Dataset, which finds the rules of a real table's columns, applies them as a field is set and
 * then posts the row, once for each engine.
 */
#include "core/data/column_rule.h"

#include "core/data/dataset.h"
#include "core/data/db_error.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnRule, ComesFromTheDeclaration)
{
    using Kind = ColumnRule::Kind;
    // A scale of 0 differs from no precision at all: NUMERIC(10,0) keeps 10 digits and no
    // decimals, while bare NUMERIC gets the money rule.
    const std::pair<const char *, ColumnRule> cases[] = {
        {"NUMERIC(8,2)", {Kind::Decimal, 0, 8, 2}},
        {"numeric(19, 4)", {Kind::Decimal, 0, 15, 4}}, // SQLite keeps 15 digits exactly
        {"NUMERIC", ColumnRule::money()},
        {"NUMERIC(10,0)", {Kind::Decimal, 0, 10, 0}},
        {"VARCHAR(40)", ColumnRule::text(40)},
        {"TEXT", ColumnRule::text(0)},
        {"INTEGER", ColumnRule::integer(false)},
        {"BIGINT", ColumnRule::integer(true)},
        {"DATE", {}},
        {"BLOB", {}},
    };
    for (const auto &[declaration, rule] : cases)
        EXPECT_EQ(ColumnRuleOfDeclaration(QString::fromUtf8(declaration)), rule) << declaration;
    // 15 digits with 4 after the point leave 11 before it.
    EXPECT_EQ(ColumnRule::money().rangeText(),
              QStringLiteral("-99999999999.9999～99999999999.9999"));
}

// What each kind of column keeps of a value, and what it refuses (nothing for a refusal).
TEST(ColumnRule, KeepsValuesAsTheColumnStoresThemAndRefusesTheRest)
{
    const ColumnRule quantity = ColumnRule::decimal(8, 2);
    const ColumnRule money = ColumnRule::money();
    const ColumnRule name = ColumnRule::text(3);
    const ColumnRule number = ColumnRule::integer(false);
    const QString nul = QStringLiteral("a") + QChar(QChar::Null) + QStringLiteral("b");
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    const QString pair = QString::fromUtf8("𠀀𠀀𠀀"); // three characters, six UTF-16 units
    // NUMERIC(8,2) leaves six digits before the point, so the eight digits of 99999999 are
    // refused. 1.255 is rounded to 1.26 and comes back with four decimals, while 12.5 already fits
    // and keeps its text.
    const struct {
        const ColumnRule *rule;
        QVariant value;
        // std::nullopt means refused; an optional holding an invalid QVariant means the value is
        // accepted and kept as null.
        std::optional<QVariant> kept;
    } cases[] = {
        {&quantity, QStringLiteral("12.5"), QVariant(QStringLiteral("12.5"))},
        {&quantity, QStringLiteral("1.255"), QVariant(QStringLiteral("1.2600"))},
        {&quantity, QStringLiteral("999999.99"), QVariant(QStringLiteral("999999.99"))},
        {&quantity, QStringLiteral("99999999"), std::nullopt},
        {&quantity, QStringLiteral("abc"), std::nullopt},
        {&quantity, QStringLiteral("1e18"), std::nullopt},
        {&quantity, QStringLiteral(""), QVariant()},
        {&money, QVariant::fromValue(*Money::parse(QStringLiteral("12.34567"))),
         QVariant(QStringLiteral("12.3457"))},
        {&money, QStringLiteral("922337203685477"), std::nullopt},
        {&money, QStringLiteral("99999999999.9999"), QVariant(QStringLiteral("99999999999.9999"))},
        {&money, QStringLiteral("-100000000000"), std::nullopt},
        {&money, QVariant(2.5), QVariant(QStringLiteral("2.5000"))},
        {&name, nul, QVariant(QStringLiteral("ab"))},
        {&name, lone, QVariant(QStringLiteral("xy"))},
        {&name, pair, QVariant(pair)},
        {&name, QStringLiteral("abcd"), std::nullopt},
        {&number, QStringLiteral("12"), QVariant(qlonglong(12))},
        {&number, QStringLiteral("3000000000"), std::nullopt},
        {&number, QStringLiteral("1.5"), std::nullopt},
    };
    for (const auto &c : cases) {
        // refusal() and stored() must agree: without a message stored() returns the kept value,
        // with one it throws DbError.
        const std::optional<QString> refusal = c.rule->refusal(c.value, QStringLiteral("数量"));
        ASSERT_EQ(!refusal, c.kept.has_value()) << c.value.toString().toStdString();
        if (c.kept)
            EXPECT_EQ(c.rule->stored(c.value, QStringLiteral("数量")), *c.kept)
                << c.value.toString().toStdString();
        else
            EXPECT_THROW(c.rule->stored(c.value, QStringLiteral("数量")), DbError);
    }
    EXPECT_EQ(*quantity.refusal(QStringLiteral("99999999"), QStringLiteral("数量")),
              QStringLiteral("数量超出可以保存的范围(-999999.99～999999.99)，请重新输入!"));
}

TEST(ColumnRule, LineAmountsStayWithinMoneyColumns)
{
    const auto amount = [](const char *quantity, const char *price) {
        return LineAmount(*Money::parse(QString::fromUtf8(quantity)),
                          *Money::parse(QString::fromUtf8(price)));
    };
    EXPECT_EQ(amount("1500", "2.5")->toString(2), QStringLiteral("3750.00"));
    EXPECT_FALSE(amount("1500", "6901234567890")); // beyond Money itself
    EXPECT_FALSE(amount("10", "922337203685477")); // beyond Money itself
    // The product, 99999899000001, is smaller than the 922337203685477 Money held above, so it is
    // the column's limit of 99999999999.9999 that refuses it.
    EXPECT_FALSE(amount("999999", "99999999"));    // beyond NUMERIC(19,4) as SQLite keeps it
}

// SQLite takes whatever it is given; both engines must keep what PostgreSQL keeps.
class ColumnRuleDatasetTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ColumnRuleDatasetTest, AValueTheColumnCannotHoldIsRefusedAlikeOnBothEngines)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    // The dialect replaces @IDENTITY@, so one statement creates the table on either engine.
    db->execDirect(db->dialect().applyTokens(QStringLiteral(
        "CREATE TABLE 明细 (编号 @IDENTITY@, 数量 NUMERIC(8,2) NOT NULL DEFAULT 0, "
        "价格 NUMERIC(19,4) NOT NULL DEFAULT 0, 备注 VARCHAR(5) NOT NULL DEFAULT '')")));
    Dataset lines(db);
    lines.setSql(QStringLiteral("SELECT * FROM 明细"));
    lines.setUpdateTable(QStringLiteral("明细"));
    lines.open();
    EXPECT_EQ(lines.columnRule(QStringLiteral("数量")), ColumnRule::decimal(8, 2));
    EXPECT_EQ(lines.columnRule(QStringLiteral("备注")), ColumnRule::text(5));
    lines.append();
    const std::pair<const char *, QVariant> refused[] = {
        {"数量", QStringLiteral("99999999")},
        {"数量", QStringLiteral("abc")},
        {"价格", QStringLiteral("922337203685477")},
        {"备注", QStringLiteral("六个字的备注")},
    };
    // setValue() itself refuses, before anything is posted, and the appended row stays open for
    // the accepted values below.
    for (const auto &[field, value] : refused) {
        EXPECT_THROW(lines.setValue(QString::fromUtf8(field), value), DbError) << field;
        EXPECT_NE(lines.value(QString::fromUtf8(field)), value) << field; // the row unchanged
    }
    lines.setValue(QStringLiteral("数量"), QStringLiteral("1.255"));
    lines.setValue(QStringLiteral("价格"), QStringLiteral("12.34567"));
    // PostgreSQL text cannot hold U+0000, so it must be gone before the row is written.
    lines.setValue(QStringLiteral("备注"), QStringLiteral("a") + QChar(QChar::Null) + u'b');
    lines.post();
    // A plain query reads past the Dataset, so these are the values the database stored. Going
    // through Money gives one text to compare, whatever type the driver returns.
    QSqlQuery stored = db->exec(QStringLiteral("SELECT 数量, 价格, 备注 FROM 明细"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(Money::fromSql(stored.value(0)).toString(4), QStringLiteral("1.2600"));
    EXPECT_EQ(Money::fromSql(stored.value(1)).toString(4), QStringLiteral("12.3457"));
    EXPECT_EQ(stored.value(2).toString(), QStringLiteral("ab"));
}

// GoogleTest fails a parameterized suite that gets no parameters; this allows it, should
// testEngines() return none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ColumnRuleDatasetTest);
INSTANTIATE_TEST_SUITE_P(Engines, ColumnRuleDatasetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
