#include "app/main_window/main_window.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "common/routines/local_settings.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"
#include "finance/journal/cash_journal_window.h"
#include "finance/money/credit_window.h"
#include "finance/money/customer_credit.h"
#include "finance/money/money_list_page.h"
#include "finance/settlement_windows.h"
#include "tests/finance/money_documents_fixture.h"
#include "tests/support/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The money windows in a main window, as the program registers them.
class MoneyWindowTest : public WindowFitFixture<MoneyDocumentsFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        LocalSettingsFile::createScratchTables(*local);
        RegisterFinanceWindows(windows);
        showMainWindow(session, *dm, messages);
    }
    WindowContext context() { return windowContext(session, *dm, messages); }
    void openNumber(const QString &number)
    {
        OpenBillByNumber(*dm, messages, main->documents(), session.EditionName, number);
        QCoreApplication::processEvents();
    }
    // The window a command opened: the work-area window of the class, or the class's window of
    // its own.
    QWidget *openedWindow(const char *command, const char *windowClass)
    {
        main->commands().run(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        const QMetaObject *meta = windows.windowClass(QString::fromLatin1(windowClass));
        return meta ? OpenWindowOf(*meta) : nullptr;
    }
    static void closeWindow(QWidget *window)
    {
        CloseOwnWindow(window);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<TKfgzfrm *> creditWindows() const
    {
        QList<TKfgzfrm *> found;
        for (QMdiSubWindow *child : main->workArea()->subWindowList())
            if (auto *window = qobject_cast<TKfgzfrm *>(child->widget()))
                found << window;
        return found;
    }
};

// A "4" number opens the one credit window on that document; while the window composes a new
// one, another number is refused and the input stays.
TEST_P(MoneyWindowTest, ACreditNumberOpensTheCreditWindowOnItUnlessItIsEditing)
{
    const QString first = SaveCredit(*business, session, credit());
    const QString second = SaveCredit(*business, session, credit("30"));
    ASSERT_TRUE(first.startsWith(QLatin1Char('4')) && first.size() == 15) << first.toStdString();

    openNumber(first);
    ASSERT_EQ(creditWindows().size(), 1);
    TKfgzfrm *window = creditWindows()[0];
    auto *number = window->findChild<QLineEdit *>(QStringLiteral("e2"));
    EXPECT_EQ(number->text(), first);
    openNumber(second);
    ASSERT_EQ(creditWindows().size(), 1);
    EXPECT_EQ(number->text(), second);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();

    window->findChild<QPushButton *>(QStringLiteral("b3"))->click();
    ASSERT_EQ(main->documents().editState(QStringLiteral("TKfgzfrm")), EditState::New);
    const QString draft = number->text();
    openNumber(first);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("业务正在进行中,请先保存单据!")});
    EXPECT_EQ(number->text(), draft);
    EXPECT_EQ(main->documents().editState(QStringLiteral("TKfgzfrm")), EditState::New);
}

// The journal's export writes every row of a list read page by page, not the page shown.
TEST_P(MoneyWindowTest, TheCashJournalExportWritesEveryPage)
{
    constexpr int rows = DataModule::GoodsPageSize + 30;
    for (int i = 1; i <= rows; ++i)
        business->exec(QStringLiteral("insert into 财_现金流量表(单号,款项类别,账户,输入日期,"
                                      "收入金额) values (:n,'费用开支',1,'2024-06-11',1)"),
                       {{"n", QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))}});
    const WindowContext shared = context(); // the windows keep it, as the main window's
    TMCashfrm journal(shared);
    auto *page = journal.findChild<MoneyListPage *>();
    ASSERT_NE(page, nullptr);
    for (QAction *action : page->menu()->actions())
        if (action->text() == QStringLiteral("显示所有未结算款项"))
            action->trigger();
    ASSERT_GT(page->grid()->model()->rowCount(), 0);
    ASSERT_LT(page->grid()->model()->rowCount(), rows);

    ExportInteraction interaction;
    interaction.askFileName = [&](const ExportTarget &) { return dir.filePath("journal.htm"); };
    interaction.startProgress = [](qint64) { return [](qint64, qint64) { return true; }; };
    interaction.messages = &messages;
    ASSERT_FALSE(page->exportRows(ExportKind::WebPage, interaction).isEmpty())
        << messages.shown.join('|').toStdString();
    QFile written(dir.filePath("journal.htm"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    QSet<QString> numbers;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(QStringLiteral(">(P\\d{4})<")).globalMatch(text))
        numbers.insert(match.captured(1));
    EXPECT_EQ(numbers.size(), rows);
}

