#include "core/data/field_format.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "tests/support/test_databases.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using Kind = FieldType::Kind;

TEST(FieldFormat, EachTypeShowsItsOwnWayUnlessAFormatSaysOtherwise)
{
    const FieldType money = FieldType::money();
    const FieldType stock = FieldType::quantity(4);
    const FieldType weight = FieldType::quantity(2);
    const FieldType integer{Kind::Integer, 0};
    const FieldType ratio{Kind::Ratio, 0};
    const FieldType date{Kind::Date, 0};
    const FieldType moment{Kind::DateTime, 0};
    const FieldType text;
    const struct {
        QVariant value;
        FieldType type;
        QString format;
        QString expected;
    } cases[] = {
        {QStringLiteral("1234.5"), money, {}, QStringLiteral("1234.50")},
        {QVariant::fromValue(Money::fromUnits(-12345)), money, {}, QStringLiteral("-1.23")},
        {QStringLiteral("1234567.005"), money, QStringLiteral("#,##0.00"),
         QStringLiteral("1,234,567.01")},
        {QStringLiteral("0.125"), money, QStringLiteral("0.0"), QStringLiteral("0.1")},
        // A '#' decimal shows only where the value has one.
        {QStringLiteral("1234.5000"), stock, QStringLiteral("#,##0.####"),
         QStringLiteral("1,234.5")},
        {QStringLiteral("70.0000"), stock, QStringLiteral("#,##0.####"), QStringLiteral("70")},
        {QStringLiteral("0.3333"), stock, QStringLiteral("#,##0.####"), QStringLiteral("0.3333")},
        {QStringLiteral("10"), money, QStringLiteral("0.00##"), QStringLiteral("10.00")},
        {QStringLiteral("0.125"), money, QStringLiteral("0.00##"), QStringLiteral("0.125")},
        {QStringLiteral("100"), money, QStringLiteral("#,##0.##"), QStringLiteral("100")},
        {QStringLiteral("0.1250"), stock, {}, QStringLiteral("0.125")},
        {QStringLiteral("5.0000"), stock, {}, QStringLiteral("5")},
        {2.5, weight, {}, QStringLiteral("2.5")},
        {0.125, weight, {}, QStringLiteral("0.13")},
        {QStringLiteral("5"), stock, QStringLiteral("0.000"), QStringLiteral("5.000")},
        {0.333333, ratio, {}, QStringLiteral("0.3333")},
        {2.675, ratio, QStringLiteral("0.00"), QStringLiteral("2.68")},
        {7, integer, {}, QStringLiteral("7")},
        {7, integer, QStringLiteral("0.00"), QStringLiteral("7.00")},
        {qlonglong(9007199254740993), integer, {}, QStringLiteral("9007199254740993")},
        {QDate(2024, 1, 5), date, {}, QStringLiteral("2024-01-05")},
        {QStringLiteral("2024-01-05"), date, {}, QStringLiteral("2024-01-05")},
        {QStringLiteral(" 2024-12-31 "), date, {}, QStringLiteral("2024-12-31")},
        {QDate(9, 3, 4), date, {}, QStringLiteral("0009-03-04")},
        {QDate(2024, 12, 31), date, {}, QStringLiteral("2024-12-31")},
        {QStringLiteral("2024-02-30"), date, {}, UnreadableMark()},
        {QStringLiteral("2024-02-29 08:16:46"), date, {}, QStringLiteral("2024-02-29")},
        {QStringLiteral("2024-01-051"), date, {}, UnreadableMark()},
        {QDate(2024, 1, 5), date, QStringLiteral("yyyy年M月d日"), QStringLiteral("2024年1月5日")},
        // A moment in a date column shows its own day, late evening included.
        {QDateTime(QDate(2024, 1, 5), QTime(23, 30)), date, {}, QStringLiteral("2024-01-05")},
        {QStringLiteral("2024-01-05 23:30:00"), date, {}, QStringLiteral("2024-01-05")},
        {QDateTime(QDate(2024, 1, 5), QTime(9, 8, 7)),
         moment,
         {},
         QStringLiteral("2024-01-05 09:08:07")},
        {QStringLiteral("2024-01-05T09:08:07.000"),
         moment,
         {},
         QStringLiteral("2024-01-05 09:08:07")},
        {QStringLiteral("2024-01-05"), text, QStringLiteral("yyyy/M/d"),
         QStringLiteral("2024/1/5")},
        {QStringLiteral("abc"), text, QStringLiteral("0.00"), QStringLiteral("abc")},
        // A calculated field of no declared type shows its value by the value's type.
        {QVariant::fromValue(Money::fromInt(3)), text, {}, QStringLiteral("3.00")},
        {QVariant(), money, {}, QString()},
        {QStringLiteral(" "), stock, {}, QString()},
        {QStringLiteral("\t \n"), money, {}, QString()},
        {QString(), date, {}, QString()},
        {QByteArray("\xFF\xD8"), FieldType{Kind::Bytes, 0}, {}, QString()},
        // Valid in NUMERIC(19,4) but beyond Money's range; text where a number belongs.
        {QStringLiteral("999999999999999.0000"), money, {}, UnreadableMark()},
        {qlonglong(999999999999999), money, QStringLiteral("0.00"), UnreadableMark()},
        {QStringLiteral("abc"), stock, {}, UnreadableMark()},
        {QStringLiteral("abc"), integer, {}, UnreadableMark()},
        {QStringLiteral("yesterday"), date, {}, UnreadableMark()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatFieldValue(c.value, c.type, c.format), c.expected)
            << c.value.toString().toStdString() << " " << c.format.toStdString();
    }
}

