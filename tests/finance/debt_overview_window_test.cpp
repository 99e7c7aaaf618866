#include "app/main_window/main_window.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/routines/local_settings.h"
#include "common/ui/window_registry.h"
#include "finance/journal/customer_reconciliation_window.h"
#include "finance/journal/debt_overview_window.h"
#include "finance/settlement_windows.h"
#include "tests/finance/settlement_fixture.h"
#include "tests/support/window_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The overview and the reconciliation opened through their commands in a main window on a
// 1024 × 768 screen.
class DebtOverviewWindowTest : public WindowFitFixture<SettlementFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        business->exec(QStringLiteral(
            "insert into 财_借贷表(单号,类别,单位编号,单位编号1,贷款,业务日期,shopid) values "
            "('J1','贷',-1,9,80,'2024-06-10',1),('J2','贷',-1,9,5,'2024-06-09',1)"));
        business->exec(
            QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,借款,业务日期,shopid) values "
                           "('X1','借',7,60,'2024-06-10',1)"));
        LocalSettingsFile::createScratchTables(*local);
        RegisterFinanceWindows(windows);
        showMainWindow(session, *dm, messages);
    }

    // The one window a command opened, maximised; whether it fits the screen's width.
    template <class Window> Window *open(const CommandStep &step, bool *fits)
    {
        main->commands().run(step);
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> children = main->workArea()->subWindowList();
        if (children.size() != 1)
            return nullptr;
        children[0]->showMaximized();
        QCoreApplication::processEvents();
        QWidget *window = children[0]->widget();
        *fits = WidthMissing(*main, window) <= 0;
        return qobject_cast<Window *>(window);
    }
};

// The suppliers' tile opens the supplier side whole on a 1024-pixel screen; Enter in the
// search box searches by the party chosen.
TEST_P(DebtOverviewWindowTest, TheSupplierTileOpensTheSupplierSideThatFits)
{
    bool fits = false;
    auto *window = open<TMLoanfrm>(CommandStep{QStringLiteral("k4_6"), 2, {}}, &fits);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fits);
    EXPECT_TRUE(window->findChild<QRadioButton *>(QStringLiteral("k2"))->isChecked());
    EXPECT_EQ(window->logic().rows().recordCount(), 2);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("h2"))->text(),
              QStringLiteral("￥-85.00"));
    QStringList shown;
    for (const GridColumn &column : window->findChild<DataGrid *>()->columns())
        if (column.visible)
            shown << (column.caption.isEmpty() ? column.fieldName : column.caption);
    EXPECT_EQ(shown, (QStringList{"单号", "业务日期", "未付款单位", "备注", "借款", "贷款", "类别",
                                  "结算", "结算金额", "结余金额", "付款期限"}));
    auto *f1 = window->findChild<QLineEdit *>(QStringLiteral("f1"));
    f1->setText(QStringLiteral("无此供应商"));
    QTest::keyClick(f1, Qt::Key_Return);
    EXPECT_EQ(window->logic().rows().recordCount(), 0);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("h2"))->text(),
              QStringLiteral("￥0.00"));
}

// A customer's credit is drawn on lime in its balance cell only; the footers show the whole
// result; unticking 展开分组明细数据 collapses the groups.
TEST_P(DebtOverviewWindowTest, CreditsAreLimeFootersCountAndGroupsFollowTheTick)
{
    business->exec(QStringLiteral(
        "insert into 财_借贷表(单号,类别,单位编号,单位编号1,贷款,业务日期,shopid) values "
        "('T9','退',7,-1,25,'2024-06-11',1)"));
    bool fits = false;
    auto *window = open<TMLoanfrm>(CommandStep{QStringLiteral("k4_6"), 1, {}}, &fits);
    ASSERT_NE(window, nullptr);
    auto *grid = window->findChild<DataGrid *>(QStringLiteral("g1"));
    const QAbstractItemModel *model = grid->sourceModel();
    const int balance = grid->modelColumnOf(QStringLiteral("结余金额"));
    ASSERT_EQ(window->logic().rows().valueAt(0, QStringLiteral("单号")).toString(), "T9");
    EXPECT_EQ(model->index(0, balance).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_FALSE(model->index(0, grid->modelColumnOf(QStringLiteral("单号")))
                     .data(Qt::BackgroundRole)
                     .isValid());
    EXPECT_FALSE(model->index(1, balance).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid->footerText(grid->modelColumnOf(QStringLiteral("未收款单位"))),
              QStringLiteral("结算明细=2笔"));
    EXPECT_EQ(grid->footerText(balance), QStringLiteral("￥35.00"));
    grid->setGroupFields({QStringLiteral("未收款单位")});
    ASSERT_EQ(grid->model()->rowCount(), 3);
    window->findChild<QCheckBox *>(QStringLiteral("ch1"))->setChecked(false);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    window->findChild<QCheckBox *>(QStringLiteral("ch1"))->setChecked(true);
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

// The reconciliation opens as tall as the work area and wide enough to show its columns, on a
// small and a large screen.
TEST_P(DebtOverviewWindowTest, TheReconciliationOpensShowingItsColumns)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1400, 900)}) {
        SCOPED_TRACE(screen.width());
        main->resize(screen);
        QMdiSubWindow *child = OpenThroughCommand(*main, "MenuItem101", "TKfdzfrm");
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(OpensShowingItsColumns(*main, child));
        child->close();
        QCoreApplication::processEvents();
    }
}

