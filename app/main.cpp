// QOLN: the business program.
#include "app/program_windows.h"
#include "core/app/data_module.h"
#include "core/app/installation.h"
#include "core/app/program_start.h"
#include "core/app/single_instance.h"
#include "core/app/startup.h"
#include "core/login/login_dialog.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/ui/guarded_application.h"
#include "core/ui/main_window.h"
#include "core/ui/qt_messages.h"
#include "core/ui/window_registry.h"
#include "finance/quick_settlement_window.h"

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
