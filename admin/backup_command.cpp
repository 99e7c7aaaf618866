#include "admin/backup_command.h"

#include "common/routines/account_set_backup.h"
#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"

namespace {

// The progress window goes away however the copy ends.
class ProgressShown {
public:
    explicit ProgressShown(BackupScreen &screen)
        : m_screen(screen)
    {
    }
    ~ProgressShown() { m_screen.progressEnded(); }
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    BackupScreen &m_screen;
};

} // namespace

bool BackUpAccountSet(const Session &session, DataModule &dm, Messages &messages,
                      const Installation &installation, BackupScreen &screen)
{
    if (session.DeploymentType == Internet) {
        messages.ShowInfo(QStringLiteral("互联网主机会每天自动备份,请客户放心使用~！!"));
        return false;
    }
    const QString file =
        screen.chooseBackupFile(ProposedBackupName(session.AccountSetName, session.CurrentDate));
    if (file.isEmpty())
        return false;
    Database &db = *dm.Connection1();
    try {
        ProgressShown shown(screen);
        BackUpCurrentAccountSet(
            installation, db.target(), session.AccountSetCode, file,
            [&screen](const QString &step, int percent) { return screen.progress(step, percent); });
    } catch (const OperationCancelled &) {
        return false;
    } catch (const std::exception &error) {
        messages.ShowInfo(QStringLiteral("数据库备份失败!\n") + OperatorText(error));
        return false;
    }
    try {
        Transaction transaction(db);
        LogOperation(db, session, QStringLiteral("管理软件系统备份"));
        transaction.commit();
    } catch (const std::exception &error) {
        // The file is complete; only the log row is missing.
        messages.ShowError(error);
    }
    messages.ShowInfo(QStringLiteral("数据库备份成功!"));
    return true;
}

// The platform program is Tessel, the account-set tool: its name, the title a user finds it
// by and its button, for a new user.
const QString RestoringToolText =
    QStringLiteral("\n数据库管理平台程序即账套管理工具 Tessel（窗口标题为“数据库操作平台”），"
                   "打开它，选择账套后按“还原数据库”。");

void ShowRestoreAdvice(const Session &session, DataModule &dm, Messages &messages)
{
    if (session.DeploymentType == StandAlone) {
        messages.ShowInfo(QStringLiteral("请运行数据库管理平台程序恢复你需要恢复的数据!") +
                          RestoringToolText);
    } else if (session.DeploymentType == Lan) {
        messages.ShowInfo(QStringLiteral("请到主机空间运行数据库管理平台程序恢复你需要恢复的数据,"
                                         "恢复时请退出所有软件的连接!") +
                          RestoringToolText);
    } else {
        // The support contact is the reseller's, kept with the reseller's details.
        QString contact;
        try {
            contact = dm.Connection2()
                          ->scalar(QStringLiteral("select 联系QQ from dlzl where 编号=2"))
                          .toString()
                          .trimmed();
        } catch (const std::exception &) {
            // Without the reseller's row the advice goes out without the number.
        }
        messages.ShowInfo(QStringLiteral("请联系Q57技术人员帮你恢复数据!联系QQ：") + contact);
    }
}
