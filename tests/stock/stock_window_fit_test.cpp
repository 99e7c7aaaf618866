#include "app/main_window/main_window.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/ui/window_registry.h"
#include "stock/stock_window_registry.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/number_boxes.h"
#include "tests/support/window_fit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// The stock windows opened through their menu commands in a main window on a 1024 × 768
// screen.
class StockWindowFitTest : public WindowFitFixture<StockFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        RegisterStockWindows(windows);
        showMainWindow(session, *dm, messages);
    }
};

const struct {
    const char *command, *windowClass;
} kStockCommands[] = {{"MenuItem59", "TPurTrunfrm"}, {"MenuItem46", "TWarebmlyfrm"},
                      {"MenuItem56", "TLoanprofrm"}, {"MenuItem57", "Tcktlfrm"},
                      {"MenuItem58", "TInWarefrm"},  {"kck_8", "TSellPF_frm"},
                      {"MenuItem90", "TYsellpffrm"}, {"MenuItem63", "TWareGLfrm"}};

// Each menu command opens its window, which shows its bill whole on a 1024-pixel screen while
// browsing and while a bill is entered.
TEST_P(StockWindowFitTest, EachCommandOpensItsWindowWhichFitsA1024PixelScreen)
{
    for (const auto &command : kStockCommands) {
        SCOPED_TRACE(command.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr) << "no window opened";
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        auto *b3 = child->widget()->findChild<QToolButton *>(QStringLiteral("b3"));
        ASSERT_NE(b3, nullptr);
        b3->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(b3->text(), QStringLiteral("确定"));
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        child->widget()->findChild<QToolButton *>(QStringLiteral("b4"))->click();
        child->close();
        QCoreApplication::processEvents();
    }
}

// Opened as its command opens it, on a small and a large screen, each window gives the goods
// name of its lines at least the room the lines were laid out with, whatever other columns the
// window adds.
TEST_P(StockWindowFitTest, EachWindowOpensWithRoomForTheGoodsNameOfItsLines)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1400, 900)}) {
        main->resize(screen);
        for (const auto &command : kStockCommands) {
            SCOPED_TRACE(QStringLiteral("%1 at %2")
                             .arg(QLatin1String(command.windowClass))
                             .arg(screen.width())
                             .toStdString());
            main->commands().run(QString::fromLatin1(command.command));
            QCoreApplication::processEvents();
            QMdiSubWindow *child = main->workArea()->activeSubWindow();
            ASSERT_NE(child, nullptr);
            auto *lines = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
            ASSERT_NE(lines, nullptr);
            const int name = lines->modelColumnOf(QStringLiteral("品名"));
            ASSERT_GE(name, 0);
            EXPECT_GE(lines->columnWidth(name), 160);
            child->close();
            QCoreApplication::processEvents();
        }
    }
}

// Escape closes each window as its quit button does; while a bill is entered the window
// refuses, as it refuses its quit button, and stays.
TEST_P(StockWindowFitTest, EscapeClosesEachWindowUnlessABillIsBeingEntered)
{
    const auto pressEscape = [](QWidget *window) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &escape);
        QCoreApplication::processEvents();
    };
    for (const auto &command : kStockCommands) {
        SCOPED_TRACE(command.windowClass);
        const QPointer<QMdiSubWindow> child =
            OpenThroughCommand(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr);
        QWidget *window = child->widget();
        window->findChild<QToolButton *>(QStringLiteral("b3"))->click();
        messages.shown.clear();
        pressEscape(window);
        ASSERT_FALSE(child.isNull());
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown.value(0).startsWith(QStringLiteral("业务正在进行")))
            << messages.shown.value(0).toStdString();
        window->findChild<QToolButton *>(QStringLiteral("b4"))->click();
        pressEscape(window);
        EXPECT_TRUE(child.isNull() || !child->isVisible());
    }
}