// Each command of the income and expense window opens it in its own mode, also as the first
// command after the login, whatever mode another window left behind.
TEST_P(MoneyWindowTest, OtherIncomeAndOtherExpenseOpenTheirOwnWindows)
{
    const struct {
        const char *command, *title;
    } commands[] = {{"k4_5", "收入业务管理"}, {"k4_4", "开支业务管理"}, {"k4_5", "收入业务管理"}};
    for (const auto &command : commands) {
        SCOPED_TRACE(command.command);
        session.FormMode = 0;
        QString title;
        QTimer::singleShot(0, [&title] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                title = dialog->windowTitle();
                dialog->close();
            }
        });
        main->commands().run(QString::fromLatin1(command.command));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(title, QString::fromUtf8(command.title));
    }
}

// A money document window's box and the page of the window that holds it.
struct WindowBox {
    const char *command, *windowClass, *box;
};

// The page (a money window) holding the box: its 新增 starts a document.
MoneyWindow *PageOf(QWidget *box)
{
    QWidget *page = box;
    while (page && !qobject_cast<MoneyWindow *>(page))
        page = page->parentWidget();
    return qobject_cast<MoneyWindow *>(page);
}

// Every amount box of the money document windows takes no more than the money column it is
// stored in holds, while a document is entered.
TEST_P(MoneyWindowTest, EveryAmountBoxTakesOnlyWhatItsColumnHolds)
{
    const WindowBox boxes[] = {{"MenuItem89", "TKfgzfrm", "e8"}, {"MenuItem100", "TKfyfkfrm", "e4"},
                               {"k4_3", "TMLoanworkfrm", "e8"},  {"k4_3", "TMLoanworkfrm", "a8"},
                               {"k4_4", "TM_inoutfrm", "l4"},    {"k4_7", "TMTurnbankfrm", "a4"}};
    for (const WindowBox &entry : boxes) {
        SCOPED_TRACE(std::string(entry.windowClass) + " " + entry.box);
        QWidget *window = openedWindow(entry.command, entry.windowClass);
        ASSERT_NE(window, nullptr);
        auto *box = window->findChild<QLineEdit *>(QString::fromLatin1(entry.box));
        ASSERT_NE(box, nullptr);
        MoneyWindow *page = PageOf(box);
        ASSERT_NE(page, nullptr);
        auto *newButton = page->findChild<QPushButton *>(QStringLiteral("b3"));
        newButton->click();
        ASSERT_EQ(newButton->text(), QStringLiteral("确定"))
            << messages.shown.join(u'|').toStdString();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("99999999999999999999"));
        EXPECT_EQ(box->text(), QStringLiteral("99999999999"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("-12.3456"));
        EXPECT_EQ(box->text(), QStringLiteral("-12.3456"));
        page->findChild<QPushButton *>(QStringLiteral("b4"))->click(); // 取消
        closeWindow(window);
    }
}

// With no document to show the document windows show no date; a new document is dated today.
TEST_P(MoneyWindowTest, AnEmptyWindowShowsNoDateAndANewDocumentToday)
{
    const WindowBox dates[] = {
        {"MenuItem89", "TKfgzfrm", "e5"}, {"MenuItem89", "TKfgzfrm", "e9"},
        {"k4_4", "TM_inoutfrm", "e4"},    {"MenuItem100", "TKfyfkfrm", "e6"},
        {"k4_3", "TMLoanworkfrm", "e5"},  {"k4_7", "TMTurnbankfrm", "Adate"}};
    for (const WindowBox &entry : dates) {
        SCOPED_TRACE(std::string(entry.windowClass) + " " + entry.box);
        QWidget *window = openedWindow(entry.command, entry.windowClass);
        ASSERT_NE(window, nullptr);
        auto *date = window->findChild<QDateEdit *>(QString::fromLatin1(entry.box));
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(date->text().trimmed().isEmpty()) << date->text().toStdString();
        MoneyWindow *page = PageOf(date);
        page->findChild<QPushButton *>(QStringLiteral("b3"))->click();
        if (entry.box != std::string("e9")) // 收款期限 is the collection term ahead
            EXPECT_EQ(date->date(), session.CurrentDate);
        EXPECT_FALSE(date->text().trimmed().isEmpty());
        page->findChild<QPushButton *>(QStringLiteral("b4"))->click();
        closeWindow(window);
    }
}

