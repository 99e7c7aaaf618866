/*
 * Checks the two-way link between a dataset's current row and the controls bound to it: a line
 * edit, a drop-down with a lookup table, a check box, a date box and a currency box. An operator's
 * edit puts the dataset into Edit and stays in its buffer until post() writes it. In the other
 * direction, moving, cancelling, refreshing, rolling back or changing the lookup table must bring
 * the controls up to date. The set-up opens the lookup first, binds the controls and opens the
 * staff dataset last, so each test starts on 张三's row with the window shown.
 */
#include "common/grid/control_binder.h"

#include "common/grid/currency_cell.h"
#include "common/grid/drop_down_box.h"
#include "core/data/dataset.h"
#include "core/data/dataset_filter.h"
#include "core/data/transaction.h"
#include "tests/support/test_databases.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The text must be a valid amount, since the parse result is dereferenced unchecked.
Money Amount(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class ControlBinderTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(
            QStringLiteral("CREATE TABLE 部门 (编号 INTEGER PRIMARY KEY, 名称 VARCHAR(20))"));
        db->execDirect(
            QStringLiteral("INSERT INTO 部门 VALUES (10, '财务'), (20, '仓库'), (30, '门店')"));
        db->execDirect(
            QStringLiteral("CREATE TABLE 职员 (编号 INTEGER PRIMARY KEY, 姓名 VARCHAR(20), "
                           "部门 INTEGER, 停用 INTEGER, 入职 DATE, 工资 NUMERIC(19,4))"));
        db->execDirect(QStringLiteral("INSERT INTO 职员 VALUES "
                                      "(1, '张三', 10, 0, '2024-01-02', 1234.5), "
                                      "(2, '李四', 20, 1, '2023-05-06', 99.99)"));
        // 部门 in the staff table holds a department's 编号, and the drop-down shows the matching 名称:
        // 10 appears as 财务.
        departments.setConnection(db);
        staff.setConnection(db);
        departments.setSql(QStringLiteral("SELECT 编号, 名称 FROM 部门 ORDER BY 编号"));
        departments.setUpdateTable(QStringLiteral("部门"));
        departments.open();
        staff.setSql(
            QStringLiteral("SELECT 编号, 姓名, 部门, 停用, 入职, 工资 FROM 职员 ORDER BY 编号"));
        staff.setUpdateTable(QStringLiteral("职员"));

        auto *layout = new QVBoxLayout(&window);
        for (QWidget *control : {static_cast<QWidget *>(name), static_cast<QWidget *>(department),
                                 static_cast<QWidget *>(disabled), static_cast<QWidget *>(hired)})
            layout->addWidget(control);
        binder.bind(name, QStringLiteral("姓名"));
        binder.bind(department, QStringLiteral("部门"), &departments, QStringLiteral("编号"),
                    QStringLiteral("名称"));
        binder.bind(disabled, QStringLiteral("停用"));
        binder.bind(hired, QStringLiteral("入职"));
        binder.bind(&salary, QStringLiteral("工资"));
        window.show();
        // Opened after binding, which fills the controls from the first row.
        staff.open();
    }

    struct Shown {
        QString name, department;
        bool disabled;
        QDate hired;
        Money salary;
    };
    // Amounts are compared as Money and not as text, so 1234.5 in the table matches 1234.50.
    void expectShown(const Shown &expected)
    {
        EXPECT_EQ(name->text(), expected.name);
        EXPECT_EQ(department->currentText(), expected.department);
        EXPECT_EQ(disabled->isChecked(), expected.disabled);
        EXPECT_EQ(hired->date(), expected.hired);
        EXPECT_EQ(salary.Value(), expected.salary);
    }
    // Asks the database and not the dataset, so an edit that is not yet posted does not show here.
    // It reads row 1 only, whichever row the dataset is on.
    QVariant stored(const char *column)
    {
        return db->scalar(
            QStringLiteral("SELECT %1 FROM 职员 WHERE 编号 = 1").arg(QString::fromUtf8(column)));
    }

    DatabasePtr db;
    Dataset departments, staff;
    // Declared before the controls, which take it as their parent and are deleted with it.
    QWidget window;
    QLineEdit *name = new QLineEdit(&window);
    QComboBox *department = new QComboBox(&window);
    QCheckBox *disabled = new QCheckBox(&window);
    QDateEdit *hired = new QDateEdit(&window);
    TEhCurrencyEdit salary;
    // Comes last because it takes the address of staff, and so it is destroyed before the dataset
    // and the controls.
    ControlBinder binder{&staff};
};

