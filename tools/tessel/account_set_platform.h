#pragma once

#include "common/routines/account_sets.h"
#include "common/routines/installation.h"
#include "common/routines/messages.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

// The program's title, also the caption of its plain message boxes.
inline const QString PlatformTitle = QStringLiteral("数据库操作平台");

// One listed account set of the catalog.
struct CatalogRow {
    qint64 id = 0; // 编号
    QString name;  // 账套名称
    QDate created; // 建账日期
    QString code;  // 账套代码
};

// What the platform asks of the operator besides message boxes; tests answer from a script.
class PlatformDialogs {
public:
    virtual ~PlatformDialogs() = default;
    // The file a backup is written to, `proposedName` offered; empty when cancelled.
    virtual QString chooseBackupFile(const QString &proposedName) = 0;
    // A backup file to restore from; empty when cancelled.
    virtual QString chooseRestoreFile() = 0;
    // Shown while a long step runs: what it does and how far it is (-1: unknown). False
    // cancels it.
    virtual bool progress(const QString &step, int percent) = 0;
    // The long step has ended, however.
    virtual void progressEnded() = 0;
};

// What the platform takes from its computer; tests give their own.
struct PlatformEnvironment {
    std::function<QString()> computerName;
    std::function<QDateTime()> now;
    // The server of the installation's settings (AccountSetServerFor).
    std::function<std::unique_ptr<AccountSetServer>(const Installation &, const LocalSettings &)>
        server;
    static PlatformEnvironment system();
};

// The account-set platform "数据库操作平台": lists the account sets of the configured server and
// creates, renames, deletes, backs up, restores and attaches them. Every command acts on the one
// server of the local settings, the server the list comes from.
class AccountSetPlatform {
public:
    // Where the focus goes after a command refused.
    enum class Focus { None, OpenButton, NameBox };

    AccountSetPlatform(Installation installation, Messages &messages, PlatformDialogs &dialogs,
                       PlatformEnvironment environment = PlatformEnvironment::system());
    ~AccountSetPlatform();

    // Window shown: reads the local settings. False, with the reason shown, when they cannot be
    // read (the window then closes).
    bool Show();
    QString title() const { return m_title; }
    // The deployment label: "本软件版本是单机版" and so on.
    QString deploymentText() const;
    // Where this installation's databases are: the data folder or the configured server.
    QString placeText() const;

    // 打开账套: lists the catalog (stand-alone and LAN; an internet installation lists nothing).
    void OpenList();
    bool listOpen() const { return m_listOpen; }
    const std::vector<CatalogRow> &rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    // A clicked row becomes current; its name goes into the name box, its code into the code box.
    void SelectRow(int row);
    QString nameBox() const { return m_name; }
    void setNameBox(const QString &name) { m_name = name; }
    QString codeBox() const { return m_code; }

    void NewSet();    // 新增账套: a set named by the name box
    void RenameSet(); // 修改账套: the current set gets the name box's name
    void DeleteSet(); // 删除账套: the current set and its database
    void BackUp();    // 备份数据库: the current set into a file
    void Restore();   // 还原数据库: the current set from a file
    void Attach();    // 附加数据库: the current set, or the catalog and the main set

    // Where the focus should go after the last command; asking clears it.
    Focus takeFocus() { return std::exchange(m_focus, Focus::None); }

private:
    bool listGuard();
    const CatalogRow &current() const { return m_rows.at(std::size_t(m_current)); }
    void reload(const QString &codeToSelect = {});
    void attachAccountSet(const CatalogRow &row);
    void attachSystemDatabases();
    BackupProgress progress();
    // A step failed: `what` and the reason.
    void showFailure(const QString &what, const std::exception &error);

    Installation m_installation;
    Messages &m_messages;
    PlatformDialogs &m_dialogs;
    PlatformEnvironment m_env;
    LocalSettings m_settings;
    QString m_title;
    QString m_serverName;
    std::unique_ptr<AccountSetServer> m_server;
    DatabasePtr m_catalog;
    bool m_listOpen = false;
    std::vector<CatalogRow> m_rows;
    int m_current = -1;
    QString m_name;
    QString m_code;
    Focus m_focus = Focus::None;
};
