#include "common/ui/keyboard_rules.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "stock/stock_window_registry.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/answered_boxes.h"
#include "tests/support/window_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

// The stock windows in a main window as a clerk uses them, under the program's keyboard rules,
// their questions in real message boxes.
class StockWindowKeysTest : public WindowFitFixture<StockFixture> {
protected:
    void SetUp() override
    {
        WindowFitFixture::SetUp();
        RegisterStockWindows(windows);
        showMainWindow(session, *dm, boxes);
        QApplication::setActiveWindow(main.get());
    }
    void TearDown() override { main.reset(); }

    // A document of 螺丝 saved and approved through `frame`, whose header `header` fills.
    void saveApproved(DocumentFrame &frame, const std::function<void(Dataset &)> &header)
    {
        frame.Open();
        ASSERT_TRUE(frame.New());
        header(frame.header());
        addScrews(frame, "1");
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
        ASSERT_EQ(frame.AuditStamp(), DocumentGuards::Approval::Approved);
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    const std::unique_ptr<QObject> keyboardRules{InstallKeyboardRules(*qApp)};
    AnsweredBoxes boxes;
};

// The approval stamp of the document shown clicked and taken back (是, then the word that it
// was): the keyboard is in the window, in its first box that takes text, and Escape closes the
// window as always. A stamp is a picture that never takes the keyboard, which the platform may
// leave on no control of the window after the message boxes.
TEST_P(StockWindowKeysTest, AfterAnApprovalIsTakenBackTheKeyboardIsInTheWindow)
{
    StockTransferRules transfer(session, *dm, messages);
    saveApproved(transfer.frame(), [](Dataset &header) {
        header.setValue(QStringLiteral("调出仓"), 1);
        header.setValue(QStringLiteral("调入仓"), 2);
        header.setValue(QStringLiteral("经手人"), 21);
    });
    StockLossRules loss(session, *dm, messages);
    saveApproved(loss.frame(), [](Dataset &header) {
        header.setValue(QStringLiteral("损溢类型"), QStringLiteral("报损"));
        header.setValue(QStringLiteral("所属部门"), 5);
        header.setValue(QStringLiteral("经办员工"), 21);
    });
    const struct {
        const char *command, *windowClass;
    } windowsWithApproval[] = {{"MenuItem59", "TPurTrunfrm"}, {"MenuItem46", "TWarebmlyfrm"}};
    for (const auto &opened : windowsWithApproval) {
        SCOPED_TRACE(opened.windowClass);
        QMdiSubWindow *child = OpenMaximised(*main, opened.command, opened.windowClass);
        ASSERT_NE(child, nullptr) << boxes.shown.join(u'|').toStdString();
        const QPointer<QWidget> window = child->widget();
        settle();
        boxes.shown.clear();
        QTest::mouseClick(window->findChild<QLabel *>(QStringLiteral("auditMark")), Qt::LeftButton);
        settle();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("反审核成功")));
        // Browsing, the search box is the first box that takes text.
        QWidget *focused = QApplication::focusWidget();
        auto *search = window->findChild<QComboBox *>(QStringLiteral("E_found"));
        ASSERT_TRUE(focused && (focused == search || search->isAncestorOf(focused)))
            << "the keyboard is in " << (focused ? focused->metaObject()->className() : "nothing");
        QTest::keyClick(focused, Qt::Key_Escape);
        settle();
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "Escape left it open";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockWindowKeysTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
