#include "core/app/local_settings.h"
#include "core/frame/open_by_number.h"
#include "core/ui/document_windows.h"
#include "core/ui/main_window.h"
#include "service/tickets/ticket_entry_window.h"
#include "service/tickets/ticket_list_window.h"
#include "tests/core/ui/ui_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The main window with the ticket list registered, and two completed tickets of branch 2.
class TicketWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        db->exec(QStringLiteral(
            "insert into Zorvik_维护资料(报障单号,维护单号,完成,报障日期,规定日期,shopid) values "
            "('B1','W01202403051001',1,'2024-03-01 09:00:00','2024-03-02 09:00:00',2),"
            "('B2','W01202403051002',1,'2024-03-02 09:00:00','2024-03-03 09:00:00',2)"));
        windows.add<TZServicefrm>([](const WindowContext &c) { return new TZServicefrm(c); });
        window = std::make_unique<MainWindow>(MainWindowServices{
            session, *dm, messages, *report, Installation(dir.path()), ProgramSettings(), windows});
        window->show();
    }
    QList<TZServicefrm *> ticketWindows() const
    {
        QList<TZServicefrm *> found;
        for (QMdiSubWindow *child : window->workArea()->subWindowList())
            if (auto *list = qobject_cast<TZServicefrm *>(child->widget()))
                found << list;
        return found;
    }

    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<MainWindow> window;
};

// A "W" number opens the ticket list as its menu command does (right 142, one window) on
// that ticket.
TEST_P(TicketWindowTest, ACompletionNumberOpensTheListOnItsTicket)
{
    const auto open = [&](const char *number) {
        OpenBillByNumber(*dm, messages, window->documents(), session.EditionName,
                         QString::fromLatin1(number));
    };
    open("W01202403051001");
    EXPECT_TRUE(ticketWindows().isEmpty());
    grant(clerk, {142});
    messages.shown.clear();
    open("W01202403051001");
    ASSERT_EQ(ticketWindows().size(), 1);
    Dataset &tickets = ticketWindows()[0]->rules().tickets();
    EXPECT_EQ(tickets.asString(QStringLiteral("报障单号")), QStringLiteral("B1"));
    open("W01202403051002");
    ASSERT_EQ(ticketWindows().size(), 1);
    EXPECT_EQ(tickets.asString(QStringLiteral("报障单号")), QStringLiteral("B2"));
    EXPECT_EQ(window->documents().editState(QStringLiteral("TZServicefrm")), EditState::Browse);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The department button shows the branch's departments under their parents; a double click
// takes one and offers its technicians.
TEST_P(TicketWindowTest, TheDepartmentTreeTakesADepartmentAndOffersItsTechnicians)
{
    const int branch = session.CurrentBranchId;
    db->exec(QStringLiteral("insert into 部门资料(编号,部门名称,所属部门,shopid) values "
                            "(5,'服务部',0,:b),(6,'上门组',5,:b),(7,'外店',0,:o)"),
             {{"b", branch}, {"o", branch + 1}});
    db->exec(QStringLiteral("insert into 雇员资料(编号,名字,部门代码,shopid) values "
                            "(21,'张工',6,:b),(22,'李工',5,:b)"),
             {{"b", branch}});
    TZservicechangefrm entry({session, *dm, messages, *report, *dispatch, window->documents(),
                              Installation(dir.path()), ProgramSettings()},
                             TicketEntryRequest{});
    auto *tree = entry.findChild<QTreeWidget *>(QStringLiteral("departmentTree"));
    entry.findChild<QToolButton *>(QStringLiteral("departmentButton"))->click();
    ASSERT_TRUE(tree->isVisibleTo(&entry));
    const QList<QTreeWidgetItem *> found =
        tree->findItems(QStringLiteral("上门组"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent()->text(0), QStringLiteral("服务部"));
    EXPECT_TRUE(tree->findItems(QStringLiteral("外店"), Qt::MatchRecursive).isEmpty());

    emit tree->itemDoubleClicked(found[0], 0);
    EXPECT_FALSE(tree->isVisibleTo(&entry));
    EXPECT_EQ(entry.findChild<QLineEdit *>(QStringLiteral("department"))->text(),
              QStringLiteral("上门组"));
    auto *technician = entry.findChild<QComboBox *>(QStringLiteral("technician"));
    ASSERT_EQ(technician->count(), 2);
    EXPECT_EQ(technician->itemText(1), QStringLiteral("张工"));
}

// The entry dialog with its parts panel fits a 1024×768 screen, while parts lines are entered
// too, and the window that opens it finds no document frame in it (a "W" number is the list's,
// not the parts sale's).
TEST_P(TicketWindowTest, TheEntryDialogFitsTheSmallScreenAndHidesItsPartsFrame)
{
    LocalSettingsFile::createScratchTables(*local, {QStringLiteral("Zorvik_销售明细")});
    grant(clerk, {144});
    TicketEntryRequest request;
    request.mode = TicketEntryMode::Edit;
    request.reportNo = QStringLiteral("B1");
    QWidget list;
    auto *entry =
        new TZservicechangefrm({session, *dm, messages, *report, *dispatch, window->documents(),
                                Installation(dir.path()), ProgramSettings()},
                               request, &list);
    constexpr int usableHeight = 768 - 40; // the title bar and the task bar
    EXPECT_LE(entry->minimumSizeHint().width(), 1024);
    EXPECT_LE(entry->minimumSize().height(), usableHeight);
    EXPECT_EQ(DocumentFrameOf(&list), nullptr);
    EXPECT_NE(entry->findChild<QLineEdit *>(QStringLiteral("partsNo")), nullptr);

    entry->show();
    entry->findChild<QPushButton *>(QStringLiteral("partsNew"))->click();
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    QCoreApplication::processEvents();
    auto *goods = entry->findChild<QLineEdit *>(QStringLiteral("E_tm"));
    ASSERT_TRUE(goods->isVisibleTo(entry));
    EXPECT_LE(entry->minimumSize().height(), usableHeight);
    entry->resize(entry->minimumSize());
    QCoreApplication::processEvents();
    const auto *lines = entry->findChild<QWidget *>(QStringLiteral("partsLines"));
    EXPECT_LE(goods->mapTo(entry, QPoint(0, goods->height())).y(),
              lines->mapTo(entry, QPoint(0, 0)).y());
    EXPECT_LE(lines->mapTo(entry, QPoint(0, lines->height())).y(), entry->height());
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketWindowTest);

} // namespace
