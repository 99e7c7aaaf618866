#include "app/main_window/main_window.h"
#include "common/grid/column_chooser.h"
#include "common/grid/data_grid.h"
#include "common/grid/group_panel.h"
#include "common/report/report.h"
#include "common/report/report_files.h"
#include "common/routines/local_settings.h"
#include "common/routines/save_folder.h"
#include "common/ui/window_registry.h"
#include "reports/report_windows.h"
#include "reports/stock_report_windows.h"
#include "reports/trade_analysis_reports.h"
#include "schema/line_day_summary.h"
#include "tests/common/report/pdf_text.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/chart_texts.h"
#include "tests/support/window_fit.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// The stock report windows opened through their commands in a main window on a 1024 × 768
// screen, by the operator who holds every right.
class ReportWindowFitTest : public WindowFitFixture<ReportFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        LocalSettingsFile::createScratchTables(*dm->Connection2());
        RegisterReportWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    // Runs the item of a report window's print menu with this caption.
    static void runPrintMenu(QWidget *window, const QString &caption)
    {
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("pm1"))->actions())
            if (action->text() == caption)
                return action->trigger();
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }
};

// Maximised on a 1024-pixel screen every report shows its toolbar, grid and total boxes
// whole: the toolbar goes on in a further row instead of squeezing a box.
TEST_P(ReportWindowFitTest, EveryReportFitsA1024PixelScreen)
{
    const struct {
        const char *command;
        const char *windowClass;
    } reports[] = {{"MenuItem48", "TYkcldhw"},
                   {"MenuItem43", "TYkchzfrm"},
                   {"MenuItem44", "TYkcmxfrm"},
                   {"MenuItem47", "TYkcbjhzfrm"},
                   {"MenuItem45", "TYfckchzfrm"},
                   {"MenuItem36", "TYckxsmxfrm"},
                   {"MenuItem40", "TYwrxsmxfrm"},
                   {"MenuItem30", "TYjhghshzfrm"},
                   {"MenuItem31", "TYjhghsmxfrm"},
                   {"MenuItem32", "Tspcghzbbfrm"},
                   {"MenuItem39", "Tghscgfxfrm"},
                   {"MenuItem18", "TYxsdjhzfrm"},
                   {"MenuItem70", "TGzlcfrm"},
                   {"MenuItem4", "TXposprotjfrm"},
                   {"MenuItem3", "TXposlsfrm"},
                   {"MenuItem98", "Tposmxfrm"},
                   {"MenuItem66", "Tkfspxsmxfrm"},
                   {"MenuItem7", "TYkfxshmxfrm"},
                   {"MenuItem9", "TYspxsmxfrm"},
                   {"MenuItem14", "TYsxmlhzfrm"},
                   {"MenuItem22", "Tckxslrmsbfrm"},
                   {"MenuItem8", "TYspxshzfrm"},
                   {"MenuItem6", "TYkfxshzbfrm"},
                   {"MenuItem10", "TYwrxshzfrm"},
                   {"MenuItem12", "TYckxshzfrm"},
                   {"MenuItem37", "Tspcgxsfrm"},
                   {"MenuItem19", "TYxsndhzfrm"},
                   {"MenuItem20", "TYxswskfrm"},
                   {"MenuItem23", "TYjhwffrm"},
                   {"MenuItem67", "TYkfjzfkmxfrm"},
                   {"MenuItem107", "TYgysfkmxfrm"},
                   {"MenuItem93", "TYkzmxfrm"},
                   {"MenuItem96", "TYkzhzfrm"},
                   {"MenuItem65", "TYywzjfrm"},
                   {"b6", "TZHhglfrm"}};
    for (const auto &row : reports) {
        SCOPED_TRACE(row.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, row.command, row.windowClass);
        ASSERT_NE(child, nullptr) << "no window opened";
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        child->close();
        QCoreApplication::processEvents();
    }
}