// A list narrowed while it is open takes the row chosen there, then offers every row again and
// still shows the choice; a stored value outside the narrowed rows keeps its name when closed.
TEST_P(ControlBinderTest, ANarrowedDropDownTakesTheChoiceAndWidensAgain)
{
    auto *box = new DropDownBox(&window);
    window.layout()->addWidget(box);
    binder.bind(box, QStringLiteral("部门"), &departments, QStringLiteral("编号"),
                QStringLiteral("名称"));
    // Setting the filter text does not narrow anything yet. The dropped callback switches it on
    // when the list opens and off when it closes.
    departments.setFilter(QStringLiteral("编号=30"));
    box->dropped = [this](bool open) { departments.setFiltered(open); };
    EXPECT_EQ(box->currentText(), QStringLiteral("财务"));
    box->showPopup();
    ASSERT_EQ(box->count(), 1);
    QAbstractItemView *list = box->view();
    // With the filter on, index 0 is department 30, the only row left.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(staff.value(QStringLiteral("部门")).toInt(), 30);
    // The full list may come back only after events have been processed, so the test waits for it
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->count() == 3; }));
    EXPECT_EQ(box->currentText(), QStringLiteral("门店"));
    // Puts 部门 back to 10, a value the filter 编号=30 leaves out. Opening and closing without a
    // choice must then still show 财务.
    staff.cancel();
    box->showPopup();
    box->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->count() == 3; }));
    EXPECT_EQ(box->currentText(), QStringLiteral("财务"));
}

// A row without a date shows an empty date box, and an edit elsewhere in the row keeps it null.
TEST_P(ControlBinderTest, AMissingDateShowsEmptyAndStaysNull)
{
    db->execDirect(QStringLiteral("UPDATE 职员 SET 入职 = NULL WHERE 编号 = 1"));
    // The update went past the dataset, which has to read the row again to see the null.
    staff.refresh();
    EXPECT_TRUE(hired->text().trimmed().isEmpty());
    // A QDateEdit always holds some date internally. Posting an edit of the name must not write
    // that date into 入职.
    QTest::keyClicks(name, QStringLiteral("x"));
    ASSERT_EQ(staff.state(), Dataset::State::Edit);
    staff.post();
    EXPECT_EQ(stored("姓名").toString(), QStringLiteral("张三x"));
    EXPECT_TRUE(stored("入职").isNull());
}

// Tab and Shift+Tab leave a date box that shows a missing date, as they leave one with a date.
TEST_P(ControlBinderTest, TabLeavesADateBoxThatShowsAMissingDate)
{
    db->execDirect(QStringLiteral("UPDATE 职员 SET 入职 = NULL WHERE 编号 = 1"));
    staff.refresh();
    // Keyboard focus goes only to widgets of the active window.
    QApplication::setActiveWindow(&window);
    // The date box was created last of the controls in the window, so Tab wraps round to the name,
    // while Shift+Tab goes back to the check box.
    for (const auto &[key, modifiers, next] :
         {std::tuple{Qt::Key_Tab, Qt::NoModifier, static_cast<QWidget *>(name)},
          {Qt::Key_Backtab, Qt::ShiftModifier, static_cast<QWidget *>(disabled)}}) {
        hired->setFocus();
        ASSERT_TRUE(hired->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), next) << key;
    }
}

