/*
 * Chooses the root folder and builds account-set paths below it.
 */
#include "common/routines/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

Installation Installation::current()
{
    // An unset and an empty QOLN_HOME both arrive as an empty string and fall back to the
    // program's folder.
    const QString home = QString::fromLocal8Bit(qgetenv("QOLN_HOME"));
    return Installation(
        QDir::cleanPath(home.isEmpty() ? QCoreApplication::applicationDirPath() : home));
}

QString Installation::accountSetFile(const QString &code) const
{
    // Account-set codes come from the catalog; keep them from naming a path elsewhere.
    static const QRegularExpression safe(QStringLiteral("^[\\w\\-]+$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // Codes such as "a/b", ".." or an empty one fail the pattern, and the caller gets an empty
    // path.
    if (!safe.match(code).hasMatch())
        return {};
    return dataFolder() + u'/' + code + QStringLiteral(".db");
}
