/*
 * Manages the account sets listed in the catalog table SJKNAME: adding, renaming, deleting,
 * backing up, restoring and attaching them. Show comes first, as it reads the settings and obtains
 * the server object that the other operations use. OpenList then opens the catalog and fills the
 * rows; apart from Attach, the operations on sets go through listGuard and stop when no list is
 * open. They work on the current row or the entered name, and report through the messages and
 * dialogs given to the constructor. Attaching the system databases closes the list again.
 */
#include "tools/tessel/account_set_platform.h"

#include "common/routines/account_set_backup.h"
#include "common/routines/connection_rules.h"
#include "common/routines/local_settings.h"
#include "common/routines/standalone_installation.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "tools/common/tool_settings.h"

#include <QSysInfo>

namespace {

const QString &InfoCaption = ToolInfoCaption;
// Rows with this code stay in the catalog but are never listed.
const QString HiddenCode = QStringLiteral("网上提交");
const QString CheckPlatform = QStringLiteral("请检查SQL数据库平台是否正确安装。");

QString reasonOf(const std::exception &error)
{
    return OperatorText(error);
}

// A long step's progress display ends with the step, however it ends.
class ProgressShown {
public:
    explicit ProgressShown(PlatformDialogs &dialogs)
        : m_dialogs(dialogs)
    {
    }
    // When a step throws, this runs before the handler's body, so the progress display has ended
    // by the time the failure box appears.
    ~ProgressShown() { m_dialogs.progressEnded(); }
    // A copy would end the same progress display a second time.
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    PlatformDialogs &m_dialogs;
};

} // namespace

PlatformEnvironment PlatformEnvironment::system()
{
    PlatformEnvironment env;
    // The computer name, the clock and the server are reached through replaceable functions, so
    // the rules below can run with other ones.
    env.computerName = [] { return QSysInfo::machineHostName(); };
    env.now = [] { return QDateTime::currentDateTime(); };
    env.server = AccountSetServerFor;
    return env;
}

AccountSetPlatform::AccountSetPlatform(Installation installation, Messages &messages,
                                       PlatformDialogs &dialogs, PlatformEnvironment environment)
    : m_installation(std::move(installation))
    , m_messages(messages)
    , m_dialogs(dialogs)
    , m_env(std::move(environment))
{
}

AccountSetPlatform::~AccountSetPlatform() = default;

bool AccountSetPlatform::Show()
{
    // The computer's own name is the starting value; for a type other than 单机 the host in web1
    // replaces it below.
    m_serverName = m_env.computerName();
    // The settings file is needed only while loading, so its pointer stays local, unlike the
    // catalog's.
    const DatabasePtr local = OpenToolSettings(m_installation, m_messages);
    if (!local)
        return false;
    try {
        m_settings = LocalSettingsFile::read(*local);
        m_title = ResellerName(*local) + QStringLiteral("软件数据库操作管理平台");
    } catch (const std::exception &error) {
        m_messages.Inform(reasonOf(error), InfoCaption);
        return false;
    }
    if (m_settings.type != StandAlone)
        m_serverName = m_settings.web1;
    m_server = m_env.server(m_installation, m_settings);
    return true;
}

QString AccountSetPlatform::deploymentText() const
{
    if (m_settings.type == StandAlone)
        return QStringLiteral("本软件版本是单机版");
    if (m_settings.type == Lan)
        return QStringLiteral("本软件版本是局域网");
    if (m_settings.type == Internet)
        return QStringLiteral("本软件版本是互联网版");
    return QStringLiteral("本软件是单机版");
}

QString AccountSetPlatform::placeText() const
{
    // Both values go into a single arg call, so a percent sign with a digit in the computer name
    // is not taken for the folder's place.
    if (m_settings.type == StandAlone)
        return QStringLiteral("账套数据库在本机（%1）的文件夹 %2")
            .arg(m_serverName, m_installation.dataFolder());
    return QStringLiteral("账套数据库在服务器 %1").arg(m_serverName);
}