// Boxes, panels and print variables show money as the grids do; a price box keeps the
// decimals the price has, so taking its text back changes nothing.
TEST(FieldFormat, MoneyAndQuantitiesOutsideGridsFollowTheGridRule)
{
    const struct {
        const char *value;
        const char *money, *entry, *quantity2, *quantity4;
    } cases[] = {
        {"0", "0.00", "0.00", "0", "0"},
        {"426.5", "426.50", "426.50", "426.5", "426.5"},
        {"0.3333", "0.33", "0.3333", "0.33", "0.3333"},
        {"-12.345", "-12.35", "-12.345", "-12.35", "-12.345"},
    };
    for (const auto &c : cases) {
        const Money value = *Money::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(MoneyText(value), QString::fromLatin1(c.money)) << c.value;
        EXPECT_EQ(MoneyEntryText(value), QString::fromLatin1(c.entry)) << c.value;
        EXPECT_EQ(QuantityText(value, 2), QString::fromLatin1(c.quantity2)) << c.value;
        EXPECT_EQ(QuantityText(value, 4), QString::fromLatin1(c.quantity4)) << c.value;
    }
}

TEST(FieldFormat, TotalsAreExactAndShownAsTheirFieldsValues)
{
    const FieldType stock = FieldType::quantity(4);
    const FieldType integer{Kind::Integer, 0};
    const QString big = QStringLiteral("900000000000000");
    const struct {
        QVariantList values;
        FieldType type;
        QString sum;
        QString average;
    } cases[] = {
        {{0.1, 0.2, 0.7}, FieldType::money(), QStringLiteral("1.00"), QStringLiteral("0.33")},
        {{QStringLiteral("0.125"), QStringLiteral("5"), QVariant()},
         stock,
         QStringLiteral("5.125"),
         QStringLiteral("2.5625")},
        {{1, 2}, integer, QStringLiteral("3"), QStringLiteral("1.5")},
        {{QStringLiteral("-0.0001"), QStringLiteral("-0.0002")},
         stock,
         QStringLiteral("-0.0003"),
         QStringLiteral("-0.0002")}, // half away from zero
        {{}, FieldType::money(), QStringLiteral("0.00"), QString()},
        // Texts hold anything: what is no number is left out.
        {{QStringLiteral("合计"), 2}, FieldType(), QStringLiteral("2"), QStringLiteral("2")},
        {{1, QStringLiteral("abc")}, stock, UnreadableMark(), UnreadableMark()},
        {{big, big}, FieldType::money(), UnreadableMark(), UnreadableMark()},
    };
    for (const auto &c : cases) {
        FieldTotal total(c.type);
        for (const QVariant &value : c.values)
            total.add(value);
        EXPECT_EQ(FormatFieldTotal(total, TotalKind::Sum, c.type), c.sum);
        EXPECT_EQ(FormatFieldTotal(total, TotalKind::Average, c.type), c.average);
    }
}

class FieldFormatModelTest : public ::testing::TestWithParam<Engine> {};

TEST_P(FieldFormatModelTest, GridCellsShowDeclaredTypesAndMarkWhatCannotBeRead)
{
    DatabasePtr db = openEmptyDatabase(GetParam());
    db->execDirect(db->dialect().applyTokens(QStringLiteral(
        "CREATE TABLE 库存 (编号 @IDENTITY@, 名称 VARCHAR(20), 成本 NUMERIC(19,4), "
        "数量 NUMERIC(18,4), 重量 NUMERIC(18,2), 折扣 DOUBLE PRECISION, 日期 DATE)")));
    db->execDirect(QStringLiteral(
        "INSERT INTO 库存 (名称, 成本, 数量, 重量, 折扣, 日期) VALUES "
        "('纸', 1.5, 0.125, 2.5, 0.95, '2024-01-05'), ('笔', 12.3456, 5, 1.25, 1, NULL), "
        "('坏', 999999999999999.0000, 1, 1, 1, NULL)"));
    Dataset dataset(db);
    dataset.setSql(
        QStringLiteral("SELECT 编号, 名称, 成本, 数量, 重量, 折扣, 日期 FROM 库存 ORDER BY 编号"));
    DatasetModel model(&dataset);
    dataset.open();

    const QStringList expected[] = {
        {"1", "纸", "1.50", "0.125", "2.5", "0.95", "2024-01-05"},
        {"2", "笔", "12.35", "5", "1.25", "1", ""},
        {"3", "坏", UnreadableMark(), "1", "1", "1", ""},
    };
    for (int row = 0; row < 3; ++row) {
        QStringList shown;
        for (int column = 0; column < model.columnCount(); ++column)
            shown << model.index(row, column).data().toString();
        EXPECT_EQ(shown, expected[row]);
    }
    // The stored value is still there for editing.
    EXPECT_TRUE(
        model.index(2, 2).data(Qt::EditRole).toString().startsWith(QStringLiteral("999999")));

    if (GetParam() == Engine::SQLite) { // which takes any text in a numeric column
        db->execDirect(QStringLiteral("UPDATE 库存 SET 数量 = 'abc' WHERE 名称 = '纸'"));
        dataset.refresh();
        EXPECT_EQ(model.index(0, 3).data().toString(), UnreadableMark());
    }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FieldFormatModelTest);
INSTANTIATE_TEST_SUITE_P(Engines, FieldFormatModelTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