// The decision centre opens maximised on a 1024 × 768 screen, and its parts fit the work area's
// height as they fit its width.
TEST_P(ReportWindowFitTest, TheDecisionCentreOpensFittingA768PixelScreen)
{
    main->commands().run(QStringLiteral("b6"));
    QCoreApplication::processEvents();
    QMdiSubWindow *centre = main->workArea()->activeSubWindow();
    ASSERT_NE(centre, nullptr);
    ASSERT_STREQ(centre->widget()->metaObject()->className(), "TZHhglfrm");
    const QSize area = main->workArea()->viewport()->size();
    EXPECT_TRUE(centre->isMaximized());
    EXPECT_LE(centre->frameGeometry().height(), area.height());
    QList<QWidget *> parts = centre->widget()->findChildren<QWidget *>();
    parts << centre->widget();
    for (QWidget *part : parts) {
        if (!part->isVisible() || !part->layout())
            continue;
        QLayout *layout = part->layout();
        const int needed = layout->hasHeightForWidth()
                               ? layout->totalMinimumHeightForWidth(part->width())
                               : layout->totalMinimumSize().height();
        EXPECT_LE(needed, part->height())
            << part->metaObject()->className() << " " << part->objectName().toStdString();
    }
}

// On a 1024 × 768 screen the decision centre shows every branch figure side by side and every
// line of the period down to its profit total, none behind a scroll bar.
TEST_P(ReportWindowFitTest, TheDecisionCentreShowsEveryBranchFigureAndEveryPeriodLine)
{
    QMdiSubWindow *centre = OpenThroughCommand(*main, "b6", "TZHhglfrm");
    ASSERT_NE(centre, nullptr);
    auto *branches = centre->widget()->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
    auto *period = centre->widget()->findChild<QTableWidget *>(QStringLiteral("g1"));
    ASSERT_TRUE(branches && period);
    ASSERT_GT(period->rowCount(), 1);
    EXPECT_EQ(branches->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(period->verticalScrollBar()->maximum(), 0);
    const int last = period->rowCount() - 1;
    EXPECT_EQ(period->item(last, 0)->text(), QStringLiteral("企业机构利润汇总"));
    EXPECT_LE(period->visualRect(period->model()->index(last, 0)).bottom(),
              period->viewport()->height());
}

// Opened as their commands open them, on a small and a large screen, reports take the work
// area's height and the width their columns need, within the area.
TEST_P(ReportWindowFitTest, AReportOpensShowingItsColumnsWithinTheWorkArea)
{
    business->exec(QStringLiteral(
        "insert into 进货订单主表(订单号,开单日期,交货日期,客户,订单金额,shopid) values "
        "('D1','2024-06-03','2024-06-20',0,8000,1),('D2','2024-06-04','2024-06-20',0,1800,1)"));
    for (const QSize screen : {QSize(1024, 768), QSize(1400, 900)}) {
        main->resize(screen);
        for (const auto &[command, windowClass] :
             {std::pair{"MenuItem36", "TYckxsmxfrm"}, std::pair{"MenuItem20", "TYxswskfrm"}}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2")
                             .arg(QLatin1String(windowClass))
                             .arg(screen.width())
                             .toStdString());
            QMdiSubWindow *child = OpenThroughCommand(*main, command, windowClass);
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(OpensShowingItsColumns(*main, child));
            child->close();
            QCoreApplication::processEvents();
        }
    }
}

// The goods register's drill-down: the goods' name into the goods box, its flow rows listed.
TEST_P(ReportWindowFitTest, TheGoodsFlowWindowTracksOneGoods)
{
    move("J1", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 1, 1, 10, 0, 2);
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem48", "TYkcldhw");
    ASSERT_NE(child, nullptr);
    QMetaObject::invokeMethod(child->widget(), "trackGoods", Q_ARG(int, 1), Q_ARG(int, 0));
    auto *window = static_cast<TYkcldhw *>(child->widget());
    EXPECT_EQ(window->findChild<QComboBox *>(QStringLiteral("f1"))->currentText(),
              QStringLiteral("螺丝"));
    EXPECT_EQ(window->logic().rows().recordCount(), 1);
}

