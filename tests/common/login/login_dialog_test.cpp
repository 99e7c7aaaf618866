#include "common/login/login_dialog.h"
#include "tests/common/login/new_installation_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The login dialog of a new stand-alone installation, before anybody has logged in.
class LoginDialogTest : public NewInstallationTest {
protected:
    void SetUp() override
    {
        NewInstallationTest::SetUp();
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<TLoginFrm>(*logic);
    }

    std::unique_ptr<TLoginFrm> dialog;
};

// Operator 1000 logs in through the real dialog with the password box left empty, as the
// dialog's own label tells.
TEST_F(LoginDialogTest, SystemOperatorLogsInWithAnEmptyPasswordOnANewInstallation)
{
    QString caption, status;
    QObject::connect(dialog.get(), &TLoginFrm::loggedIn, [&](const QString &c, const QString &s) {
        caption = c;
        status = s;
    });
    ASSERT_TRUE(dialog->prepare());
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("操作员登陆系统"));
    EXPECT_FALSE(dialog->Button2->isEnabled());
    dialog->e_username->setCurrentText(QStringLiteral("系统管理员"));
    EXPECT_TRUE(dialog->Button2->isEnabled());
    EXPECT_TRUE(dialog->e_password->text().isEmpty());
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(session.CurrentOperatorId, 1000);
    EXPECT_EQ(session.OperatorName, QStringLiteral("系统管理员"));
    EXPECT_EQ(session.MachineNo, 1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("更换操作员"));
    EXPECT_EQ(caption,
              QStringLiteral("【企业总部】") + session.EditionName + QStringLiteral("单机-"));
    EXPECT_EQ(status, QStringLiteral("     登陆用户: 系统管理员"));
}

// Tab follows the order a login is typed in: pass code, operator, password, OK, Cancel.
TEST_F(LoginDialogTest, TabMovesThroughTheBoxesInTheOrderALoginIsTyped)
{
    ASSERT_TRUE(dialog->prepare());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->e_username->setCurrentText(QStringLiteral("系统管理员")); // enables OK
    dialog->e_dm->setFocus();

    const QList<QWidget *> expected = {dialog->e_username, dialog->e_password, dialog->Button2,
                                       dialog->XPButton2,  dialog->g4,         dialog->e_dm};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// Enter in the pass-code box checks the code and goes on to the password; Enter on the focused
// OK button logs in.
TEST_F(LoginDialogTest, EnterChecksThePassCodeAndPressesTheFocusedButton)
{
    ASSERT_TRUE(dialog->prepare());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->e_dm->setFocus();
    QTest::keyClicks(dialog->e_dm, QStringLiteral("1000"));
    QTest::keyClick(dialog->e_dm, Qt::Key_Return);
    EXPECT_EQ(dialog->e_username->currentText(), QStringLiteral("系统管理员"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->e_password);
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog->Button2);
    QTest::keyClick(dialog->Button2, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(session.CurrentOperatorId, 1000);
}

} // namespace