void AccountSetPlatform::OpenList()
{
    // An internet installation's account sets are on the remote host: nothing to list here.
    if (m_settings.type == Internet)
        return;
    try {
        m_catalog = m_server->openCatalog();
        reload();
    } catch (const std::exception &error) {
        // A failure returns the object to the closed state as a whole. Rows left over from an
        // earlier list would otherwise still be offered without a catalog behind them.
        m_catalog.reset();
        m_listOpen = false;
        m_rows.clear();
        m_current = -1;
        showFailure(QStringLiteral("打开账套失败~!"), error);
    }
}

// Reads the list anew and picks the current row: the one with the given code, else the first, else
// -1 for an empty list. With the codes A, B and C, asking for C gives 2, and asking for an unknown
// code gives 0. The entered name and code are not touched here; SelectRow copies those from a row.
void AccountSetPlatform::reload(const QString &codeToSelect)
{
    // In SQL, a comparison with NULL is not true, so a row without a code is left out along with
    // the hidden ones.
    QSqlQuery query = m_catalog->exec(
        QStringLiteral(
            "select 编号,账套名称,建账日期,账套代码 from SJKNAME where 账套代码<>:hidden "
            "order by 编号"),
        {{"hidden", HiddenCode}});
    // The rows are gathered aside and take the old list's place only once the query has been read
    // to its end. If reading fails halfway, the previous list and selection are still whole.
    std::vector<CatalogRow> rows;
    while (m_catalog->next(query))
        rows.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                        query.value(2).toDate(), query.value(3).toString()});
    m_rows = std::move(rows);
    m_listOpen = true;
    m_current = m_rows.empty() ? -1 : 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!codeToSelect.isEmpty() && m_rows[i].code == codeToSelect)
            m_current = int(i);
}

void AccountSetPlatform::SelectRow(int row)
{
    // An index outside the list, such as the -1 of a view without a selection, leaves the current
    // row and the entered texts as they are.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_current = row;
    m_name = current().name;
    m_code = current().code;
}

// Passing this guard also means that current() is valid: a filled list starts at row 0, and
// SelectRow accepts only indexes inside it. Callers must therefore ask it before they touch the
// current row.
bool AccountSetPlatform::listGuard()
{
    if (m_listOpen && !m_rows.empty())
        return true;
    m_messages.Inform(QStringLiteral("请先打开账套~!"), InfoCaption);
    m_focus = Focus::OpenButton;
    return false;
}

void AccountSetPlatform::showFailure(const QString &what, const std::exception &error)
{
    m_messages.Inform(what + u'\n' + reasonOf(error), InfoCaption);
}

BackupProgress AccountSetPlatform::progress()
{
    // The callback holds this object, so it may be used only while the platform lives. What the
    // dialog answers goes back to the running step.
    return [this](const QString &step, int percent) { return m_dialogs.progress(step, percent); };
}

void AccountSetPlatform::NewSet()
{
    if (!listGuard())
        return;
    // Spaces around a name are no part of it, and a name of spaces is none.
    const QString name = m_name.trimmed();
    try {
        // The existing name is looked for first, so an empty name that a row already has is
        // answered as existing.
        const bool exists =
            m_catalog
                ->scalar(QStringLiteral("select count(*) from SJKNAME where 账套名称=:a"),
                         {{"a", SqlText(name)}})
                .toInt() > 0;
        if (exists) {
            m_messages.Inform(QStringLiteral("账套名称已存在,请重新输入!"), PlatformTitle);
            m_focus = Focus::NameBox;
            return;
        }
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("新增账套失败~!"), error);
        return;
    }
    if (name.isEmpty()) {
        m_messages.Inform(QStringLiteral("账套名称不能为空,请重新输入!"), PlatformTitle);
        m_focus = Focus::NameBox;
        return;
    }
    // AskYesNoIsNo is true for a no, so this leaves without changing anything.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否新增账套-") + name + u'?'))
        return;
    // Declared outside the try block because the reload further down selects the new set by it.
    QString code;
    try {
        code = AddAccountSet(*m_catalog, *m_server, name, m_env.now().date());
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("新增账套失败~!"), error);
        return;
    }
    m_messages.Inform(QStringLiteral("新套账增设成功"), PlatformTitle);
    // The set already exists at this point. Reloading has its own handler, so a list that cannot
    // be read is told as such and not as a failed addition.
    try {
        reload(code);
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("打开账套失败~!"), error);
    }
}