// A window that writes its line counts into the main window's status panes empties them when
// it closes: no pane keeps the figures of a closed window. The splitting window leaves them, as
// its business rules say; the transfer window writes none.
TEST_P(StockWindowFitTest, ClosingAWindowEmptiesTheStatusPanesItWrote)
{
    const auto pane = [this](const char *name) {
        return main->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    for (const auto &command : kStockCommands) {
        const QByteArray windowClass(command.windowClass);
        if (windowClass == "TSellPF_frm" || windowClass == "TPurTrunfrm")
            continue;
        SCOPED_TRACE(command.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command.command, command.windowClass);
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(pane("s2").isEmpty());
        child->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(pane("s2"), QString());
        EXPECT_EQ(pane("s3"), QString());
    }
}

// The count sheet is printed from its tool button and from the lines' pop-up menu alike:
// without a warehouse both refuse with the same text.
TEST_P(StockWindowFitTest, TheLinesPopUpMenuPrintsTheCountSheetAsItsButtonDoes)
{
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem63", "TWareGLfrm");
    ASSERT_NE(child, nullptr);
    auto *lines = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *item = nullptr;
    for (QAction *action : lines->actions())
        if (action->objectName() == u"M1")
            item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("打印仓库清点表"));
    item->trigger();
    EXPECT_EQ(messages.shown.value(messages.shown.size() - 1), QStringLiteral("请选择盘点仓库!"));
    messages.shown.clear();
    child->widget()->findChild<QToolButton *>(QStringLiteral("RzToolButton1"))->click();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请选择盘点仓库!")});
    child->close();
}

// A saved count with its two stamps shown leaves the lines a screenful of rows on a small and
// a large screen: the window opens over the whole work area.
TEST_P(StockWindowFitTest, TheCountWindowShowsAScreenfulOfLinesUnderItsStamps)
{
    business->exec(QStringLiteral("insert into 仓库盘点主表(盘点单号,盘点仓库,盘点日期,输入日期,"
                                  "点算员工,更新,shopid) values ('G0120240611',1,'2024-06-11',"
                                  "'2024-06-11',21,0,1)"));
    business->exec(QStringLiteral("insert into 仓库盘点明细(单号,商品编号,单位编号,数量,现存数量,"
                                  "平均价) values ('G0120240611',1,0,3,10,2)"));
    for (const QSize screen : {QSize(1024, 768), QSize(1400, 900)}) {
        SCOPED_TRACE(screen.width());
        main->resize(screen);
        main->commands().run(QStringLiteral("MenuItem63"));
        QCoreApplication::processEvents();
        QMdiSubWindow *child = main->workArea()->activeSubWindow();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->isMaximized());
        auto *gxpic = child->widget()->findChild<QLabel *>(QStringLiteral("gxpic"));
        ASSERT_TRUE(gxpic && gxpic->isVisible());
        auto *lines = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
        ASSERT_EQ(lines->model()->rowCount(), 1);
        EXPECT_GE(lines->viewport()->height(), 10 * lines->rowHeight(0));
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        child->close();
        QCoreApplication::processEvents();
    }
}

// Enter in the weighing dialog's weight box adds the piece once, with no refusal after it.
TEST_P(StockWindowFitTest, EnterInTheWeightBoxAddsOnePiece)
{
    LocalSettingsFile::createScratchTables(*local, {QStringLiteral("临时重量计算表")});
    int pieces = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("e1"));
        box->setText(QStringLiteral("12.5"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        pieces = dialog->findChild<DataGrid *>()->model()->rowCount();
        ExpectNumberBoxesKeepToTheirColumns(*dialog, {"e1"});
        dialog->accept();
    });
    main->commands().run(QStringLiteral("WeightTally"));
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(messages.shown, QStringList());
}

// The pack boxes of the product receipt take only what their line columns hold, as typed.
TEST_P(StockWindowFitTest, ThePackBoxesOfTheProductReceiptKeepToTheirColumns)
{
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem58", "TInWarefrm");
    ASSERT_NE(child, nullptr);
    ExpectNumberBoxesKeepToTheirColumns(*child->widget(), {"e7", "e9"});
}

