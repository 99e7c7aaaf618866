#include "app/main_window/document_windows.h"
#include "app/main_window/main_window.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/routines/local_settings.h"
#include "common/ui/keyboard_rules.h"
#include "finance/settlement/quick_settlement_window.h"
#include "service/tickets/ticket_entry_window.h"
#include "service/tickets/ticket_list_window.h"
#include "service/tickets/ticket_parts_panel.h"
#include "tests/app/main_window/ui_fixture.h"
#include "tests/support/query_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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
    WindowContext context()
    {
        return {session,
                *dm,
                messages,
                *report,
                *dispatch,
                window->documents(),
                Installation(dir.path()),
                ProgramSettings()};
    }
    // B1 made ready for a save: department 1, a customer, the machine and the fault.
    void makeStorable()
    {
        db->exec(
            QStringLiteral("insert into Zorvik_客户资料(编号,名称,联系人,电话,shopid,停用) values "
                           "(7,'甲公司','王','138',2,0)"));
        db->exec(QStringLiteral(
            "update Zorvik_维护资料 set 服务单位=1,型号品牌='T490',机器编号='M1',客户编号=7,"
            "客户名称='甲公司',联系人='王',电话='138',故障原因='不能开机',软件维护=1,"
            "完成=0,维护单号='-' where 报障单号='B1'"));
        grant(clerk, {144});
    }
    std::unique_ptr<TZservicechangefrm> openTicket(const char *reportNo,
                                                   TicketEntryMode mode = TicketEntryMode::Edit)
    {
        TicketEntryRequest request;
        request.mode = mode;
        request.reportNo = QString::fromLatin1(reportNo);
        return std::make_unique<TZservicechangefrm>(context(), request, window.get());
    }
    template <class W = QLineEdit> static W *child(QWidget *parent, const char *name)
    {
        auto *found = parent->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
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

// The department button shows the branch's departments under their parents; a double click,
// Enter or Space on one takes it and offers its technicians.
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

    for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        entry.findChild<QLineEdit *>(QStringLiteral("department"))->clear();
        if (!tree->isVisibleTo(&entry))
            entry.findChild<QToolButton *>(QStringLiteral("departmentButton"))->click();
        const QTreeWidgetItem *department =
            tree->findItems(QStringLiteral("上门组"), Qt::MatchExactly | Qt::MatchRecursive)[0];
        tree->setCurrentItem(const_cast<QTreeWidgetItem *>(department));
        if (key == Qt::Key_unknown)
            emit tree->doubleClicked(tree->currentIndex());
        else
            QTest::keyClick(tree, key);
        EXPECT_FALSE(tree->isVisibleTo(&entry));
        EXPECT_EQ(entry.findChild<QLineEdit *>(QStringLiteral("department"))->text(),
                  QStringLiteral("上门组"));
        auto *technician = entry.findChild<QComboBox *>(QStringLiteral("technician"));
        ASSERT_EQ(technician->count(), 2);
        EXPECT_EQ(technician->itemText(1), QStringLiteral("张工"));
    }

    // By keys alone: "..." puts the keyboard into the tree, Enter takes the department and the
    // keyboard goes on to its technicians.
    entry.show();
    QApplication::setActiveWindow(&entry);
    auto *button = entry.findChild<QToolButton *>(QStringLiteral("departmentButton"));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(tree->isVisibleTo(&entry));
    EXPECT_TRUE(entry.findChild<QComboBox *>(QStringLiteral("technician"))->hasFocus());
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

// The number boxes take only what their columns store as it is typed; a number that still is
// not storable as shown (put there by other means) refuses the save, which stores nothing.
TEST_P(TicketWindowTest, ANumberBoxTakesOnlyWhatItsColumnStoresAndTheSaveNeverStoresAnother)
{
    makeStorable();
    auto entry = openTicket("B1");
    entry->show();
    const struct {
        const char *box, *typed, *shown;
    } typing[] = {
        {"vipNo", "12ab34", "1234"},     {"vipNo", "99999999999999999999", "999999999"},
        {"callOutFee", "abc", ""},       {"callOutFee", "99999999999999999999", "99999999999"},
        {"labourFee", "1.2345", "1.23"},
    };
    for (const auto &t : typing) {
        QLineEdit *box = child(entry.get(), t.box);
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(t.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(t.shown)) << t.box << " " << t.typed;
    }
    const QString before =
        QueryRows(*db, QStringLiteral("select * from Zorvik_维护资料")).join(u';');
    const struct {
        const char *box, *text, *told;
    } refused[] = {
        {"vipNo", "12ab", "贵宾号“12ab”不是有效的数字，请重新输入!"},
        {"callOutFee", "-", "上门服务费“-”不是有效的数字，请重新输入!"},
        {"labourFee", "2.555", "维护收费最多只能有2位小数，请重新输入!"},
    };
    for (const auto &r : refused) {
        for (const char *box : {"vipNo", "callOutFee", "labourFee"})
            child(entry.get(), box)->setText(QStringLiteral("1"));
        child(entry.get(), r.box)->setText(QString::fromUtf8(r.text));
        messages.shown.clear();
        messages.asked.clear();
        child<QPushButton>(entry.get(), "confirm")->click();
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(r.told)}) << r.box;
        EXPECT_TRUE(messages.asked.isEmpty()) << r.box;
        EXPECT_EQ(QueryRows(*db, QStringLiteral("select * from Zorvik_维护资料")).join(u';'),
                  before);
    }
    // What is shown is what is stored.
    child(entry.get(), "vipNo")->setText(QStringLiteral("2147483647"));
    child(entry.get(), "callOutFee")->setText(QStringLiteral("99999999999.99"));
    child(entry.get(), "labourFee")->setText(QString());
    messages.shown.clear();
    child<QPushButton>(entry.get(), "confirm")->click();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("甲公司 维护单资料修改成功!")});
    const auto stored = [&](const char *column) {
        return db->scalar(QStringLiteral("select %1 from Zorvik_维护资料 where 报障单号='B1'")
                              .arg(QString::fromUtf8(column)));
    };
    EXPECT_EQ(stored("贵宾号").toLongLong(), 2147483647);
    EXPECT_EQ(Money::fromSql(stored("上门服务费")),
              *Money::parse(QStringLiteral("99999999999.99")));
    EXPECT_EQ(Money::fromSql(stored("人工收费")), Money());
}

