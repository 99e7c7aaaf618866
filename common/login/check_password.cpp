/*
 * Compares a typed password with the operator's stored text and, after a match only, replaces a
 * stored text that is in an older form.
 */
#include "common/login/check_password.h"

#include "common/routines/login_reads.h"
#include "common/routines/passwords.h"

#include <QSqlQuery>

bool CheckPassword(Database &db, const QString &legacyPrefix, const QString &name,
                   const QString &password, int *operatorId)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return false;
    QSqlQuery row = db.exec(LoginReads::OperatorPassword, {{QStringLiteral("a"), trimmedName}});
    if (!db.next(row))
        return false;
    const int id = row.value(0).toInt();
    const QString stored = row.value(1).toString();
    // Ends the read before the update below uses the same connection.
    row.finish();

    bool needsRehash = false;
    if (!VerifyPassword(stored, password, legacyPrefix, &needsRehash))
        return false;
    if (needsRehash) {
        // An empty entry stands for the default password, so that text is hashed.
        const QString typed = password.isEmpty() ? DefaultPassword : password;
        db.exec(QStringLiteral("update 操作员 set 密码=:a where 编号=:b"),
                {{QStringLiteral("a"), HashPassword(typed)}, {QStringLiteral("b"), id}});
    }
    // Written on success only; after false the caller's variable is unchanged.
    if (operatorId)
        *operatorId = id;
    return true;
}
