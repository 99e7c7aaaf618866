#include "core/app/local_settings.h"
#include "core/frame/open_by_number.h"
#include "core/report/report.h"
#include "core/ui/main_window.h"
#include "core/ui/window_registry.h"
#include "finance/cash_journal_window.h"
#include "finance/credit_window.h"
#include "finance/customer_credit.h"
#include "finance/money_list_page.h"
#include "finance/settlement_windows.h"
#include "tests/finance/money_documents_fixture.h"
#include "tests/support/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    WindowContext context()
    {
        return {session,
                *dm,
                messages,
                *report,
                main->commands(),
                main->documents(),
                Installation(dir.path()),
                ProgramSettings()};
    }
    void openNumber(const QString &number)
    {
        OpenBillByNumber(*dm, messages, main->documents(), session.EditionName, number);
        QCoreApplication::processEvents();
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

INSTANTIATE_TEST_SUITE_P(Engines, MoneyWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
