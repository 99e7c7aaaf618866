#pragma once

#include "common/routines/account_sets.h"

#include <QProcessEnvironment>
#include <QStringList>

// PostgreSQL's pg_dump and pg_restore, run as child processes. The password travels only in the
// child's environment (PGPASSWORD), never in its arguments, where any user of the computer could
// read it; without one the tools use ~/.pgpass. They never ask for a password on a terminal.
struct PgToolCall {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

// Where a tool is: on PATH, else in the newest /usr/lib/postgresql/<version>/bin. Empty when
// it is not installed.
QString PgToolPath(const QString &tool);

// `tool` with the connection to `target` (its host, port, login and database) before
// `arguments`.
PgToolCall PgToolCallFor(const QString &tool, const ConnectionSpec &target,
                         const QStringList &arguments);
// `tool` without a connection (pg_restore --list).
PgToolCall PgToolCallFor(const QString &tool, const QStringList &arguments);

// Runs the call to its end, reporting `step` (percent unknown) to `progress` while it runs.
// Cancelling ends the child and throws OperationCancelled. A tool that cannot start or ends
// with another exit code than 0 throws AccountSetError: `failure`, then the tool's own error
// output, with `password` (when given) blotted out.
void RunPgTool(const PgToolCall &call, const QString &step, const QString &failure,
               const QString &password, const BackupProgress &progress);
