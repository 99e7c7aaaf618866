#include "common/grid/choice_box.h"

#include "common/grid/control_binder.h"
#include "core/data/dataset.h"
#include "core/data/money.h"
#include "tests/support/test_databases.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BoundBoxesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openEmptyDatabase(GetParam());
        db->execDirect(QStringLiteral(
            "CREATE TABLE 职员 (编号 INTEGER PRIMARY KEY, 学历 VARCHAR(4), 付款 VARCHAR(4), "
            "工资 NUMERIC(19,4), 工时 NUMERIC(18,2))"));
        db->execDirect(QStringLiteral("INSERT INTO 职员 VALUES (1, '大专', '现金', 0, 8), "
                                      "(2, '硕士', '支票', 0.3333, 7.5)"));
        staff.setConnection(db);
        staff.setSql(QStringLiteral("SELECT 编号, 学历, 付款, 工资, 工时 FROM 职员 ORDER BY 编号"));
        staff.setUpdateTable(QStringLiteral("职员"));
        binder.bind(education, QStringLiteral("学历"));
        binder.bind(payment, QStringLiteral("付款"));
        binder.bind(pay, QStringLiteral("工资"));
        binder.bind(hours, QStringLiteral("工时"));
        staff.open();
    }

    DatabasePtr db;
    Dataset staff;
    QWidget window;
    ChoiceBox *education =
        new ChoiceBox({QStringLiteral("高中"), QStringLiteral("大专")}, false, &window);
    ChoiceBox *payment =
        new ChoiceBox({QStringLiteral("现金"), QStringLiteral("月结")}, true, &window);
    QLineEdit *pay = new QLineEdit(&window);
    QLineEdit *hours = new QLineEdit(&window);
    ControlBinder binder{&staff};
};

// A fixed list shows each row's text, also one it lacks (for that row only), and stores the
// value chosen; an editable one also stores what is typed, as much as its column holds.
TEST_P(BoundBoxesTest, ShowsTheRowsTextAndStoresTheChoiceOrTheTypedText)
{
    EXPECT_EQ(education->currentText(), QStringLiteral("大专"));
    EXPECT_EQ(payment->currentText(), QStringLiteral("现金"));
    staff.next();
    EXPECT_EQ(education->currentText(), QStringLiteral("硕士"));
    EXPECT_EQ(payment->currentText(), QStringLiteral("支票"));
    staff.prior();
    EXPECT_EQ(education->count(), 2);
    EXPECT_EQ(staff.state(), Dataset::State::Browse);

    education->setCurrentIndex(0);
    emit education->activated(0);
    payment->lineEdit()->clear();
    QTest::keyClicks(payment->lineEdit(), QStringLiteral("POSXY"));
    staff.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 学历 FROM 职员 WHERE 编号 = 1")).toString(),
              QStringLiteral("高中"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 付款 FROM 职员 WHERE 编号 = 1")).toString(),
              QStringLiteral("POSX"));
}

// A number box shows money with two decimals and a quantity to its scale, as the grids do,
// losing no decimal the value has; what is typed stays as typed and is stored as its number.
TEST_P(BoundBoxesTest, NumberBoxesShowTheirValuesAsTheGridsDo)
{
    EXPECT_EQ(pay->text(), QStringLiteral("0.00"));
    EXPECT_EQ(hours->text(), QStringLiteral("8"));
    staff.next();
    EXPECT_EQ(pay->text(), QStringLiteral("0.3333"));
    EXPECT_EQ(hours->text(), QStringLiteral("7.5"));
    pay->clear();
    QTest::keyClicks(pay, QStringLiteral("12.5"));
    EXPECT_EQ(pay->text(), QStringLiteral("12.5"));
    staff.post();
    EXPECT_EQ(pay->text(), QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromSql(db->scalar(QStringLiteral("SELECT 工资 FROM 职员 WHERE 编号 = 2"))),
              *Money::parse(QStringLiteral("12.5")));
    staff.first();
    staff.next();
    EXPECT_EQ(pay->text(), QStringLiteral("12.50"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundBoxesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