// The till lines show cost and profit, with their boxes, only once asked for.
// A finder button shows while its field is chosen: the customer finder while the first selector
// names customers, the goods finder while the second names goods.
TEST_P(ReportWindowFitTest, FinderButtonsShowForTheFieldTheyServe)
{
    const struct {
        const char *command;
        const char *windowClass;
        int customers; // the first selector's customer choice
    } rows[] = {{"MenuItem66", "Tkfspxsmxfrm", 0},
                {"MenuItem9", "TYspxsmxfrm", 0},
                {"MenuItem22", "Tckxslrmsbfrm", 1},
                {"MenuItem19", "TYxsndhzfrm", 0},
                {"MenuItem8", "TYspxshzfrm", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, row.command, row.windowClass);
        ASSERT_NE(child, nullptr);
        QWidget *window = child->widget();
        const QList<QToolButton *> finders =
            window->findChildren<QToolButton *>(QStringLiteral("b5"));
        ASSERT_EQ(finders.size(), 2);
        auto *com1 = window->findChild<QComboBox *>(QStringLiteral("com1"));
        auto *com2 = window->findChild<QComboBox *>(QStringLiteral("com2"));
        EXPECT_EQ(finders[0]->isVisible(), row.customers == 0);
        EXPECT_FALSE(finders[1]->isVisible());
        emit com1->activated(row.customers);
        emit com2->activated(1);
        EXPECT_TRUE(finders[0]->isVisible());
        EXPECT_TRUE(finders[1]->isVisible());
        emit com1->activated(row.customers == 0 ? 1 : 0);
        EXPECT_FALSE(finders[0]->isVisible());
        child->close();
    }
}

TEST_P(ReportWindowFitTest, TillLinesShowCostOnlyWhenTicked)
{
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem98", "Tposmxfrm");
    ASSERT_NE(child, nullptr);
    QWidget *window = child->widget();
    auto *v2 = window->findChild<QLineEdit *>(QStringLiteral("v2"));
    auto *c1 = window->findChild<QCheckBox *>(QStringLiteral("c1"));
    EXPECT_FALSE(v2->isVisible());
    c1->click();
    EXPECT_TRUE(c1->isChecked());
    EXPECT_TRUE(v2->isVisible());
    c1->click();
    EXPECT_FALSE(v2->isVisible());
}

// The combined sales and returns list offers its service parts lines, ticked, only in the
// service-shop edition.
TEST_P(ReportWindowFitTest, ServicePartsTickShowsOnlyInItsEdition)
{
    for (const QString &edition : {ServicePartsEditionName, QStringLiteral("所有功能")}) {
        SCOPED_TRACE(edition.toStdString());
        session.EditionName = edition;
        QMdiSubWindow *child = OpenMaximised(*main, "MenuItem19", "TYxsndhzfrm");
        ASSERT_NE(child, nullptr);
        QCheckBox *parts = nullptr;
        for (QCheckBox *tick : child->widget()->findChildren<QCheckBox *>())
            if (tick->text() == QStringLiteral("维护配件销售"))
                parts = tick;
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->isVisible(), edition == ServicePartsEditionName);
        EXPECT_TRUE(parts->isChecked());
        child->close();
    }
}

// The per-warehouse stock opens grouped by warehouse, each group row with its summaries over the
// whole group; the group panel shows the grouped heading, and its hint once ungrouped.
TEST_P(ReportWindowFitTest, AGroupedReportShowsItsGroupsInThePanelWithTheirSummaries)
{
    move("J1", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 1, 1, 10, 0, 2);
    move("J2", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 3, 1, 4, 0, 1);
    move("J3", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 1, 2, 5, 0, 2);
    session.GroupPanelHint = QStringLiteral("拖动表格列到这里可进行多项分组排列");
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem44", "TYkcmxfrm");
    ASSERT_NE(child, nullptr);
    auto *window = static_cast<ReportFrameWindow *>(child->widget());
    DataGrid *grid = window->grid();
    EXPECT_EQ(grid->groupFields(), QStringList{QStringLiteral("所属仓库")});
    QStringList groups;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->groupLevel(row))
            groups << grid->model()->index(row, 0).data(GridGroupTextRole).toString();
    groups.sort();
    EXPECT_EQ(
        groups,
        (QStringList{QStringLiteral("所属仓库: 分仓'%_  (（商品种类= 1 项）, 库存总额=￥10.00)"),
                     QStringLiteral("所属仓库: 总仓  (（商品种类= 2 项）, 库存总额=￥24.00)")}));
    auto *panel = window->findChild<GroupPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->findChild<QLabel *>(QStringLiteral("group_所属仓库")), nullptr);
    grid->setGroupFields({});
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(panel->hint(), session.GroupPanelHint);
}

