#include "app/main_window/main_window.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/ui/window_registry.h"
#include "stock/production/production_windows.h"
#include "tests/stock/production/production_fixture.h"
#include "tests/support/number_boxes.h"
#include "tests/support/window_fit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The three production windows opened through their menu commands in a main window on a
// 1024 × 768 screen, browsing and while a document is entered; closed while entering, the
// formula and order windows stay and the budget window drops its budget.
class ProductionWindowFitTest : public WindowFitFixture<ProductionFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        RegisterProductionWindows(windows);
        showMainWindow(session, *dm, messages);
    }

    // A saved formula, budget and order, with numbers and codes of their full length.
    void saveOneDocumentEach()
    {
        for (const char *sql :
             {"insert into 成品配方(配方编号,配方名称,商品编号,商品图号,配制数量,输入日期,shopid) "
              "values ('PF0110000001','机箱装配',1,'TH-2026-001',10,'2026-01-15',1)",
              "insert into 成品计算(编号,配方编号,产品编号,图号,生产数量,输入日期,交付日期,"
              "客户订单号,shopid) values ('JS0110000001','PF0110000001',1,'TH-2026-001',1250,"
              "'2026-01-15','2026-02-20','D01202601150001',1)",
              "insert into 生产管理主表(生产单号,生产项目,产品号,生产数量,生产日期,输入日期,"
              "shopid) values ('60120260115001','机箱',1,1250,'2026-01-15','2026-01-15',1)"})
            business->exec(QString::fromUtf8(sql));
    }
};

TEST_P(ProductionWindowFitTest, EachCommandOpensItsWindowWhichFitsA1024PixelScreen)
{
    const struct {
        const char *command, *windowClass;
        bool closesWhileEntering;
    } commands[] = {{"MenuItem78", "TCppffrm", false},
                    {"MenuItem79", "Tscpljsfrm", true},
                    {"MenuItem84", "Tgcgllsfrm", false}};
    for (const auto &command : commands) {
        SCOPED_TRACE(command.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr) << "no window opened";
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        auto *b2 = child->widget()->findChild<QToolButton *>(QStringLiteral("b2"));
        ASSERT_NE(b2, nullptr);
        b2->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(b2->text(), QStringLiteral("确定"));
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        EXPECT_EQ(child->close(), command.closesWhileEntering);
        if (!command.closesWhileEntering) {
            child->widget()->findChild<QToolButton *>(QStringLiteral("b3"))->click();
            EXPECT_TRUE(child->close());
        }
        QCoreApplication::processEvents();
    }
}

// On a 1400 × 900 screen each window opens maximised by itself, its list showing every column
// and the text of every cell whole beside the document.
TEST_P(ProductionWindowFitTest, OnAWiderScreenEachWindowFillsTheAreaAndShowsItsListWhole)
{
    saveOneDocumentEach();
    main->resize(1400, 900);
    for (const char *command : {"MenuItem78", "MenuItem79", "MenuItem84"}) {
        SCOPED_TRACE(command);
        main->commands().run(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        QMdiSubWindow *child = main->workArea()->activeSubWindow();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->isMaximized());
        auto *list = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->width(), list->wholeColumnsWidth());
        ASSERT_EQ(list->model()->rowCount(), 1);
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            if (list->isColumnHidden(column))
                continue;
            const QString text = list->model()->index(0, column).data().toString();
            EXPECT_GE(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text) + 8)
                << text.toStdString();
        }
        child->close();
        QCoreApplication::processEvents();
    }
}

// A box shows its text whole: a number or a date cut off at either end reads as another one.
bool ShowsTextWhole(QWidget *box)
{
    if (auto *day = qobject_cast<QDateEdit *>(box))
        return day->width() >= day->sizeHint().width();
    auto *text = qobject_cast<QLineEdit *>(box);
    const int frame = text->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, text);
    return text->width() >= text->fontMetrics().horizontalAdvance(text->text()) + 4 + 2 * frame;
}

// A saved document of each window on a 1024 × 768 screen shows its number, its dates and the
// other codes of fixed length whole.
TEST_P(ProductionWindowFitTest, ASavedDocumentShowsItsNumbersAndDatesWhole)
{
    saveOneDocumentEach();
    const struct {
        const char *command, *windowClass;
        QStringList boxes;
    } windows[] = {
        {"MenuItem78", "TCppffrm", {"a1", "a2", "a17"}},
        {"MenuItem79", "Tscpljsfrm", {"a1", "a10", "a15", "a8", "a11", "a14"}},
        {"MenuItem84", "Tgcgllsfrm", {"w1", "w9"}},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, window.command, window.windowClass);
        ASSERT_NE(child, nullptr);
        for (const QString &name : window.boxes) {
            auto *box = child->widget()->findChild<QWidget *>(name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            EXPECT_TRUE(ShowsTextWhole(box)) << name.toStdString() << " is " << box->width();
        }
        child->close();
        QCoreApplication::processEvents();
    }
}

// What the windows show: the budget list names the product, and a new order shows no
// department until one is chosen (0 is none, not the organisation's root row).
TEST_P(ProductionWindowFitTest, TheBudgetListNamesTheProductAndANewOrderShowsNoDepartment)
{
    QMdiSubWindow *budgets = OpenMaximised(*main, "MenuItem79", "Tscpljsfrm");
    ASSERT_NE(budgets, nullptr);
    QStringList captions;
    for (const GridColumn &column :
         budgets->widget()->findChild<DataGrid *>(QStringLiteral("g1"))->columns())
        captions << column.caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("客户订单号"), QStringLiteral("产品品名"),
                                     QStringLiteral("生产数量"), QStringLiteral("成本总计")}));
    budgets->close();
    QMdiSubWindow *orders = OpenMaximised(*main, "MenuItem84", "Tgcgllsfrm");
    ASSERT_NE(orders, nullptr);
    orders->widget()->findChild<QToolButton *>(QStringLiteral("b2"))->click();
    QCoreApplication::processEvents();
    auto *department = orders->widget()->findChild<QComboBox *>(QStringLiteral("w2"));
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(department->currentText(), QString());
    const int workshop = department->findText(QStringLiteral("车间"));
    ASSERT_GE(workshop, 0);
    department->setCurrentIndex(workshop);
    emit department->activated(workshop);
    QCoreApplication::processEvents();
    EXPECT_EQ(department->currentText(), QStringLiteral("车间"));
    orders->widget()->findChild<QToolButton *>(QStringLiteral("b3"))->click();
    orders->close();
    QCoreApplication::processEvents();
}

} // namespace

// Every box a number is typed into takes only what its column holds, as it is typed.
TEST_P(ProductionWindowFitTest, EveryNumberBoxTakesOnlyWhatItsColumnHolds)
{
    const struct {
        const char *command, *windowClass;
        std::initializer_list<const char *> boxes;
    } windows[] = {
        {"MenuItem78", "TCppffrm", {"a3", "a7", "a9", "e2", "e4", "e5"}},
        {"MenuItem79", "Tscpljsfrm", {"a5"}},
        {"MenuItem84", "Tgcgllsfrm", {"w6", "w11", "w12", "e2", "e4", "e5"}},
    };
    for (const auto &window : windows) {
        SCOPED_TRACE(window.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, window.command, window.windowClass);
        ASSERT_NE(child, nullptr);
        ExpectNumberBoxesKeepToTheirColumns(*child->widget(), window.boxes);
        child->close();
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
