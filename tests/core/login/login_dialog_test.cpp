/*
 * Drives one login from an empty directory to a filled session, with real objects instead of mocks
 * for start-up, data module, logic and dialog. They are built in the order they depend on each
 * other, and the dialog comes last. A click on the button then has to show in the dialog's result,
 * the session, the window title and the loggedIn signal.
 */
#include "core/app/standalone_installation.h"
#include "core/app/startup.h"
#include "core/login/login_dialog.h"
#include "tests/support/recorded_messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new stand-alone installation: operator 1000 logs in through the real dialog with the
// password box left empty, as the dialog's own label tells.
TEST(LoginDialog, SystemOperatorLogsInWithAnEmptyPasswordOnANewInstallation)
{
    QTemporaryDir dir;
    const Installation installation(dir.path());
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    Session session;
    RecordedMessages messages;
    StartUp startUp(installation, session, messages);
    // Has to succeed before the data module is built, which takes both of its connections from
    // startUp.
    ASSERT_TRUE(startUp.run()) << messages.shown.join(u'\n').toStdString();
    DataModule dm(session, startUp.businessConnection(), startUp.localConnection());
    LoginEnvironment env = LoginEnvironment::system();
    // A fixed id keeps the test independent of the host it runs on.
    env.machineId = [] { return QStringLiteral("test-machine"); };
    LoginLogic logic(installation, session, dm, messages, LoginSettings::read(installation), env);

    TLoginFrm dialog(logic);
    QString caption, status;
    QObject::connect(&dialog, &TLoginFrm::loggedIn, [&](const QString &c, const QString &s) {
        caption = c;
        status = s;
    });
    ASSERT_TRUE(dialog.prepare());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("操作员登陆系统"));
    EXPECT_FALSE(dialog.Button2->isEnabled());
    dialog.e_username->setCurrentText(QStringLiteral("系统管理员"));
    // Choosing the operator alone enables the button; the empty password does not hold it back.
    EXPECT_TRUE(dialog.Button2->isEnabled());
    EXPECT_TRUE(dialog.e_password->text().isEmpty());
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);

    // mouseClick delivers its events directly, so the login is finished here without an event
    // loop.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(session.CurrentOperatorId, 1000);
    EXPECT_EQ(session.OperatorName, QStringLiteral("系统管理员"));
    EXPECT_EQ(session.MachineNo, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("更换操作员"));
    EXPECT_EQ(caption,
              QStringLiteral("【企业总部】") + session.EditionName + QStringLiteral("单机-"));
    EXPECT_EQ(status, QStringLiteral("     登陆用户: 系统管理员"));
}

} // namespace
