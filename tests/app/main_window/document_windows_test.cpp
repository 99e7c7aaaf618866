#include "app/main_window/main_window.h"
#include "common/frame/open_by_number.h"
#include "common/login/rights.h"
#include "tests/app/main_window/stand_in_windows.h"
#include "tests/app/main_window/ui_fixture.h"
#include "tests/support/test_documents.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {

// The main window with a document window and the receipts dialog registered, as their
// subsystems register them, and two purchase returns of the head office.
class DocumentWindowsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The scratch lines of the stand-in; the account set has the return tables.
        createTestDocumentTables(*local, QStringLiteral("进货退货主表"),
                                 QStringLiteral("进货退货明细"));
        db->exec(QStringLiteral("insert into 进货退货主表(单号,shopid) values (:a,1),(:b,1)"),
                 {{"a", first}, {"b", second}});
        windows.add<Tinprobackfrm>([](const WindowContext &c) { return new Tinprobackfrm(c); });
        windows.add<Tkfskfrm>([](const WindowContext &c) { return new Tkfskfrm(c.session); });
        Tkfskfrm::shown.clear();
        window = std::make_unique<MainWindow>(MainWindowServices{
            session, *dm, messages, *report, Installation(dir.path()), ProgramSettings(), windows});
        window->show();
    }
    void open(const QString &number)
    {
        OpenBillByNumber(*dm, messages, window->documents(), session.EditionName, number);
    }
    QList<Tinprobackfrm *> returnWindows() const
    {
        QList<Tinprobackfrm *> found;
        for (QMdiSubWindow *child : window->workArea()->subWindowList())
            if (auto *returns = qobject_cast<Tinprobackfrm *>(child->widget()))
                found << returns;
        return found;
    }

    const QString first = QStringLiteral("L01202403051001");
    const QString second = QStringLiteral("L01202403051002");
    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<MainWindow> window;
};

// A number opens its window as the menu does (its right, one window per class) with exactly
// that document, and never while the window is entering or changing one.
TEST_P(DocumentWindowsTest, ANumberOpensItsWindowAsTheMenuDoes)
{
    open(first);
    EXPECT_TRUE(returnWindows().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("需增加权限")));

    grant(clerk, {26, 27});
    messages.shown.clear();
    open(first);
    ASSERT_EQ(returnWindows().size(), 1);
    DocumentFrame &frame = returnWindows()[0]->frame();
    ASSERT_EQ(frame.header().recordCount(), 1);
    EXPECT_EQ(frame.number(), first);
    EXPECT_EQ(window->documents().editState(QStringLiteral("Tinprobackfrm")), EditState::Browse);

    ASSERT_TRUE(frame.New());
    EXPECT_EQ(window->documents().editState(QStringLiteral("Tinprobackfrm")), EditState::New);
    open(second);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("业务正在进行中,请先保存单据!")});
    EXPECT_EQ(frame.editState(), EditState::New);
    EXPECT_EQ(frame.header().state(), Dataset::State::Insert);

    frame.Cancel();
    open(second);
    EXPECT_EQ(returnWindows().size(), 1);
    ASSERT_EQ(frame.header().recordCount(), 1);
    EXPECT_EQ(frame.number(), second);
    EXPECT_EQ(messages.shown.size(), 1);
}

// Receipts and payments open in the receipts dialog, shown modally with its mode and number.
TEST_P(DocumentWindowsTest, ReceiptsAndPaymentsOpenInTheReceiptsDialog)
{
    open(QStringLiteral("S01202403051001"));
    EXPECT_TRUE(Tkfskfrm::shown.isEmpty());
    grant(clerk, {57});
    open(QStringLiteral("S01202403051001"));
    open(QStringLiteral("F01202403051001"));
    EXPECT_EQ(Tkfskfrm::shown, (QStringList{QStringLiteral("4 S01202403051001"),
                                            QStringLiteral("5 F01202403051001")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentWindowsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentWindowsTest);

} // namespace
