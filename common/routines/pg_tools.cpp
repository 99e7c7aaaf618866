/*
 * Finds a PostgreSQL client program, builds its command line and environment, and runs it while
 * the caller waits. The connection form of PgToolCallFor extends the plain one, so the PGPASSWORD
 * of the operator's environment is gone before the target's is put in, if it has one. RunPgTool
 * turns a bad end into an exception, so a normal return means exit code 0.
 */
#include "common/routines/pg_tools.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

// How often a running tool's progress is reported, and so how soon a cancel is heard.
constexpr int PollMs = 100;

QString withoutPassword(QString text, const QString &password)
{
    // Replacing an empty text would put the stars between all characters, hence the test.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("******"));
    return text.trimmed();
}

} // namespace

QString PgToolPath(const QString &tool)
{
    const QString onPath = QStandardPaths::findExecutable(tool);
    if (!onPath.isEmpty())
        return onPath;
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric mode compares runs of digits as numbers: 9.6, 10, 16 stay in that order, where plain
    // text order would put 9.6 last. The loop then goes from the end and passes over a version
    // that lacks this tool.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, tool);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

PgToolCall PgToolCallFor(const QString &tool, const QStringList &arguments)
{
    PgToolCall call;
    call.program = PgToolPath(tool);
    call.arguments = arguments;
    call.environment = QProcessEnvironment::systemEnvironment();
    // A password of the operator's environment is not the one the settings name.
    call.environment.remove(QStringLiteral("PGPASSWORD"));
    return call;
}

PgToolCall PgToolCallFor(const QString &tool, const ConnectionSpec &target,
                         const QStringList &arguments)
{
    // Each value in one argument with its option's name, so that no value can be read as an
    // option of its own.
    PgToolCall call =
        PgToolCallFor(tool, QStringList{QStringLiteral("--host=") + target.host,
                                        QStringLiteral("--port=") + QString::number(target.port),
                                        QStringLiteral("--username=") + target.user,
                                        QStringLiteral("--dbname=") + target.database,
                                        QStringLiteral("--no-password")} +
                                arguments);
    if (!target.password.isEmpty())
        call.environment.insert(QStringLiteral("PGPASSWORD"), target.password);
    call.environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"),
                            QString::number(target.connectTimeoutSeconds));
    return call;
}

void RunPgTool(const PgToolCall &call, const QString &step, const QString &failure,
               const QString &password, const BackupProgress &progress)
{
    if (call.program.isEmpty())
        throw AccountSetError(failure + QStringLiteral("\n找不到 PostgreSQL 的客户端程序"
                                                       "（pg_dump、pg_restore），"
                                                       "请安装 postgresql-client。"));
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    process.setProcessEnvironment(call.environment);
    // With nothing to read on standard input the tool cannot wait for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted())
        throw AccountSetError(failure + u'\n' + process.errorString());
    // Told at once, then while the tool runs: a cancel is heard even when it ends quickly.
    do {
        // An empty progress function means the run cannot be cancelled. The loop's condition also
        // tests the state, because waitForFinished gives false both on a timeout and when the
        // process has already ended.
        if (progress && !progress(step, -1)) {
            process.kill();
            // Lets the killed child end before the exception reaches a caller that may clean up
            // its output.
            process.waitForFinished();
            throw OperationCancelled();
        }
    } while (!process.waitForFinished(PollMs) && process.state() != QProcess::NotRunning);
    const QString errors =
        withoutPassword(QString::fromLocal8Bit(process.readAllStandardError()), password);
    // The exit code means something only after a normal exit; a crash is a failure whatever it
    // holds.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw AccountSetError(errors.isEmpty() ? failure : failure + u'\n' + errors);
}