// Goods 5 内存条 (规格 DDR4-8G, 类别 内存, barcode 690, unit 条 at 150) in warehouse 31 of
// branch 2, and the scratch table of the parts lines.
class TicketPartsKeysTest : public TicketWindowTest {
protected:
    void SetUp() override
    {
        TicketWindowTest::SetUp();
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("Zorvik_销售明细")});
        for (const char *sql :
             {"insert into 商品资料(商品编号,品名,类别,规格,条形码,平均价,停用,shopid) values "
              "(5,'内存条','内存','DDR4-8G','690',100,0,2)",
              "insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) values "
              "(9,5,'条',1,150,1)",
              "insert into 仓库资料(仓库编号,仓库名字,shopid) values (31,'一号仓',2)"})
            db->exec(QString::fromUtf8(sql));
        session.DefaultWarehouseId = 31;
        grant(clerk, {144});
        dm->Q_Product.open();
    }
};

// Enter in the parts strip is the strip's own: in the code box it picks the goods (showing its
// 规格), in the quantity and the price it moves on, in 商品备注 it adds the line. No button of
// the dialog is pressed: nothing is asked, told or saved.
TEST_P(TicketPartsKeysTest, EnterInThePartsStripNeverPressesAButton)
{
    auto entry = openTicket("B1");
    entry->show();
    QApplication::setActiveWindow(entry.get());
    QTest::mouseClick(child<QPushButton>(entry.get(), "partsNew"), Qt::LeftButton);
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    QLineEdit *code = child(entry.get(), "E_tm");
    ASSERT_TRUE(code->isVisibleTo(entry.get()));
    QTest::keyClicks(code, QStringLiteral("690"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(child(entry.get(), "e_proname")->text(), QStringLiteral("内存条"));
    EXPECT_EQ(child(entry.get(), "e_type")->text(), QStringLiteral("DDR4-8G"));
    QLineEdit *quantity = child(entry.get(), "e_quantity");
    quantity->clear();
    QTest::keyClicks(quantity, QStringLiteral("2"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QTest::keyClick(child(entry.get(), "e_price"), Qt::Key_Return);
    // The list takes the keys of its own line (its focus proxy).
    QTest::keyClick(child<QComboBox>(entry.get(), "e_bz"), Qt::Key_Return);
    EXPECT_TRUE(messages.asked.isEmpty()) << messages.asked.join(u'|').toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    auto *panel = entry->findChild<TicketPartsPanel *>();
    EXPECT_TRUE(panel->rules().frame().editing());
    EXPECT_EQ(panel->rules().frame().lines().recordCount(), 1);
    EXPECT_TRUE(child(entry.get(), "e_proname")->text().isEmpty());
    EXPECT_TRUE(child(entry.get(), "e_type")->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Zorvik_销售主表")), 0);
}

// Under the program's keyboard rules the quantity a pick offers is selected when the keyboard
// moves to it: a 3 typed next makes the line 3 pieces, not 13.
TEST_P(TicketPartsKeysTest, ADigitTypedAfterAPickReplacesTheOfferedQuantity)
{
    const std::unique_ptr<QObject> rules(InstallKeyboardRules(*qApp));
    auto entry = openTicket("B1");
    entry->show();
    QApplication::setActiveWindow(entry.get());
    QTest::mouseClick(child<QPushButton>(entry.get(), "partsNew"), Qt::LeftButton);
    QLineEdit *code = child(entry.get(), "E_tm");
    QTest::keyClicks(code, QStringLiteral("690"));
    QTest::keyClick(code, Qt::Key_Return);
    QLineEdit *quantity = child(entry.get(), "e_quantity");
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    EXPECT_EQ(quantity->text(), QStringLiteral("1"));
    QTest::keyClicks(quantity, QStringLiteral("3"));
    EXPECT_EQ(quantity->text(), QStringLiteral("3"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QTest::keyClick(child(entry.get(), "e_price"), Qt::Key_Return);
    QTest::keyClick(child<QComboBox>(entry.get(), "e_bz"), Qt::Key_Return);
    Dataset &lines = entry->findChild<TicketPartsPanel *>()->rules().frame().lines();
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), *Money::parse(QStringLiteral("3")));
}

// Down in 客户名称 moves into the customers it found, Enter there picks the row; no button of
// the dialog is pressed.
TEST_P(TicketWindowTest, TheCustomerListIsUsedByKeyboard)
{
    db->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称,联系人,电话,地址,shopid,停用) "
                            "values (8,'李四','李','139','路2号',2,0)"));
    auto entry = openTicket("", TicketEntryMode::Receive);
    entry->show();
    QLineEdit *name = child(entry.get(), "customerName");
    auto *list = child<QListWidget>(entry.get(), "customerList");
    name->setText(QStringLiteral("李四"));
    emit name->textEdited(name->text());
    ASSERT_TRUE(list->isVisibleTo(entry.get()));
    ASSERT_EQ(list->count(), 1);
    QTest::keyClick(name, Qt::Key_Down);
    EXPECT_EQ(entry->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisibleTo(entry.get()));
    EXPECT_EQ(child(entry.get(), "phone")->text(), QStringLiteral("139"));
    EXPECT_EQ(child(entry.get(), "address")->text(), QStringLiteral("路2号"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(messages.asked.isEmpty());
}

// Escape closes the department tree, or the customers found, before the dialog: the dialog and
// what was typed stay, and the keyboard goes back to where the list dropped down from. An
// Escape in the dialog itself asks whether to quit with 否 as the default button.
TEST_P(TicketWindowTest, EscapeClosesAnOpenListFirstAndTheQuitQuestionOffersNoFirst)
{
    db->exec(QStringLiteral("insert into 部门资料(编号,部门名称,所属部门,shopid) values "
                            "(5,'服务部',0,:b)"),
             {{"b", session.CurrentBranchId}});
    db->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称,联系人,电话,地址,shopid,停用) "
                            "values (8,'李四','李','139','路2号',2,0)"));
    auto entry = openTicket("", TicketEntryMode::Receive);
    entry->show();
    QApplication::setActiveWindow(entry.get());
    QLineEdit *name = child(entry.get(), "customerName");
    auto *list = child<QListWidget>(entry.get(), "customerList");
    auto *tree = child<QTreeWidget>(entry.get(), "departmentTree");
    auto *button = child<QToolButton>(entry.get(), "departmentButton");
    name->setFocus();
    name->setText(QStringLiteral("李四"));
    emit name->textEdited(name->text());
    ASSERT_TRUE(list->isVisibleTo(entry.get()));

    // The tree, by Space on "...": Escape closes it alone.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(tree->isVisibleTo(entry.get()));
    EXPECT_TRUE(button->hasFocus());

    // The customers found: Escape in the list, then in the box while the list still shows.
    for (const bool inList : {true, false}) {
        SCOPED_TRACE(inList ? "in the list" : "in the box");
        list->show();
        if (inList) {
            QTest::keyClick(name, Qt::Key_Down);
            ASSERT_TRUE(list->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(entry->isVisible());
        EXPECT_FALSE(list->isVisibleTo(entry.get()));
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(name->text(), QStringLiteral("李四"));
    }
    EXPECT_TRUE(messages.asked.isEmpty()) << messages.asked.join(u'|').toStdString();

    // With no list open Escape asks; 否 is offered first and keeps the ticket.
    messages.answers = {Messages::Answer::No};
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(messages.noFirst, QStringList{QStringLiteral("是否退出维护明细资料？")});
    EXPECT_EQ(messages.asked, messages.noFirst);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("李四"));
}

// The service desk collects a ticket's fee in the quick-settlement dialog captioned "维护收款".
TEST_P(TicketWindowTest, TheCollectionDialogIsCaptionedAsTheServiceDesksCollection)
{
    db->exec(QStringLiteral("update Zorvik_维护资料 set 人工收费=100,客户编号=7,客户名称='甲公司' "
                            "where 报障单号='B1'"));
    grant(clerk, {142, 57});
    PayDialogSettlement settlement(session, *dm, messages);
    dm->setQuickSettlement(&settlement);
    TZServicefrm list(context());
    ASSERT_EQ(list.rules().tickets().asString(QStringLiteral("报障单号")), QStringLiteral("B2"));
    list.rules().tickets().locate(QStringLiteral("报障单号"), QStringLiteral("B1"));
    QString caption;
    QTimer::singleShot(0, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            caption = dialog->windowTitle();
            dialog->close();
        }
    });
    child<QToolButton>(&list, "b5")->click();
    EXPECT_EQ(caption, QStringLiteral("维护收款"));
    dm->setQuickSettlement(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketWindowTest);
INSTANTIATE_TEST_SUITE_P(Engines, TicketPartsKeysTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketPartsKeysTest);

} // namespace
