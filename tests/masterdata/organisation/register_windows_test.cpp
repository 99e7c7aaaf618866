/*
 * Builds the register windows over a seeded account set and checks their widgets directly, without
 * a user. One test opens a new row in several windows and follows a value from a choice box into
 * the dataset behind the grid. The others look at the charts beside the account and warehouse
 * tables, which are hidden when there is nothing to draw. A window takes in its figures when it is
 * built, so the tests put rows into the database first and then create the window.
 */
#include "common/grid/choice_box.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "masterdata/organisation/account_window.h"
#include "masterdata/organisation/contact_window.h"
#include "masterdata/organisation/customer_window.h"
#include "masterdata/organisation/employee_window.h"
#include "masterdata/organisation/supplier_window.h"
#include "masterdata/organisation/warehouse_window.h"
#include "tests/common/frame/account_set_fixture.h"
#include "tests/support/chart_texts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QPieSeries>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RegisterWindowsTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        // The windows are built on the data module, so its lookups are opened before a test
        // creates one.
        dm->OpenAllLookups();
    }
};

// A text field with a fixed list of values is a list: a new row shows its starting value, the
// list offers the values and the one chosen goes into the row.
TEST_P(RegisterWindowsTest, FixedValuesAreOfferedAsAList)
{
    Report report(messages);
    using Make = std::function<std::unique_ptr<RegisterWindow>()>;
    // Functions instead of finished windows: each case builds its own, so no edit or choice is
    // carried over from the case before.
    const Make employees = [&] {
        return std::make_unique<TEmpfrm>(session, *dm, messages, report);
    };
    const Make contacts = [&] { return std::make_unique<TPhofrm>(session, *dm, messages, report); };
    const Make suppliers = [&] {
        return std::make_unique<TProVfrm>(session, *dm, messages, report, QString());
    };
    const Make customers = [&] {
        return std::make_unique<TCusfrm>(session, *dm, messages, report, QString());
    };
    // values holds the expected list separated by spaces, and newRow the text shown before a
    // choice is made. That text need not be in the list: 性别 of an employee starts as "-".
    const struct {
        const char *window;
        Make make;
        const char *field;
        const char *values;
        const char *newRow;
    } cases[] = {
        {"employees", employees, "性别", "男 女", "-"},
        {"employees", employees, "婚姻状况", "已婚 未婚 丧偶 离异", "未婚"},
        {"employees", employees, "学历", "小学 初小 初中 高中 大专 大学", ""},
        {"contacts", contacts, "性别", "男 女", "男"},
        {"contacts", contacts, "婚否", "已婚 未婚", "未婚"},
        {"suppliers", suppliers, "性别", "男 女", "男"},
        {"customers", customers, "付款", "现金 月结 其它", "现金"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + ' ' + c.field);
        const std::unique_ptr<RegisterWindow> window = c.make();
        // Starts a new row, without which there would be no starting value to see and no row to
        // take the choice.
        window->b2->click();
        // The box is found by its object name, which is the name of the field it edits.
        auto *box = window->findChild<ChoiceBox *>(QString::fromUtf8(c.field));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEditable());
        EXPECT_TRUE(box->isEnabled());
        const QStringList values = QString::fromUtf8(c.values).split(u' ');
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.newRow));
        QStringList offered;
        for (int row = 0; row < values.size(); ++row)
            offered << box->itemText(row);
        EXPECT_EQ(offered, values);
        box->setCurrentIndex(values.size() - 1);
        // setCurrentIndex alone does not emit activated, which Qt sends when a user picks an
        // entry. The test sends it itself to have the choice written to the row.
        emit box->activated(values.size() - 1);
        const Dataset *list = static_cast<DatasetModel *>(window->grid->sourceModel())->dataset();
        EXPECT_EQ(list->asString(QString::fromUtf8(c.field)), values.last());
        window->b3->click(); // 取消
    }
}

// A chart with nothing to draw leaves its place to the table beside it; the balances show
// named accounts that hold money only.
TEST_P(RegisterWindowsTest, AChartShowsOnlyWhatItCanDraw)
{
    // isHidden tells whether the chart was hidden on purpose. These windows are not shown, so
    // isVisible would be false for the charts in either case.
    const auto chartShown = [](QWidget &window) {
        return !window.findChild<QChartView *>(QStringLiteral("chart"))->isHidden();
    };
    const auto sliceNames = [](TMBankfrm &window) {
        QStringList names;
        for (const QPieSlice *slice : window.balances->slices())
            names << slice->label();
        return names;
    };
    {
        // These two windows see the account set before any money or stock is added, and are gone
        // before the rows below are inserted.
        TMBankfrm accounts(session, *dm, messages);
        EXPECT_FALSE(chartShown(accounts));
        TWarefrm warehouses(session, *dm, messages);
        EXPECT_FALSE(chartShown(warehouses));
    }
    business->exec(QStringLiteral("update 财_账户 set 金额=100.5 where 账户编号=1"));
    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                                  "(1,'螺丝','五金',0.5)"));
    // 10 pieces at an average price of 0.5 give the warehouse a value of 5 to draw.
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10)"));
    TMBankfrm accounts(session, *dm, messages);
    EXPECT_TRUE(chartShown(accounts));
    const QStringList named = sliceNames(accounts); // the empty account has no slice
    // Account 1 with 100.5 is the one account holding money, so a second slice would mean that an
    // empty account was drawn.
    ASSERT_EQ(named.size(), 1);
    EXPECT_FALSE(named.first().isEmpty());
    TWarefrm warehouses(session, *dm, messages);
    EXPECT_TRUE(chartShown(warehouses));
}

// A single category still has its bar: the value axis reaches from 0 to above its value.
TEST_P(RegisterWindowsTest, TheWarehouseChartDrawsTheBarOfASingleCategory)
{
    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价) values "
                                  "(1,'螺丝','五金',0.5)"));
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,10)"));
    TWarefrm warehouses(session, *dm, messages);
    // One set with one bar: a single category worth 10 × 0.5 = 5, the figure that the axis has to
    // reach below.
    ASSERT_EQ(warehouses.values->count(), 1);
    ASSERT_EQ(warehouses.values->barSets().first()->count(), 1);
    const auto axes = warehouses.chart->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    const auto *axis = static_cast<const QValueAxis *>(axes.first());
    // An axis fitted to the data alone would run from 5 to 5 and leave the bar without height, so
    // 0 has to be within the range.
    EXPECT_LE(axis->min(), 0.0);
    EXPECT_GE(axis->max(), 5.0);
    EXPECT_LT(axis->min(), axis->max());
    // The value axis is money: two decimals on every label.
    warehouses.resize(800, 600);
    // The chart places its labels when it is laid out. Showing the window and processing the
    // pending events brings that about before the texts are read.
    warehouses.show();
    QCoreApplication::processEvents();
    const QStringList figures = ChartFigureTexts(*warehouses.chart->chart());
    // With no texts found the loop below would check nothing and still pass.
    EXPECT_FALSE(figures.isEmpty());
    for (const QString &figure : figures)
        EXPECT_TRUE(HasTwoDecimals(figure)) << figure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterWindowsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
