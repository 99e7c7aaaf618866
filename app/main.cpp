// QOLN: the business program.
#include "app/main_window/main_window.h"
#include "app/program_windows.h"
#include "common/login/login_dialog.h"
#include "common/report/report.h"
#include "common/report/report_files.h"
#include "common/routines/data_module.h"
#include "common/routines/installation.h"
#include "common/routines/program_start.h"
#include "common/routines/single_instance.h"
#include "common/routines/startup.h"
#include "common/ui/guarded_application.h"
#include "common/ui/qt_messages.h"
#include "common/ui/window_registry.h"
#include "finance/settlement/quick_settlement_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    PrepareProgram(QStringLiteral("QOLN"));
    // Qt would abort with a core dump; a user who started the program without a display gets
    // one line instead.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!HasGraphicalSession(arguments, QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "%s\n", NoGraphicalSessionText);
        return 1;
    }

    SingleInstance instance;
    if (instance.acquire() == SingleInstance::Result::HeldElsewhere)
        return 0; // another copy runs on this computer: leave without a word

    GuardedApplication app(argc, argv);
    // Qt's own buttons and dialogs (确定, 取消, 是, 否, the print and file dialogs) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    const Installation installation = Installation::current();
    Session session;
    QtMessages messages;
    StartUp startUp(installation, session, messages);
    if (!startUp.run())
        return 1;

    // Default templates and stamps for whatever this installation lacks; never overwrites.
    InstallDefaultReportFiles(installation.pritFiles());

    DataModule dm(session, startUp.businessConnection(), startUp.localConnection());
    Report report(messages); // Report1
    // The settle stamps of every document with a settle mode end here.
    PayDialogSettlement quickSettlement(session, dm, messages);
    dm.setQuickSettlement(&quickSettlement);
    // The window classes the commands open; each subsystem registers its own here.
    WindowRegistry windows;
    RegisterProgramWindows(windows);

    LoginLogic login(installation, session, dm, messages, LoginSettings::read(installation),
                     LoginEnvironment::system());
    TLoginFrm *loginDialog = nullptr;
    MainWindow window({session, dm, messages, report, installation,
                       ProgramSettings::read(installation), windows, [&loginDialog] {
                           // A login path that cannot go on ends the program.
                           if (loginDialog->run() == TLoginFrm::Outcome::Terminate)
                               QCoreApplication::exit(1);
                       }});
    messages.setParent(&window);
    window.applyEdition(session.SettingsEditionCode);

    TLoginFrm dialog(login, &window);
    loginDialog = &dialog;
    login.setCloseEarlierWindows([&window, &dialog] { return window.closeWindows(&dialog); });
    QObject::connect(&dialog, &TLoginFrm::loggedIn, &window, &MainWindow::showLogin);
    // Closing the dialog before anybody has logged in ends the program.
    switch (dialog.run()) {
    case TLoginFrm::Outcome::LoggedIn:
        break;
    case TLoginFrm::Outcome::Cancelled:
        return 0;
    case TLoginFrm::Outcome::Terminate:
        return 1;
    }

    // Filling the screen also where no window manager maximises it.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    window.startClock();
    return app.exec();
}