// No text of the grid's first row of data or of its footer is cut off.
void expectWholeTexts(DataGrid *grid)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    int first = 0;
    while (grid->groupLevel(first))
        ++first;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const QModelIndex cell = grid->model()->index(first, column);
        EXPECT_GE(grid->columnWidth(column),
                  grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width())
            << cell.data().toString().toStdString();
        EXPECT_GE(grid->columnWidth(column),
                  grid->fontMetrics().horizontalAdvance(grid->footerText(column)) + 6)
            << grid->footerText(column).toStdString();
    }
}

// A report opened on an empty list fits its columns to the first rows 查询 lists: no text of
// them or of the footer is cut off.
TEST_P(ReportWindowFitTest, AReportOpenedEmptyFitsItsColumnsToTheFirstRowsItLists)
{
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem48", "TYkcldhw");
    ASSERT_NE(child, nullptr);
    auto *window = static_cast<ReportFrameWindow *>(child->widget());
    DataGrid *grid = window->grid();
    ASSERT_EQ(grid->model()->rowCount(), 0);
    move("JH2024061100001", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 1, 1, 10, 0, 2);
    window->findChild<QToolButton *>(QStringLiteral("b1"))->click();
    ASSERT_GT(grid->model()->rowCount(), 0);
    expectWholeTexts(grid);
    // A list shown at open fits its footers too (an order total wider than any order's).
    business->exec(QStringLiteral(
        "insert into 进货订单主表(订单号,开单日期,交货日期,客户,订单金额,shopid) values "
        "('D1','2024-06-03','2024-06-20',0,8000,1),('D2','2024-06-04','2024-06-20',0,1800,1)"));
    QMdiSubWindow *orders = OpenMaximised(*main, "MenuItem36", "TYckxsmxfrm");
    ASSERT_NE(orders, nullptr);
    DataGrid *orderGrid = static_cast<ReportFrameWindow *>(orders->widget())->grid();
    ASSERT_EQ(orderGrid->model()->rowCount(), 2);
    expectWholeTexts(orderGrid);
    // The finance total lists nothing until 查询, then its long business names show whole.
    QMdiSubWindow *total = OpenMaximised(*main, "MenuItem65", "TYywzjfrm");
    ASSERT_NE(total, nullptr);
    auto *totalGrid = total->widget()->findChild<DataGrid *>(QStringLiteral("g1"));
    total->widget()->findChild<QToolButton *>(QStringLiteral("b1"))->click();
    ASSERT_GT(totalGrid->model()->rowCount(), 0);
    expectWholeTexts(totalGrid);
}

// On a 1400 × 900 screen the grouped stock reports and the goods register's drill-down show
// every column whole beside each other: a group row spans the grid, so its caption and
// summaries do not widen the first column.
TEST_P(ReportWindowFitTest, GroupedStockReportsShowEveryColumnOnA1400PixelScreen)
{
    main->resize(1400, 900);
    move("JH2024061100001", QDateTime(QDate(2024, 6, 11), QTime(8, 0)), 1, 1, 10, 0, 2);
    move("JH2024061100002", QDateTime(QDate(2024, 6, 11), QTime(9, 0)), 3, 2, 4, 0, 1);
    const struct {
        const char *command;
        const char *windowClass;
        bool drillDown;
    } windows[] = {{"MenuItem44", "TYkcmxfrm", false},
                   {"MenuItem45", "TYfckchzfrm", false},
                   {"MenuItem48", "TYkcldhw", true}};
    for (const auto &row : windows) {
        SCOPED_TRACE(row.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, row.command, row.windowClass);
        ASSERT_NE(child, nullptr);
        if (row.drillDown)
            QMetaObject::invokeMethod(child->widget(), "trackGoods", Q_ARG(int, 1), Q_ARG(int, 0));
        QCoreApplication::processEvents();
        DataGrid *grid = static_cast<ReportFrameWindow *>(child->widget())->grid();
        ASSERT_GT(grid->model()->rowCount(), 0);
        EXPECT_LE(WidthMissing(*main, child->widget()), 0);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        expectWholeTexts(grid);
        if (grid->groupLevel(0)) {
            const QString caption = grid->model()->index(0, 0).data(GridGroupTextRole).toString();
            EXPECT_LT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(caption));
        }
        child->close();
        QCoreApplication::processEvents();
    }
}