// Escape closes the money windows shown as windows of their own, as it closes a dialog; while a
// document is entered the window stays and says why.
TEST_P(MoneyWindowTest, EscapeClosesAWindowOfItsOwnUnlessADocumentIsEntered)
{
    const WindowBox windowsShown[] = {{"k4_4", "TM_inoutfrm", "b3"},
                                      {"MenuItem100", "TKfyfkfrm", "b3"},
                                      {"k4_3", "TMLoanworkfrm", "b3"}};
    for (const WindowBox &entry : windowsShown) {
        SCOPED_TRACE(entry.windowClass);
        QWidget *window = openedWindow(entry.command, entry.windowClass);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isWindow());
        // TMLoanworkfrm opens on its statistics; its entry pages are further tabs.
        if (auto *pages = window->findChild<QTabWidget *>(QStringLiteral("P11")))
            pages->setCurrentWidget(window->findChild<MoneyWindow *>());
        MoneyWindow *page = qobject_cast<MoneyWindow *>(window);
        if (!page)
            page = window->findChild<MoneyWindow *>();
        ASSERT_NE(page, nullptr);
        page->findChild<QPushButton *>(QStringLiteral("b3"))->click();
        messages.shown.clear();
        QTest::keyClick(page->findChild<QPushButton *>(QStringLiteral("b3")), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown.value(0).startsWith(QStringLiteral("业务正在进行")));
        page->findChild<QPushButton *>(QStringLiteral("b4"))->click(); // 取消
        const QPointer<QWidget> open = window;
        QTest::keyClick(page->findChild<QPushButton *>(QStringLiteral("b3")), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull() || !open->isVisible());
        EXPECT_TRUE(main->isVisible());
        if (open)
            closeWindow(open);
    }
}

// The money windows shown on their own fit a 1024 × 768 screen on each of their pages, the loan
// window's four included.
TEST_P(MoneyWindowTest, TheWindowsShownOnTheirOwnFitA1024PixelScreen)
{
    const WindowBox shown[] = {{"k4_3", "TMLoanworkfrm", ""},
                               {"k4_4", "TM_inoutfrm", ""},
                               {"MenuItem100", "TKfyfkfrm", ""},
                               {"k4_7", "TMTurnbankfrm", ""}};
    for (const WindowBox &entry : shown) {
        QWidget *window = openedWindow(entry.command, entry.windowClass);
        ASSERT_NE(window, nullptr);
        for (QTabWidget *pages : window->findChildren<QTabWidget *>()) {
            for (int page = 0; page < pages->count(); ++page) {
                SCOPED_TRACE(std::string(entry.windowClass) + " " +
                             pages->tabText(page).toStdString());
                pages->setCurrentIndex(page);
                QCoreApplication::processEvents();
                EXPECT_LE(window->frameGeometry().width(), 1024);
                EXPECT_LE(window->frameGeometry().height(), 768);
                EXPECT_LE(WidthMissingOnScreen(window, QSize(1024, 768)), 0);
            }
        }
        closeWindow(window);
    }
}

// The credit window opens as tall as the work area and wide enough to show its list whole,
// 结算金额 included, instead of a fixed size that hid the last columns behind a scroll bar.
TEST_P(MoneyWindowTest, TheCreditWindowOpensShowingItsListsColumns)
{
    SaveCredit(*business, session, credit());
    QMdiSubWindow *child = OpenThroughCommand(*main, "MenuItem89", "TKfgzfrm");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(OpensShowingItsColumns(*main, child));
    int shown = 0;
    for (QTableView *list : child->widget()->findChildren<QTableView *>())
        if (list->isVisible()) {
            ++shown;
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        }
    EXPECT_EQ(shown, 1);
}

// The settled flag 结算 is a tick box in the credit window's statistics and in the cash
// journal, never a "0".
TEST_P(MoneyWindowTest, TheSettledFlagIsATickBoxInTheMoneyLists)
{
    SaveCredit(*business, session, credit());
    business->exec(QStringLiteral("insert into 财_现金流量表(单号,款项类别,账户,输入日期,收入金额,"
                                  "结算) values ('P1','费用开支',1,'2024-06-11',1,0)"));
    const WindowContext shared = context();
    TKfgzfrm credits(shared);
    TMCashfrm journal(shared);
    auto *journalPage = journal.findChild<MoneyListPage *>();
    for (QAction *action : journalPage->menu()->actions())
        if (action->text() == QStringLiteral("显示所有未结算款项"))
            action->trigger();
    for (MoneyListPage *page : {credits.findChild<MoneyListPage *>(), journalPage}) {
        const QAbstractItemModel *model = page->grid()->model();
        ASSERT_GT(model->rowCount(), 0);
        const QModelIndex settled =
            model->index(0, page->grid()->modelColumnOf(QStringLiteral("结算")));
        EXPECT_EQ(settled.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
        EXPECT_FALSE(settled.flags() & Qt::ItemIsEditable);
    }
}

// A list page's 打印页面报表 lays out its own form, never the main window around it.
TEST_P(MoneyWindowTest, AListPagePrintsItsOwnForm)
{
    for (const auto &[command, windowClass] :
         {std::pair{"MenuItem89", "TKfgzfrm"}, std::pair{"MenuItem88", "TMCashfrm"}}) {
        SCOPED_TRACE(windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, command, windowClass);
        ASSERT_NE(child, nullptr);
        auto *page = child->widget()->findChild<MoneyListPage *>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(OwnForm(page), child->widget());
        child->close();
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
