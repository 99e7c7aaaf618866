#include "admin/admin_windows.h"
#include "admin/operator_rights_window.h"
#include "app/main_window/main_window.h"
#include "common/login/login_dialog.h"
#include "common/report/report.h"
#include "tests/app/main_window/stand_in_windows.h"
#include "tests/common/login/login_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The main window and its login dialog wired as the program wires them, after operator 1000
// logged in, with his rights window, a register and the company window (a window of its own)
// open.
class OperatorChangeTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        f = std::make_unique<LoginFixture>(GetParam());
        ASSERT_EQ(f->logic().show(), LoginLogic::Prepared::Ready);
        ASSERT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QString()),
                  LoginLogic::Result::LoggedIn);
        RegisterAdminWindows(windows);
        windows.add<TCusfrm>([](const WindowContext &) { return new TCusfrm; });
        report = std::make_unique<Report>(f->messages);
        window = std::make_unique<MainWindow>(
            MainWindowServices{f->session, *f->dm, f->messages, *report, *f->installation,
                               ProgramSettings(), windows, [this] { dialog->run(); }});
        dialog = std::make_unique<TLoginFrm>(f->logic(), window.get());
        f->logic().setCloseEarlierWindows([this] { return window->closeWindows(dialog.get()); });
        window->show();
        for (const char *command : {"k1_4", "k2_5", "k1_11"})
            window->commands().run(QString::fromLatin1(command));
        ASSERT_EQ(openWindows().size(), 3);
    }
    // The visible windows of the work area and of their own, by class.
    QStringList openWindows() const
    {
        QStringList open;
        for (QMdiSubWindow *child : window->workArea()->subWindowList()) {
            if (child->isVisible())
                open << QString::fromLatin1(child->widget()->metaObject()->className());
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != window.get() && top != dialog.get())
                open << QString::fromLatin1(top->metaObject()->className());
        }
        open.sort();
        return open;
    }
    template <class Window> Window *openWindow() const
    {
        for (QMdiSubWindow *child : window->workArea()->subWindowList()) {
            if (auto *found = qobject_cast<Window *>(child->widget()))
                return found;
        }
        return nullptr;
    }
    // 更换操作员, typed into the dialog as soon as it shows; `name` empty presses 取消, and so
    // does a dialog that stays open after 确定.
    void changeOperatorTo(const QString &name, const QString &password)
    {
        stayedOpen = false;
        QTimer::singleShot(0, dialog.get(), [this, name, password] {
            if (!name.isEmpty()) {
                dialog->e_username->setCurrentText(name);
                dialog->e_password->setText(password);
                dialog->Button2->click();
                stayedOpen = dialog->isVisible();
            }
            if (dialog->isVisible())
                dialog->XPButton2->click();
        });
        window->commands().run(QStringLiteral("k1_2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<LoginFixture> f;
    WindowRegistry windows;
    std::unique_ptr<Report> report;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TLoginFrm> dialog;
    bool stayedOpen = false;
};

// The cashier who takes over finds none of operator 1000's windows: not the rights window,
// whose buttons would act on what he may not open himself, nor any other.
TEST_P(OperatorChangeTest, TheNextOperatorFindsNoneOfTheEarlierOperatorsWindows)
{
    EXPECT_EQ(openWindows(), (QStringList{QStringLiteral("TCusfrm"), QStringLiteral("TMainfilefrm"),
                                          QStringLiteral("Tuserqxfrm")}));
    changeOperatorTo(QStringLiteral("clerk"), QStringLiteral("pw"));
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(f->session.OperatorName, QStringLiteral("clerk"));
    EXPECT_TRUE(openWindows().isEmpty()) << openWindows().join(u' ').toStdString();
    EXPECT_FALSE(dialog->isVisible());
}

// A window being edited refuses to close and says why: the change of operator does not take
// place, and the earlier operator stays logged in with that window.
TEST_P(OperatorChangeTest, AWindowBeingEditedKeepsTheEarlierOperatorAndItself)
{
    auto *rights = openWindow<Tuserqxfrm>();
    ASSERT_TRUE(rights);
    rights->findChild<QToolButton *>(QStringLiteral("b3"))->click(); // 修改
    ASSERT_TRUE(rights->logic().isModifying());
    changeOperatorTo(QStringLiteral("clerk"), QStringLiteral("pw"));
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(f->session.CurrentOperatorId, 1000);
    EXPECT_EQ(f->session.OperatorName, QStringLiteral("系统管理员"));
    EXPECT_EQ(f->messages.shown,
              QStringList{QStringLiteral("业务正在进行,请先保存或取消-操作员管理!")});
    EXPECT_EQ(openWindows(), QStringList{QStringLiteral("Tuserqxfrm")});
    EXPECT_EQ(openWindow<Tuserqxfrm>(), rights);
    EXPECT_TRUE(rights->logic().isModifying());
}

// 取消, or a wrong password followed by 取消, closes nothing and keeps the operator.
TEST_P(OperatorChangeTest, ACancelledLoginClosesNothing)
{
    const QStringList before = openWindows();
    for (const QString &password : {QString(), QStringLiteral("wrong")}) {
        SCOPED_TRACE(password.toStdString());
        changeOperatorTo(password.isNull() ? QString() : QStringLiteral("clerk"), password);
        EXPECT_EQ(stayedOpen, !password.isNull());
        EXPECT_EQ(f->session.CurrentOperatorId, 1000);
        EXPECT_EQ(openWindows(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorChangeTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OperatorChangeTest);

} // namespace
