/*
 * Turns a command name into its effect: a window opened or brought forward, or one of the main
 * window's own actions. The command table supplies the rights, modes and window classes; the
 * session carries modes and choices to the windows; the host does the work on screen. Window
 * commands go through openWindow, which sets modes and checks rights itself, while the other
 * commands are checked in run. A refused right ends a command before its window or action is
 * reached.
 */
#include "app/main_window/command_dispatch.h"

#include "admin/account_set_clearing.h"
#include "common/login/rights.h"
#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "common/routines/local_settings.h"
#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/owner_only.h"
#include "common/ui/form_helpers.h"
#include "core/data/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSqlQuery>

CommandDispatch::CommandDispatch(Session &session, DataModule &dm, Messages &messages,
                                 CommandHost &host, CommandPlaces places)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_host(host)
    , m_places(std::move(places))
{
}

// Look-ups by class must go through here, since one command can stand for different windows: the
// factory edition's class wins only when the command names one and the session runs that edition.
QString CommandDispatch::windowClassOf(const Command &command) const
{
    if (!command.factoryEditionWindowClass.isEmpty() && m_session.EditionName == FactoryEditionName)
        return command.factoryEditionWindowClass;
    return command.windowClass;
}

bool CommandDispatch::isAvailable(const QString &name) const
{
    const Command *command = FindCommand(name);
    if (!command)
        return false;
    // Only commands that open a window depend on what has been registered with the host; the
    // others are available as soon as the table knows them.
    switch (command->action) {
    case CommandAction::OpenWindow:
    case CommandAction::StockAnomaly:
        return m_host.hasWindowClass(windowClassOf(*command));
    default:
        return true;
    }
}

void CommandDispatch::run(const CommandStep &step)
{
    // The mode is written before the command runs, so a window made by this step already finds it
    // in the session. A step without a mode leaves the previous value standing.
    if (step.formMode)
        m_session.FormMode = *step.formMode;
    run(step.command);
    const Command *command = FindCommand(step.command);
    // The Latin-1 bytes are a temporary that lives until this call ends, so the host must not keep
    // the pointer.
    if (command && !step.thenInvoke.isEmpty())
        m_host.invokeOnWindow(windowClassOf(*command), step.thenInvoke.toLatin1().constData());
}

void CommandDispatch::run(const QString &name)
{
    const Command *found = FindCommand(name);
    // An unknown name or a window class that is not registered is dropped without a message.
    if (!found || !isAvailable(name))
        return;
    const Command &command = *found;
    // Window commands leave here, before the common right check, because openWindow makes that
    // check itself after setting the early mode. Letting them fall through would check the rights
    // twice.
    switch (command.action) {
    case CommandAction::OpenWindow:
        openWindow(command);
        return;
    case CommandAction::StockAnomaly:
        openStockAnomaly(m_session.CurrentBranchId);
        return;
    default:
        break;
    }
    // The main window's own commands: the right check (if any), then the command itself.
    if (!mayRun(command))
        return;
    switch (command.action) {
    case CommandAction::OpenWindow:
    case CommandAction::StockAnomaly:
        return; // opened above
    case CommandAction::ChangeOperator:
        m_host.changeOperator();
        return;
    case CommandAction::Exit:
        m_host.closeProgram();
        return;
    case CommandAction::Backup:
        backUp();
        return;
    case CommandAction::RestoreAdvice:
        ShowRestoreAdvice(m_session, m_dm, m_messages);
        return;
    case CommandAction::BackgroundPicture:
        replaceBackground();
        return;
    case CommandAction::ClearAccountSet:
        clearAccountSet();
        return;
    case CommandAction::ContactPage:
        openContactPage();
        return;
    case CommandAction::HelpButton:
        helpButton();
        return;
    case CommandAction::CurrentHelp:
        openHelpPage(m_session.HelpPageName);
        return;
    case CommandAction::CustomerLabels:
        customerLabels();
        return;
    case CommandAction::Cascade:
    case CommandAction::TileHorizontally:
    case CommandAction::TileVertically:
    case CommandAction::MinimiseAll:
    case CommandAction::CloseAll:
        m_host.arrangeWindows(command.action);
        return;
    }
}