// The finance total's four options choose one list: picking one clears the others.
TEST_P(ReportWindowFitTest, TheFinanceTotalShowsOneOptionPicked)
{
    QMdiSubWindow *total = OpenMaximised(*main, "MenuItem65", "TYywzjfrm");
    ASSERT_NE(total, nullptr);
    const auto option = [total](const char *name) {
        return total->widget()->findChild<QRadioButton *>(QString::fromLatin1(name));
    };
    ASSERT_TRUE(option("c2")->isChecked());
    option("c1")->click();
    const bool checked[] = {option("c1")->isChecked(), option("c2")->isChecked(),
                            option("c3")->isChecked(), option("c4")->isChecked()};
    EXPECT_EQ(std::count(std::begin(checked), std::end(checked), true), 1);
    EXPECT_TRUE(checked[0]);
}

// The branch chart shows money with two decimals, on the bars and along the value axis, each
// bar's figure within the plot; the series' own labels showed 398.30 as "398.3".
TEST_P(ReportWindowFitTest, TheDecisionCentreChartShowsMoneyWithTwoDecimals)
{
    business->exec(QStringLiteral("update 财_账户 set 金额=398.3 where 账户编号=1"));
    QMdiSubWindow *centre = OpenMaximised(*main, "b6", "TZHhglfrm");
    ASSERT_NE(centre, nullptr);
    auto *branches = centre->widget()->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
    ASSERT_GE(branches->rowCount(), 1);
    ASSERT_EQ(branches->item(0, 2)->text(), QStringLiteral("398.30"));
    QChart *chart = nullptr;
    for (QChartView *view : centre->widget()->findChildren<QChartView *>())
        if (view->chart()->title() == QStringLiteral("机构企业资产分配图表"))
            chart = view->chart();
    ASSERT_NE(chart, nullptr);
    QCoreApplication::processEvents();
    const QStringList figures = ChartFigureTexts(*chart);
    EXPECT_TRUE(figures.contains(QStringLiteral("398.30"))) << figures.join(' ').toStdString();
    for (const QString &figure : figures)
        EXPECT_TRUE(HasTwoDecimals(figure)) << figure.toStdString();
    for (const QGraphicsItem *item : chart->childItems())
        if (const auto *label = dynamic_cast<const QGraphicsSimpleTextItem *>(item))
            EXPECT_TRUE(
                chart->plotArea().contains(label->mapToParent(label->boundingRect().center())))
                << label->text().toStdString();
}

// The decision centre's v2 opens the customer open items on the current row's branch; the
// drill-down whose window is not registered (the stock anomaly window here) stays disabled.
TEST_P(ReportWindowFitTest, TheDecisionCentreDrillsDownOnTheRowsBranch)
{
    QMdiSubWindow *centre = OpenMaximised(*main, "b6", "TZHhglfrm");
    ASSERT_NE(centre, nullptr);
    auto *branches = centre->widget()->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
    ASSERT_EQ(branches->rowCount(), 2);
    branches->selectRow(1);
    EXPECT_FALSE(centre->widget()->findChild<QToolButton *>(QStringLiteral("v1"))->isEnabled());
    centre->widget()->findChild<QToolButton *>(QStringLiteral("v2"))->click();
    QCoreApplication::processEvents();
    ReportFrameWindow *opened = nullptr;
    for (QMdiSubWindow *child : main->workArea()->subWindowList())
        if (qstrcmp(child->widget()->metaObject()->className(), "TYxswskfrm") == 0)
            opened = static_cast<ReportFrameWindow *>(child->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->logic().branch().id, 2);
    EXPECT_TRUE(opened->logic().bandCaption().endsWith(QStringLiteral("【第一分店】")));
}