void AccountSetPlatform::RenameSet()
{
    if (!listGuard())
        return;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        m_messages.Inform(QStringLiteral("账套名称不能为空,请重新输入!"), PlatformTitle);
        m_focus = Focus::NameBox;
        return;
    }
    // The question shows the stored name, while the new one comes from the name box.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否修改账套-") + current().name + u'?'))
        return;
    // This must be a copy. reload replaces the rows while it still compares against the code
    // passed to it, and a reference into the old list would then dangle.
    const CatalogRow row = current();
    try {
        Transaction transaction(*m_catalog);
        // The row is found by its number, as the name is the very value being changed.
        m_catalog->exec(QStringLiteral("update SJKNAME set 账套名称=:a where 编号=:b"),
                        {{"a", SqlText(name)}, {"b", row.id}});
        // Committed before the reload, so the list is read from stored data.
        transaction.commit();
        reload(row.code);
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("修改账套失败~!"), error);
    }
}

void AccountSetPlatform::DeleteSet()
{
    if (!listGuard())
        return;
    const CatalogRow row = current();
    // The protected sets are turned away before the question, so the operator is not asked to
    // confirm something that cannot be done.
    if (row.code == MainAccountSetCode) {
        m_messages.Inform(QStringLiteral("系统必需账套，不能删除!"), PlatformTitle);
        return;
    }
    // These two rows are protected by their number, whatever code they carry.
    if (row.id == 1 || row.id == 2) {
        m_messages.Inform(QStringLiteral("系统数据，不能删除!"), PlatformTitle);
        return;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否删除账套-") + row.name +
                                QStringLiteral("? 请在执行删除前先备份，以免数据永久掉失!")))
        return;
    try {
        DeleteAccountSet(*m_catalog, *m_server, row.code);
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("删除账套失败~!"), error);
        return;
    }
    m_messages.Inform(QStringLiteral("删除数据库成功"), PlatformTitle);
    try {
        // The deleted code cannot be selected again, so the first remaining row becomes current.
        reload();
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("打开账套失败~!"), error);
    }
}

void AccountSetPlatform::BackUp()
{
    if (!listGuard())
        return;
    const CatalogRow row = current();
    const QString file =
        m_dialogs.chooseBackupFile(ProposedBackupName(row.name, m_env.now().date()));
    // No file chosen means the operator gave up, which needs no message.
    if (file.isEmpty())
        return;
    try {
        // Its scope is the try block, so the display also ends before the success message.
        ProgressShown shown(m_dialogs);
        WriteAccountSetBackup(*m_server, m_installation, row.code, file, progress());
    } catch (const OperationCancelled &) {
        // The operator cancelled the backup and knows it, so neither success nor failure is told.
        return;
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("账套备份失败~!"), error);
        return;
    }
    m_messages.Inform(QStringLiteral("账套备份成功~!"), InfoCaption);
}

void AccountSetPlatform::Restore()
{
    if (!listGuard())
        return;
    const CatalogRow row = current();
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否还原-") + row.name +
                                QStringLiteral(" 的账套数据")))
        return;
    const QString file = m_dialogs.chooseRestoreFile();
    if (file.isEmpty())
        return;
    // Lives outside the try block because the closing message names the copy.
    QString safetyCopy;
    try {
        ProgressShown shown(m_dialogs);
        safetyCopy = RestoreAccountSet(*m_server, row.code, file, m_installation.backupFolder(),
                                       m_env.now(), progress());
    } catch (const OperationCancelled &) {
        return;
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("数据库恢复失败~!"), error);
        return;
    }
    QString text = QStringLiteral("数据库恢复成功~!");
    // An empty path means there is no earlier state to point to, and the second line is left out.
    if (!safetyCopy.isEmpty())
        text += QStringLiteral("\n还原前的账套已备份到 %1").arg(safetyCopy);
    m_messages.Inform(text, InfoCaption);
}

void AccountSetPlatform::Attach()
{
    // A fresh installation cannot list its catalog yet: with fewer than two listed sets the
    // system databases are attached.
    if (m_listOpen && m_rows.size() > 1)
        attachAccountSet(current());
    else
        attachSystemDatabases();
}