TEST_P(ControlBinderTest, EachControlKindTakesTheOperatorsEditToTheDatabase)
{
    expectShown({"张三", "财务", false, QDate(2024, 1, 2), Amount("1234.50")});
    // The buffered value is what the dataset must hold after the edit and before post().
    const struct {
        const char *field;
        std::function<void()> operatorEdits;
        QVariant buffered;
    } cases[] = {
        {"姓名",
         [&] {
             // The second key shows that the cursor survives the first one. If the box were
             // refilled with the cursor at the end, the result would be 张a三b.
             name->setCursorPosition(1);
             QTest::keyClicks(name, QStringLiteral("ab")); // between the two characters
         },
         QStringLiteral("张ab三")},
        {"部门", [&] { QTest::keyClick(department, Qt::Key_Down); }, 20},
        {"停用", [&] { disabled->click(); }, 1},
        {"入职", [&] { hired->setDate(QDate(2024, 2, 29)); }, QDate(2024, 2, 29)},
        {"工资", [&] { salary.setValue(Amount("88.8")); }, QStringLiteral("88.8")},
    };
    // The edits pile up in one row without a post between them, so the single post() below has to
    // write all five columns.
    for (const auto &c : cases) {
        c.operatorEdits();
        EXPECT_EQ(staff.state(), Dataset::State::Edit) << c.field;
        const QVariant value = staff.value(QString::fromUtf8(c.field));
        // SameFieldValue compares by content, as the buffered value need not have the same type as
        // the expected one, such as the amount given here as text.
        EXPECT_TRUE(SameFieldValue(value, c.buffered))
            << c.field << ": " << value.toString().toStdString();
    }
    EXPECT_EQ(stored("姓名").toString(), QStringLiteral("张三")) << "nothing written before post";
    staff.post();
    EXPECT_EQ(stored("姓名").toString(), QStringLiteral("张ab三"));
    EXPECT_EQ(stored("部门").toInt(), 20);
    EXPECT_EQ(stored("停用").toInt(), 1);
    EXPECT_EQ(stored("入职").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(Money::fromSql(stored("工资")), Amount("88.8"));
    expectShown({"张ab三", "仓库", true, QDate(2024, 2, 29), Amount("88.80")});
}

TEST_P(ControlBinderTest, ControlsShowTheRowAfterCancelMovesRollbackAndLookupChanges)
{
    const Shown first{"张三", "财务", false, QDate(2024, 1, 2), Amount("1234.50")};
    // Changes two controls, to show that cancel() restores both and not just the one edited last.
    QTest::keyClicks(name, QStringLiteral("x"));
    salary.setValue(Amount("1"));
    staff.cancel();
    expectShown(first);

    staff.next();
    const Shown second{"李四", "仓库", true, QDate(2023, 5, 6), Amount("99.99")};
    expectShown(second);
    {
        // The transaction ends without a commit. The name box shows 赵六 after the post and has to
        // return to 李四 when the block is left.
        Transaction transaction(*db);
        staff.edit();
        staff.setValue(QStringLiteral("姓名"), QStringLiteral("赵六"));
        staff.post();
        EXPECT_EQ(name->text(), QStringLiteral("赵六"));
    } // rolled back
    expectShown(second);

    // Department 20 is the one the current staff row refers to, so its new name must appear at
    // once. The count of 3 shows that the entry was replaced and not added.
    departments.locate(QStringLiteral("编号"), 20);
    departments.edit();
    departments.setValue(QStringLiteral("名称"), QStringLiteral("总仓"));
    departments.post();
    EXPECT_EQ(department->currentText(), QStringLiteral("总仓"));
    EXPECT_EQ(department->count(), 3);

    // No row matches 99, so the controls must go blank and not keep the last row's values.
    staff.setFilter(QStringLiteral("编号=99"));
    staff.setFiltered(true);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(department->currentIndex(), -1);
    EXPECT_FALSE(disabled->isChecked());
    EXPECT_EQ(salary.Value(), Money());
}

TEST_P(ControlBinderTest, ReadOnlyControlsTakeNoInput)
{
    // A line edit has a read-only mode, but a QCheckBox has none and is disabled instead.
    binder.setReadOnly(name, true);
    binder.setReadOnly(disabled, true);
    binder.setReadOnly(&salary, true);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(disabled->isEnabled());
    // A value set from code is turned away too: the amount stays 1234.50 and no edit begins.
    salary.setValue(Amount("5"));
    EXPECT_EQ(staff.state(), Dataset::State::Browse);
    EXPECT_EQ(salary.Value(), Amount("1234.50"));

    // The lock can be lifted again, after which typing starts an edit as usual.
    binder.setReadOnly(name, false);
    EXPECT_FALSE(name->isReadOnly());
    QTest::keyClicks(name, QStringLiteral("y"));
    EXPECT_EQ(staff.state(), Dataset::State::Edit);
}

INSTANTIATE_TEST_SUITE_P(Engines, ControlBinderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Keeps GoogleTest from reporting a failure when testEngines() returns no engine.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ControlBinderTest);

} // namespace