bool CommandDispatch::mayRun(const Command &command)
{
    // A command with a refusal text is open to the system operator alone, and its list of rights
    // is not consulted.
    if (!command.administratorRefusal.isEmpty()) {
        if (m_session.CurrentOperatorId == SystemOperatorId)
            return true;
        m_messages.ShowInfo(command.administratorRefusal);
        return false;
    }
    // Every listed right is needed and the first one missing ends the check. An empty list lets
    // everybody through.
    for (int right : command.rights) {
        if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, right))
            return false;
    }
    return true;
}

void CommandDispatch::setMode(const Command &command, ModeTiming timing)
{
    // Each command has at most one mode, with one timing, so of the two calls in openWindow at
    // most one writes to the session. The field is a pointer to a Session member; null means that
    // the command sets no mode.
    const CommandMode &mode = command.mode;
    if (!mode.field || mode.timing != timing)
        return;
    m_session.*mode.field = mode.value;
}

// Opens a window by class for callers that have no command name. The first matching OpenWindow
// command in the table decides rights, mode and help page, so table order matters when several
// share a class. False means no match, not available or refused.
bool CommandDispatch::openWindowClass(const QString &windowClass,
                                      const std::function<void()> &prepare)
{
    for (const Command &command : Commands()) {
        if (command.action == CommandAction::OpenWindow && windowClassOf(command) == windowClass)
            return isAvailable(command.name) && openWindow(command, prepare);
    }
    return false;
}

bool CommandDispatch::openStockAnomaly(int shopid)
{
    const Command *command = FindCommand(QStringLiteral("MenuItem11"));
    if (!command || !isAvailable(command->name))
        return false;
    // Set before the window is opened or told to list again, so that the branch is in the session
    // by then.
    m_session.AnomalyBranchId = shopid;
    if (!openWindow(*command, {}, "listBranch"))
        return false;
    // Runs only once the window is open or in front; a refused right returns above with no row
    // deleted. An error in the removal is shown, but the result stays true.
    removeStockAnomalies();
    return true;
}

// Returns false only when a right is refused. A window that is already open is brought forward and
// gets onFront, if given; prepare runs only for a new window, and the help page also changes only
// then.
bool CommandDispatch::openWindow(const Command &command, const std::function<void()> &prepare,
                                 const char *onFront)
{
    // This mode is written ahead of the right check, so it stays in the session even when the
    // check refuses. The After mode is written only when a new window is about to be made.
    setMode(command, ModeTiming::Before);
    if (!mayRun(command))
        return false;
    const QString windowClass = windowClassOf(command);
    if (m_host.bringToFront(windowClass)) {
        if (onFront)
            m_host.invokeOnWindow(windowClass, onFront);
        return true;
    }
    // The window is made in the mode its command names: some read it as they are made.
    setMode(command, ModeTiming::After);
    // The callback holds prepare by reference, so the host has to call it before openWindow
    // returns.
    m_host.openWindow(windowClass, command.kind, [&prepare] {
        if (prepare)
            prepare();
    });
    if (!command.helpPage.isEmpty())
        m_session.HelpPageName = command.helpPage;
    return true;
}

// The caller is not told about a failure: after the error is shown, the code following the call
// goes on. Whatever must not run after an error belongs inside the action.
void CommandDispatch::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

void CommandDispatch::removeStockAnomalies()
{
    guarded([this] {
        Database &db = *m_dm.Connection1();
        Transaction transaction(db);
        // The deletion and its log entry share one transaction, so commit comes after both.
        // Removing 3 rows logs "清除无仓库的库存记录3条"; removing none logs nothing.
        const int removed = db.exec(QStringLiteral("delete from 仓库库存 where 仓库编号 is null"))
                                .numRowsAffected();
        if (removed > 0)
            LogOperation(db, m_session, QStringLiteral("清除无仓库的库存记录%1条").arg(removed));
        transaction.commit();
    });
}

void CommandDispatch::replaceBackground()
{
    const QString chosen = m_host.choosePicture();
    if (chosen.isEmpty())
        return;
    QString error;
    if (!ReplaceBackgroundPicture(chosen, m_places.imagesFolder, &error)) {
        m_messages.ShowInfo(error);
        return;
    }
    // The same folder and name that ReplaceBackgroundPicture has just written to.
    m_host.showBackground(QDir(m_places.imagesFolder).filePath(BackgroundPictureName));
}