// 对账 shows the statement instead of the lines and is not offered again until the next query.
TEST_P(DebtOverviewWindowTest, ReconcilingShowsTheStatementOnce)
{
    bool fits = false;
    auto *window = open<TKfdzfrm>(CommandStep{QStringLiteral("MenuItem101"), {}, {}}, &fits);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fits);
    auto *reconcile = window->findChild<QToolButton *>(QStringLiteral("b1"));
    EXPECT_FALSE(reconcile->isEnabled());
    window->findChild<QComboBox *>(QStringLiteral("f1"))->setEditText(QStringLiteral("甲"));
    window->findChild<QToolButton *>(QStringLiteral("b4"))->click();
    EXPECT_TRUE(reconcile->isEnabled());
    reconcile->click();
    EXPECT_FALSE(reconcile->isEnabled()) << messages.shown.join(u'|').toStdString();
    auto *grids = window->findChild<QStackedWidget *>();
    EXPECT_EQ(grids->currentWidget()->objectName(), QStringLiteral("G2"));
    EXPECT_EQ(window->logic().statement().recordCount(), 1);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("m3"))->text(),
              QStringLiteral("￥-60.00"));
}

// Each side brings its own numbers: the suppliers' long receipt numbers are shown whole after
// the customer side was shown first, not cut to the customers' widths.
TEST_P(DebtOverviewWindowTest, TheOtherSideShowsItsNumbersWhole)
{
    business->exec(QStringLiteral("update 财_借贷表 set 单号='J0120240610001' where 单号='J1'"));
    bool fits = false;
    auto *window = open<TMLoanfrm>(CommandStep{QStringLiteral("k4_6"), 1, {}}, &fits);
    ASSERT_NE(window, nullptr);
    window->findChild<QRadioButton *>(QStringLiteral("k2"))->click();
    QCoreApplication::processEvents();
    auto *grid = window->findChild<DataGrid *>();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const int number = grid->modelColumnOf(QStringLiteral("单号"));
    ASSERT_GE(number, 0);
    EXPECT_GE(grid->columnWidth(number),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("J0120240610001")) + 6);
}

// The overview shows whether an item is settled as a tick box, which it only shows.
TEST_P(DebtOverviewWindowTest, TheSettledFlagIsAReadOnlyTickBox)
{
    bool fits = false;
    auto *window = open<TMLoanfrm>(CommandStep{QStringLiteral("k4_6"), 1, {}}, &fits);
    ASSERT_NE(window, nullptr);
    const QAbstractItemModel *model = window->findChild<DataGrid *>()->model();
    ASSERT_EQ(model->rowCount(), 1);
    int column = 0;
    while (column < model->columnCount() &&
           model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("结算"))
        ++column;
    ASSERT_LT(column, model->columnCount());
    const QModelIndex settled = model->index(0, column);
    const QVariant state = settled.data(Qt::CheckStateRole);
    ASSERT_TRUE(state.isValid());
    EXPECT_EQ(state.toInt(), int(Qt::Unchecked));
    EXPECT_FALSE(settled.flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(settled.flags() & Qt::ItemIsEditable);
}

INSTANTIATE_TEST_SUITE_P(Engines, DebtOverviewWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