// The page print and the web-page export of a list longer than its first page hold every row;
// the print ends with the footers over them all.
TEST_P(ReportWindowFitTest, PrintsAndExportsHoldRowsNotReadYet)
{
    const QDateTime today(QDate(2024, 6, 11), QTime(8, 0));
    for (int i = 0; i < 250; ++i)
        move(QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), today, 1,
             1, 1, 0, 1);
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem48", "TYkcldhw");
    ASSERT_NE(child, nullptr);
    auto *window = static_cast<ReportFrameWindow *>(child->widget());
    ASSERT_LT(window->logic().rows().recordCount(), 250);
    const auto run = [window](const QString &caption) { runPrintMenu(window, caption); };
    const auto holdsEveryNumber = [](const QString &text) {
        for (int i = 0; i < 250; ++i)
            if (!text.contains(QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'))))
                return false;
        return true;
    };

    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    PdfOutput output(pdf);
    report->setOutput(&output);
    run(QStringLiteral("打印页面报表"));
    const QString printed = PdfText(pdf);
    EXPECT_TRUE(holdsEveryNumber(printed));
    EXPECT_TRUE(printed.contains(QStringLiteral("￥250.00"))) << printed.right(400).toStdString();

    // The save dialog opens on the test's folder and is accepted with the name it proposes.
    RememberSaveFolder(dir.filePath(QStringLiteral("page.pdf")));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                static_cast<QDialog *>(dialog)->accept();
    });
    answer.start(20);
    run(QStringLiteral("导出WEB页面"));
    answer.stop();
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("*.htm")});
    ASSERT_EQ(pages.size(), 1);
    QFile exported(dir.filePath(pages.constFirst()));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(holdsEveryNumber(QString::fromUtf8(exported.readAll())));
}

// A clerk holding only the POS reports' right (172) prints the till lines through their template;
// what the cost right (11) withholds is in no print, export, page print or column chooser.
TEST_P(ReportWindowFitTest, AClerkPrintsTheTillLinesWithoutWhatTheCostRightWithholds)
{
    business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (7,172)"));
    business->exec(QStringLiteral(
        "insert into 销售pos主表(销售单号,销售日期,客户编号,收款员,销售总额,实收金额,shopid) "
        "values ('T1','2024-06-11 09:00:00',0,0,44.44,44.44,1)"));
    business->exec(QStringLiteral("insert into 销售pos明细(单号,商品编号,数量,商品价格,进价,"
                                  "销售金额,进货金额) values ('T1',1,4,11.11,8.37,44.44,33.48)"));
    RebuildLineDaySummaries(*business);
    ASSERT_TRUE(InstallDefaultReportFiles(dir.path()));
    session.ReportFolder = dir.path() + QLatin1Char('/');
    session.CurrentOperatorId = 7;
    QMdiSubWindow *child = OpenMaximised(*main, "MenuItem98", "Tposmxfrm");
    ASSERT_NE(child, nullptr);
    auto *window = static_cast<ReportFrameWindow *>(child->widget());
    window->findChild<QToolButton *>(QStringLiteral("b1"))->click();
    ASSERT_EQ(window->logic().rows().recordCount(), 1);
    const auto run = [window](const QString &caption) { runPrintMenu(window, caption); };
    const QStringList withheld{"进价",     "进货金额", "销售利润", "进货总额",
                               "利润总额", "8.37",     "33.48",    "10.96"};
    const auto expectNoneWithheld = [&](const QString &text) {
        for (const QString &shown : withheld)
            EXPECT_FALSE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    };
    for (const char *print : {"打印统计报表", "打印页面报表"}) {
        SCOPED_TRACE(print);
        const QString pdf = dir.filePath(QString::fromUtf8(print) + QStringLiteral(".pdf"));
        PdfOutput output(pdf);
        report->setOutput(&output);
        run(QString::fromUtf8(print));
        report->setOutput(nullptr);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        const QString printed = PdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("44.44"))) << printed.toStdString();
        expectNoneWithheld(printed);
    }
    QStringList exported;
    for (const ExportColumn &column : window->grid()->exportColumns())
        exported << column.caption;
    expectNoneWithheld(exported.join(u' '));
    TFrmSetColumn chooser(window->grid());
    chooser.AllBtn->setChecked(true);
    QStringList offered;
    for (const ColumnChooser::Item &item : chooser.chooser().items())
        offered << item.field;
    chooser.AllBtn->setChecked(false);
    for (const ColumnChooser::Item &item : chooser.chooser().items())
        offered << item.field;
    EXPECT_TRUE(offered.contains(QStringLiteral("销售金额")));
    expectNoneWithheld(offered.join(u' '));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportWindowFitTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
