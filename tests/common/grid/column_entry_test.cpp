/*
 * Checks that input is held to what a database column can store, at three levels: the validator
 * alone, line edits bound to a dataset, and the editors a grid creates for its cells. The plain
 * tests call ColumnValidator directly or through LimitToColumn() and need no database. The
 * ColumnEntryTest cases run per engine on a one-row table, where the rule is derived from the
 * column once the dataset is open. They bind or attach the controls first and open the dataset
 * afterwards.
 */
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "tests/support/test_databases.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each case gives a rule, a text and the expected verdict, and for a text that is not refused also
// what remains of it.
TEST(ColumnValidator, TakesOnlyWhatTheColumnHolds)
{
    using State = QValidator::State;
    // Eight digits in all with two after the point leave six before it, so 123456.78 fits and
    // 1234567 does not.
    const ColumnRule quantity = ColumnRule::decimal(8, 2);
    const ColumnRule whole = ColumnRule::integer(false);
    // A text that is too long is cut and not refused: abcdef becomes abcd.
    const ColumnRule note = ColumnRule::text(4);
    const struct {
        const ColumnRule *rule;
        const char *typed;
        State state;
        const char *kept; // the text the box keeps when it takes it
    } cases[] = {
        {&quantity, "", State::Acceptable, ""},
        {&quantity, "-", State::Intermediate, "-"},
        {&quantity, "123456.78", State::Acceptable, "123456.78"},
        {&quantity, "1234567", State::Invalid, ""},
        {&quantity, "1.234", State::Invalid, ""},
        {&quantity, "abc", State::Invalid, ""},
        {&quantity, "1e18", State::Invalid, ""},
        {&whole, "2147483647", State::Acceptable, "2147483647"},
        {&whole, "2147483648", State::Invalid, ""},
        {&whole, "1.5", State::Invalid, ""},
        {&note, "abcdef", State::Acceptable, "abcd"},
        // A number pasted with spaces, full-width or grouped by thousands: its digits.
        {&quantity, " 1 5 ", State::Acceptable, "15"},
        {&quantity, "\u3000１２．５\u00a0", State::Acceptable, "12.5"},
        {&quantity, "－１，２３４.50", State::Acceptable, "-1234.50"},
        {&whole, "2 147 483 647", State::Acceptable, "2147483647"},
        {&quantity, "1,5", State::Invalid, ""},
        {&quantity, "1 5 元", State::Invalid, ""},
    };
    // A comma passes only as a thousands separator: －１，２３４.50 becomes -1234.50, while 1,5 is
    // refused and not read as 15 or 1.5.
    for (const auto &c : cases) {
        ColumnValidator validator(*c.rule, nullptr);
        QString text = QString::fromUtf8(c.typed);
        // validate() changes both text and position in place. The cursor starts at the end and
        // must still be there after characters are dropped: for " 1 5 " it goes from 5 to 2.
        int position = text.size();
        EXPECT_EQ(validator.validate(text, position), c.state) << c.typed;
        if (c.state != State::Invalid) {
            EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.typed;
            EXPECT_EQ(position, text.size()) << c.typed;
        }
    }
    // Pasted NUL characters and lone surrogates are taken out.
    ColumnValidator validator(note, nullptr);
    // Four UTF-16 units, of which the NUL and the low surrogate without its high half are dropped,
    // so the position falls from 4 to 2.
    QString pasted = QStringLiteral("a") + QChar(QChar::Null) + QChar(0xDC00) + u'b';
    int position = pasted.size();
    EXPECT_EQ(validator.validate(pasted, position), State::Acceptable);
    EXPECT_EQ(pasted, QStringLiteral("ab"));
    EXPECT_EQ(position, 2);
}

// A paste the box cannot take as a number is refused with a word beside the box.
TEST(ColumnValidator, ABoxTakesAPastedNumbersDigitsOrSaysWhyNot)
{
    QLineEdit box;
    LimitToColumn(&box, ColumnRule::decimal(8, 2));
    box.insert(QStringLiteral(" 1 5 "));
    EXPECT_EQ(box.text(), QStringLiteral("15"));
    // The tool tip text is shared by the whole application, so it is checked to be empty before
    // the paste that should set it.
    EXPECT_TRUE(QToolTip::text().isEmpty());
    box.clear();
    box.insert(QStringLiteral("十五"));
    EXPECT_EQ(box.text(), QString());
    // The six whole digits in the text are the rule's 8 digits less its 2 decimals.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("此处只能输入数字，整数最多6位，小数最多2位。"));
}