// The anomaly window lists the branch's negative stock; a double-click traces the row with
// footers, the counting line red, and the warehouse whose stock its flows do not explain named
// under the grid; the list fits a 1024-pixel screen.
TEST_P(StockWindowFitTest, TheAnomalyWindowTracesANegativeRowAndNamesTheWarehouseThatDisagrees)
{
    business->exec(QStringLiteral("update 仓库库存 set 数量=-2 where 商品编号=1"));
    for (const char *sql :
         {"insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,出数量,价格) values "
          "('J1',1,:d,'采购进仓',1,5,0,2)",
          "insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,出数量,价格) values "
          "('G1',1,:e,'仓库盘点',1,1,5,2)"})
        business->exec(QString::fromUtf8(sql), {{"d", QDateTime(QDate(2024, 6, 1), QTime(9, 0))},
                                                {"e", QDateTime(QDate(2024, 6, 2), QTime(9, 0))}});
    session.AllBranchesFlag = 0;
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem11", "TZQykffrm");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(session.AnomalyBranchId, session.CurrentBranchId);
    EXPECT_LE(WidthMissing(*main, child->widget()), 0);
    auto *g1 = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
    auto *g2 = child->widget()->findChild<DataGrid *>(QStringLiteral("g2"));
    ASSERT_TRUE(g1 && g2);
    ASSERT_EQ(g1->model()->rowCount(), 1);
    emit g1->doubleClicked(g1->model()->index(0, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(g2->model()->rowCount(), 2);
    EXPECT_EQ(g2->model()->index(1, 0).data().toString(), QStringLiteral("仓库产品盘点"));
    EXPECT_EQ(g2->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(g2->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    // The moment and the quantities show as the other grids show them.
    EXPECT_EQ(g2->model()->index(1, 2).data().toString(), QStringLiteral("2024-06-02 09:00:00"));
    EXPECT_EQ(g2->model()->index(1, 3).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(g2->model()->index(1, 4).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(g2->footerText(3), QStringLiteral("6.00"));
    EXPECT_EQ(g2->footerText(4), QStringLiteral("5.00"));
    auto *warning = child->widget()->findChild<QLabel *>(QStringLiteral("warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().contains(QStringLiteral("总仓"))) << warning->text().toStdString();

    // Grouped by warehouse, the lines stay under one group row.
    g2->setGroupFields({QStringLiteral("所属仓库")});
    EXPECT_EQ(g2->model()->rowCount(), 3);
    EXPECT_EQ(g2->sourceRow(g2->model()->index(2, 0)), 1);
    child->close();
}

// On a small and a large screen the anomaly list shows its goods names in the room its other
// columns leave, widening with the screen, and a trace shows its bill numbers and moments whole
// and its quantities right, over their sums.
TEST_P(StockWindowFitTest, TheAnomalyWindowShowsNamesNumbersAndMomentsWhole)
{
    business->exec(QStringLiteral("update 仓库库存 set 数量=-2 where 商品编号=1"));
    business->exec(QStringLiteral("insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,"
                                  "出数量,价格) values ('G01202406111001',1,:d,'仓库盘点',1,1,5,"
                                  "2)"),
                   {{"d", QDateTime(QDate(2024, 6, 11), QTime(18, 0))}});
    int names[2] = {};
    const QSize screens[] = {QSize(1024, 768), QSize(1400, 900)};
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE(screens[at].width());
        main->resize(screens[at]);
        main->commands().run(QStringLiteral("MenuItem11"));
        QCoreApplication::processEvents();
        QMdiSubWindow *child = main->workArea()->activeSubWindow();
        ASSERT_NE(child, nullptr);
        auto *g1 = child->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
        auto *g2 = child->widget()->findChild<DataGrid *>(QStringLiteral("g2"));
        ASSERT_TRUE(g1 && g2);
        ASSERT_EQ(g1->model()->rowCount(), 1);
        names[at] = g1->columnWidth(g1->modelColumnOf(QStringLiteral("品名")));
        EXPECT_GE(names[at], 140);
        EXPECT_FALSE(g1->horizontalScrollBar()->isVisible());
        emit g1->doubleClicked(g1->model()->index(0, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(g2->model()->rowCount(), 1);
        QStyleOptionViewItem option;
        option.initFrom(g2);
        for (const char *field : {"单号", "日期"}) {
            const QModelIndex cell = g2->model()->index(0, g2->modelColumnOf(field));
            EXPECT_GE(g2->columnWidth(cell.column()),
                      g2->itemDelegateForIndex(cell)->sizeHint(option, cell).width())
                << field;
        }
        EXPECT_EQ(g2->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignRight | Qt::AlignVCenter));
        child->close();
        QCoreApplication::processEvents();
    }
    EXPECT_GE(names[1], names[0] + 100);
}

// A 200-line stock-in and assembly of goods kept by serial number: their serials are read once
// for the document shown, so drawing every cell asks the database nothing (the serial table
// may be gone by then) and still marks each line whose serials differ from its quantity.
TEST_P(StockWindowFitTest, DrawingA200LineSerialDocumentReadsItsSerialsOnce)
{
    const struct {
        const char *command, *windowClass, *header, *serialColumn;
    } documents[] = {
        {"MenuItem58", "TInWarefrm",
         "insert into 仓库进仓主表(进仓单号,输入日期,进仓日期,进仓仓库,shopid) values "
         "(:n,'2024-06-11','2024-06-11',1,1)",
         "采购单号"},
        {"MenuItem90", "TYsellpffrm",
         "insert into 产品组装主表(单号,输入日期,组装日期,组装仓库,组装商品,组装数量,shopid) "
         "values (:n,'2024-06-11','2024-06-11',1,1,1,1)",
         "销售单号"},
    };
    constexpr int kLines = 200;
    // Goods 101..300, each on one line of 1; the even ones have their one serial booked.
    const QString goods =
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ")
            .arg(kLines);
    business->exec(goods + QStringLiteral("insert into 商品资料(商品编号,品名,类别,单位,条码助记,"
                                          "条码库存) select 100+i,'件'||i,'五金','个','J',1 "
                                          "from n"));
    const QColor maroon(0x80, 0, 0);
    for (const auto &document : documents) {
        SCOPED_TRACE(document.windowClass);
        const DocumentDescriptor *kind = nullptr;
        for (const DocumentDescriptor *candidate : StockDocumentKinds())
            if (candidate->windowClass == QLatin1String(document.windowClass))
                kind = candidate;
        ASSERT_NE(kind, nullptr);
        const QString number = kind->numberPrefix + QStringLiteral("0120240611");
        business->exec(QString::fromUtf8(document.header), {{"n", number}});
        business->exec(goods + QStringLiteral("insert into %1(单号,商品编号,数量,商品价格) "
                                              "select :n,100+i,1,1 from n")
                                   .arg(kind->posting.lineTable),
                       {{"n", number}});
        business->exec(goods + QStringLiteral("insert into 商品条码库(条形码,商品编号,%1,完成) "
                                              "select 'S'||i,100+i,:n,1 from n where i%2=0")
                                   .arg(QString::fromUtf8(document.serialColumn)),
                       {{"n", number}});

        QMdiSubWindow *child = OpenMaximised(*main, document.command, document.windowClass);
        ASSERT_NE(child, nullptr);
        auto *lines = child->widget()->findChild<QAbstractItemView *>(QStringLiteral("g1"));
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->model()->rowCount(), kLines);
        business->execDirect(QStringLiteral("alter table 商品条码库 rename to 商品条码库_gone"));
        child->widget()->grab();
        const QAbstractItemModel &model = *lines->model();
        for (int row = 0; row < kLines; ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                const QVariant colour = model.index(row, column).data(Qt::ForegroundRole);
                // Line row+1 is goods 101+row: the odd ones lack their serial.
                ASSERT_EQ(colour.isValid() && colour.value<QColor>() == maroon, row % 2 == 0)
                    << "row " << row << " column " << column;
            }
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        business->execDirect(QStringLiteral("alter table 商品条码库_gone rename to 商品条码库"));
        child->close();
        QCoreApplication::processEvents();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StockWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