void CommandDispatch::clearAccountSet()
{
    const struct {
        const char *text;
        const char *caption;
    } questions[] = {
        {"确实要进行强行性删除数据库吗? 你的数据备份好了吗?", "警告!"},
        {"再次询问-确实要进行强行性删除所有数据吗?", "警告!"},
        {"最后一次-再次询问-确实要进行升级性删除数据库吗?", "严重警告!"},
    };
    // A No to any of the three questions leaves before anything is deleted.
    for (const auto &question : questions) {
        if (m_messages.Ask(QString::fromUtf8(question.text), QString::fromUtf8(question.caption)) ==
            Messages::Answer::No)
            return;
    }
    // Not done through guarded, because an error here must also skip the success message. The
    // reload further down is guarded on its own: if it fails, the clearing still stands.
    try {
        ClearAccountSet(*m_dm.Connection1(), m_session);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    m_messages.ShowInfo(QStringLiteral("删除所有数据成功，可重新导入数据!"));
    // The look-up lists still hold the rows that are gone.
    guarded([this] { m_dm.OpenAllLookups(); });
}

void CommandDispatch::backUp()
{
    BackUpAccountSet(m_session, m_dm, m_messages, Installation(m_places.programFolder),
                     m_host.backupScreen());
}

void CommandDispatch::openContactPage()
{
    QString address;
    // If the read fails, the error is shown and the address stays empty, which then goes through
    // the same check as an address read from the settings.
    guarded([&] { address = LocalSettingsFile::resellerSite(*m_dm.Connection2()).trimmed(); });
    const QUrl url(address);
    if (!IsWebAddress(url)) {
        m_messages.ShowInfo(
            QStringLiteral("没有设置联系我们的网址，或网址不是http/https网页地址。"));
        return;
    }
    m_host.openUrl(url);
}

void CommandDispatch::helpButton()
{
    // The button reads "刷新总部数据" on an internet client (ApplyEditionMenus).
    if (m_session.DeploymentType == Internet) {
        guarded([this] { m_dm.OpenAllLookups(); });
        return;
    }
    // The empty name opens the help site itself instead of one of its pages.
    openHelpPage(QString());
}

void CommandDispatch::openHelpPage(const QString &pageName)
{
    const QUrl url =
        pageName.isEmpty() ? QUrl(m_places.helpSite) : HelpPageUrl(m_places.helpSite, pageName);
    if (!IsWebAddress(url)) {
        MsgNoHelpSite(m_messages);
        return;
    }
    m_host.openUrl(url);
}

void CommandDispatch::customerLabels()
{
    const QString labels =
        QDir(m_places.programFolder).filePath(QStringLiteral("条码格式/客户标签.agx"));
    // Without the label file the command does nothing and shows no message. The file is a local
    // path, so it does not go through the web address check.
    if (QFileInfo(labels).isFile())
        m_host.openUrl(QUrl::fromLocalFile(labels));
}

// Copies the chosen picture into the images folder. The error pointer must not be null, since each
// failure writes its text through it; on success it is left untouched.
bool ReplaceBackgroundPicture(const QString &chosenFile, const QString &imagesFolder,
                              QString *error)
{
    QFile source(chosenFile);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("图像文件无法读取: ") + source.errorString();
        return false;
    }
    // The picture is decoded only to prove that it can be shown. The bytes stored are those of the
    // chosen file, not a re-encoded image.
    const QByteArray picture = source.readAll();
    if (QImage::fromData(picture).isNull()) {
        *error = QStringLiteral("所选文件不是可以显示的图像，背景没有更换。");
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the earlier background as it was.
    QSaveFile target(QDir(imagesFolder).filePath(BackgroundPictureName));
    // The order counts: the folder has to exist before the file can be opened in it, and a short
    // write must stop the chain before commit replaces the old picture.
    if (!MakeOwnerOnlyFolder(imagesFolder) || !target.open(QIODevice::WriteOnly) ||
        target.write(picture) != picture.size() || !target.commit()) {
        *error = QStringLiteral("背景图像无法保存: ") + target.errorString();
        return false;
    }
    // Set after commit, when the new file stands under its final name.
    QFile::setPermissions(target.fileName(), OwnerOnlyFile);
    return true;
}