// Leaves the dataset closed, so that each test can attach its controls before calling open().
class ColumnEntryTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral("CREATE TABLE 商品 (编号 INTEGER PRIMARY KEY, "
                                      "品名 VARCHAR(6), 进价 NUMERIC(19,4), 数量 NUMERIC(8,2))"));
        db->execDirect(QStringLiteral("INSERT INTO 商品 VALUES (1, '螺丝', 2.5, 3)"));
        goods.setConnection(db);
        goods.setSql(QStringLiteral("SELECT 编号, 品名, 进价, 数量 FROM 商品"));
        goods.setUpdateTable(QStringLiteral("商品"));
    }

    DatabasePtr db;
    Dataset goods;
    // Declared after the dataset and so destroyed before it, together with the boxes it owns.
    QWidget window;
};

// Typing "abc" into a money box once stored the text; five decimals were stored as typed.
TEST_P(ColumnEntryTest, BoundBoxesTakeOnlyWhatTheirColumnsHold)
{
    ControlBinder binder(&goods);
    auto *price = new QLineEdit(&window);
    auto *name = new QLineEdit(&window);
    binder.bind(price, QStringLiteral("进价"));
    binder.bind(name, QStringLiteral("品名"));
    window.show();
    goods.open();
    // Selecting the loaded price lets the typed digits replace it instead of being added to it.
    price->selectAll();
    // Keys are judged one at a time: the letters are refused, 12.3456 goes in, and the 7 is
    // dropped as a fifth decimal.
    QTest::keyClicks(price, QStringLiteral("abc12.34567"));
    EXPECT_EQ(price->text(), QStringLiteral("12.3456"));
    name->selectAll();
    // VARCHAR(6) holds six characters, so the box stops at "screw-".
    QTest::keyClicks(name, QStringLiteral("screw-nut"));
    EXPECT_EQ(name->text(), QStringLiteral("screw-"));
    goods.post();
    // Read from the database, to show that post() stored exactly what the boxes displayed.
    EXPECT_EQ(Money::fromSql(db->scalar(QStringLiteral("SELECT 进价 FROM 商品"))).toString(4),
              QStringLiteral("12.3456"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 品名 FROM 商品")).toString(),
              QStringLiteral("screw-"));
}

TEST_P(ColumnEntryTest, GridCellsAreTypedIntoABoxWithTheColumnsRule)
{
    DatasetModel model(&goods);
    auto *grid = new DataGrid(&window);
    grid->setModel(&model);
    window.show();
    goods.open();
    // The expected rules follow the table's declaration: NUMERIC(8,2), NUMERIC(19,4) as money, and
    // VARCHAR(6).
    for (const auto &[field, rule] :
         {std::pair{"数量", ColumnRule::decimal(8, 2)}, std::pair{"进价", ColumnRule::money()},
          std::pair{"品名", ColumnRule::text(6)}}) {
        const QModelIndex cell =
            grid->model()->index(0, grid->modelColumnOf(QString::fromUtf8(field)));
        // The test asks the delegate for the editor directly and so has to delete it itself.
        // Deleting it also takes it off the viewport's list of children.
        std::unique_ptr<QWidget> editor(
            grid->itemDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
        auto *edit = qobject_cast<QLineEdit *>(editor.get());
        // The assertions stop the test before a null pointer would be used below.
        ASSERT_NE(edit, nullptr) << field;
        const auto *validator = dynamic_cast<const ColumnValidator *>(edit->validator());
        ASSERT_NE(validator, nullptr) << field;
        EXPECT_EQ(validator->rule(), rule) << field;
    }
}

// Allows testEngines() to return no engine, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ColumnEntryTest);
INSTANTIATE_TEST_SUITE_P(Engines, ColumnEntryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
