/*
 * Provides the common ground for the main window's tests: a recording host in place of the screen,
 * and a fixture that wires it to a real CommandDispatch over test databases. A command run through
 * the dispatch ends in calls on the host, which notes them in public lists that tests read and
 * clear. The host's `open` set decides whether a window is brought forward or called, so its
 * content steers later commands. Logging in only sets session fields, while rights are rows in the
 * database.
 */
#pragma once

#include "app/main_window/command_dispatch.h"
#include "app/main_window/command_table.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "schema/schema_builder.h"
#include "tests/admin/scripted_backup_screen.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

// The screen as the commands see it: which window classes exist and are open, and what was
// made, brought forward, opened in the browser or asked for.
class RecordingHost : public CommandHost {
public:
    struct Made {
        QString windowClass;
        WindowKind kind;
    };

    bool hasWindowClass(const QString &windowClass) const override
    {
        return registered.contains(windowClass);
    }
    // False tells the caller that no such window is open; only a successful call is recorded.
    bool bringToFront(const QString &windowClass) override
    {
        if (!open.contains(windowClass))
            return false;
        broughtToFront << windowClass;
        return true;
    }
    void openWindow(const QString &windowClass, WindowKind kind,
                    const std::function<void()> &beforeShow) override
    {
        // Noted before the callbacks run, so whenMade already finds the entry. The order is made,
        // whenMade, beforeShow, whenShown, and only then does a non-modal class count as open.
        made.append({windowClass, kind});
        if (whenMade)
            whenMade();
        beforeShow();
        if (whenShown)
            whenShown();
        // A modal dialog is closed again when the command goes on.
        if (kind != WindowKind::Modal)
            open.insert(windowClass);
    }
    bool invokeOnWindow(const QString &windowClass, const char *method) override
    {
        // A call on a class that is not open is refused and leaves no trace in `invoked`.
        if (!open.contains(windowClass))
            return false;
        invoked << windowClass + QLatin1Char('.') + QString::fromLatin1(method);
        return true;
    }
    void arrangeWindows(CommandAction arrangement) override { arranged.append(arrangement); }
    QString choosePicture() override { return chosenPicture; }
    void showBackground(const QString &pictureFile) override { background = pictureFile; }
    bool openUrl(const QUrl &url) override
    {
        urls.append(url);
        return true;
    }
    void changeOperator() override { ++operatorChanges; }
    void closeProgram() override { ++closes; }
    BackupScreen &backupScreen() override { return backup; }

    // Tests fill `registered` themselves; `open` grows through openWindow and is emptied only by a
    // test.
    QSet<QString> registered, open;
    QList<Made> made;
    QStringList broughtToFront, invoked;
    QList<CommandAction> arranged;
    QString chosenPicture, background;
    QList<QUrl> urls;
    int operatorChanges = 0, closes = 0;
    ScriptedBackupScreen backup;
    // Optional hooks that let a test look at the state before and after beforeShow.
    std::function<void()> whenMade, whenShown;
};

// A seeded account set with a local settings file, a data module on them, a clerk of branch 2
// and the commands on a recording screen.
class UiTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        SchemaBuilder::createLocalSettings(*local);
        dm = std::make_unique<DataModule>(session, db, local);
        report = std::make_unique<Report>(messages);
        clerk = addOperator(QStringLiteral("clerk"), 2);
        logInAs(clerk);
        // A fixed clock, 5 March 2024 at 9:30, keeps results that depend on the date the same on
        // every run.
        session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        // Comes last, as it is built on the session, the data module and the host prepared before
        // it.
        dispatch = std::make_unique<CommandDispatch>(session, *dm, messages, host, places);
    }

    int addOperator(const QString &name, int branch)
    {
        db->exec(QStringLiteral("insert into 操作员(操作员,密码,shopid,停用) values (:n,'',:s,0)"),
                 {{"n", name}, {"s", branch}});
        // The number is looked up by name, so each operator added needs a name of his own.
        return db->scalar(QStringLiteral("select 编号 from 操作员 where 操作员=:n"), {{"n", name}})
            .toInt();
    }
    void logInAs(int id)
    {
        // Id 1000 gets branch 1, the all-branches flag and filters of a single space, which add no
        // condition to a query. Any other id becomes the clerk of branch 2, whatever branch
        // addOperator stored for it.
        session.CurrentOperatorId = id;
        session.OperatorName = id == 1000 ? QStringLiteral("系统管理员") : QStringLiteral("clerk");
        session.CurrentBranchId = id == 1000 ? 1 : 2;
        session.CurrentBranchIdText = QString::number(session.CurrentBranchId);
        session.AllBranchesFlag = id == 1000 ? 1 : 0;
        session.BranchAndFilter =
            id == 1000 ? QStringLiteral(" ") : QStringLiteral(" and shopid=2 ");
        session.BranchWhereFilter =
            id == 1000 ? QStringLiteral(" ") : QStringLiteral(" where  shopid=2 ");
    }
    void grant(int id, const QList<int> &rights)
    {
        for (int right : rights)
            db->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (:a,:b)"),
                     {{"a", id}, {"b", right}});
    }
    // Every right that a command of the table checks.
    void grantEveryCommandRight(int id)
    {
        // A set, so that a right checked by several commands is granted in one row only.
        QSet<int> rights;
        for (const Command &command : Commands()) {
            for (int right : command.rights)
                rights.insert(right);
        }
        grant(id, rights.values());
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        // A null result becomes 0, so a lookup that finds nothing looks the same as a count of 0.
        return db->scalar(sql, params).toInt();
    }

    // Members are destroyed from the bottom up, so the dispatch goes before the host, data module
    // and session it was built on.
    Session session;
    DatabasePtr db, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    std::unique_ptr<Report> report;
    RecordingHost host;
    CommandPlaces places;
    std::unique_ptr<CommandDispatch> dispatch;
    int clerk = 0;
};