// Makes sure that the database of a listed set is there. An existing one is only checked for
// account set data; a missing one is an error with SQLite, where the message names the expected
// file, and on a server it is restored from a backup. A cancelled choice or restore ends silently.
void AccountSetPlatform::attachAccountSet(const CatalogRow &row)
{
    const QString failed = QStringLiteral("数据库附加失败~!") + CheckPlatform;
    try {
        if (m_server->hasDatabase(row.code)) {
            // The database is opened for this check alone; the pointer is released once the
            // condition has been evaluated.
            if (!IsAccountSet(*m_server->openDatabase(row.code)))
                throw AccountSetError(
                    QStringLiteral("账套“%1”的数据库中没有账套数据。").arg(row.code));
        } else if (m_server->engine() == Engine::SQLite) {
            throw AccountSetError(QStringLiteral("找不到账套“%1”的数据库文件 %2。")
                                      .arg(row.code, m_installation.accountSetFile(row.code)));
        } else {
            // A server has no files to attach: the set comes from a backup the operator picks.
            const QString file = m_dialogs.chooseRestoreFile();
            if (file.isEmpty())
                return;
            // Ends with this branch, so the display is gone before the success message that both
            // successful ways share.
            ProgressShown shown(m_dialogs);
            RestoreAccountSet(*m_server, row.code, file, m_installation.backupFolder(), m_env.now(),
                              progress());
        }
    } catch (const OperationCancelled &) {
        return;
    } catch (const std::exception &error) {
        showFailure(failed, error);
        return;
    }
    m_messages.Inform(QStringLiteral("数据库附加成功~!"), InfoCaption);
}

// Prepares the catalog and then the main account set. The two parts have separate handlers, so a
// failure in the first is told and the second is still tried.
void AccountSetPlatform::attachSystemDatabases()
{
    // Shared by both parts. It stays null if the catalog could not be made, and is set even if
    // only the date update after it failed.
    DatabasePtr catalog;
    try {
        catalog = EnsureCatalog(*m_server);
        m_messages.Inform(QStringLiteral("文档数据库附加成功~!"), InfoCaption);
        Transaction transaction(*catalog);
        // Row 1 gets today's date at each run, not only when the catalog is new.
        catalog->exec(QStringLiteral("update SJKNAME set 建账日期=:a where 编号=1"),
                      {{"a", m_env.now().date()}});
        transaction.commit();
    } catch (const std::exception &error) {
        showFailure(QStringLiteral("文档数据库附加失败~!") + CheckPlatform, error);
    }

    // The main set: checked where it exists, else made new.
    bool exists = false;
    try {
        // The flag is declared before the try block because the handler chooses its text by it. If
        // this very query throws, it is still false and the general failure text is used.
        exists = m_server->hasDatabase(MainAccountSetCode);
        if (exists) {
            // An existing main database is never overwritten: without account set data it is
            // reported, and nothing is created in its place.
            if (!IsAccountSet(*m_server->openDatabase(MainAccountSetCode)))
                throw AccountSetError(QStringLiteral("数据库中没有账套数据。"));
            m_messages.Inform(QStringLiteral("重新附加正式帐数据库成功~!"), InfoCaption);
        } else {
            // Null only when the first part failed, so this is a second attempt. If it throws as
            // well, the main set is not created and the handler below tells why.
            if (!catalog)
                catalog = EnsureCatalog(*m_server);
            CreateAccountSet(*catalog, *m_server,
                             {MainAccountSetCode, MainAccountSetName, {}, {}, m_env.now().date()});
            m_messages.Inform(QStringLiteral("新套主账数据库成功"), PlatformTitle);
        }
    } catch (const std::exception &error) {
        showFailure((exists ? QStringLiteral("重新附加正式帐数据库失败~!")
                            : QStringLiteral("主要数据库附加失败~!")) +
                        CheckPlatform,
                    error);
    }
    // The list is opened again by 打开账套.
    m_catalog.reset();
    // Closing the list makes listGuard ask for it to be opened, so no operation works on rows read
    // before the databases were attached.
    m_listOpen = false;
    m_rows.clear();
    m_current = -1;
}
