/*
 * Checks a name against a pattern compiled once and hands back the caller's own reference, valid
 * only while the argument lives.
 */
#include "core/data/sql_name.h"

#include "core/data/db_error.h"
#include "core/data/program_fault.h"

#include <QRegularExpression>

const QString &SqlName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    if (!re.match(name).hasMatch())
        throw ProgramFault(QStringLiteral("invalid table or column name: %1").arg(name));
    return name;
}
