/*
 * Runs a set-up tool from process start to the end of its event loop, and opens help pages.
 * RunTool prepares the program and checks for a display before it builds the application object,
 * then loads the translations before the factory makes a window, so that boxes shown while loading
 * are translated too.
 */
#include "tools/common/tool_start.h"

#include "common/routines/program_start.h"
#include "common/ui/form_helpers.h"
#include "common/ui/guarded_application.h"
#include "common/ui/qt_messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QTranslator>

int RunTool(int argc, char *argv[], const QString &name, const ToolWindowFactory &makeWindow)
{
    PrepareProgram(name);
    if (!RequireGraphicalSession(argc, argv))
        return 1;
    GuardedApplication app(argc, argv);
    // Qt's own buttons and dialogs (确定, 取消, 是, 否, the file dialogs) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QtMessages messages;
    const std::unique_ptr<QWidget> window = makeWindow(Installation::current(), messages);
    if (!window)
        return 1;
    // The factory needs the messages before a window exists, so their parent can only be set
    // afterwards.
    messages.setParent(window.get());
    window->show();
    return app.exec();
}

void OpenHelpPage(Messages &messages, const QString &address, const QString &setting)
{
    // An unusable address and a browser that does not start get the same message.
    const QUrl url = HelpPageUrl({}, address);
    if (url.isEmpty() || !QDesktopServices::openUrl(url))
        messages.Inform(
            QStringLiteral("没有设置帮助网页的网址：请在 PritFiles/qoln.ini 的 %1 中填写。")
                .arg(setting),
            QStringLiteral("提示信息"));
}
