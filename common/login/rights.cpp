/*
 * Decides whether an operator holds a numbered right and words the refusal when he does not.
 * HasGrantedRight looks only at the grant rows; HoldsRight puts the system operator's exemption in
 * front of it. The silent field withholding and the check with a message both go through
 * HoldsRight, so they follow one rule.
 */
#include "common/login/rights.h"

#include "common/routines/login_reads.h"

#include <QSqlQuery>

bool HasGrantedRight(Database &db, int operatorId, int right)
{
    QSqlQuery row = db.exec(LoginReads::GrantedRight,
                            {{QStringLiteral("a"), operatorId}, {QStringLiteral("b"), right}});
    // The row's existence is the grant; its columns are not read.
    return db.next(row);
}

bool HoldsRight(const Session &session, Database &db, int right)
{
    return session.CurrentOperatorId == SystemOperatorId ||
           HasGrantedRight(db, session.CurrentOperatorId, right);
}

QStringList WithheldWithoutRight(const Session &session, Database &db, int right,
                                 const QStringList &fields)
{
    return HoldsRight(session, db, right) ? QStringList() : fields;
}

bool CheckRight(const Session &session, Database &db, Messages &messages, int right)
{
    if (HoldsRight(session, db, right))
        return true;

    // A right absent from the view still shows its number, such as 6, with the other parts blank.
    QString action, group, number = QString::number(right), order;
    QSqlQuery row = db.exec(
        QStringLiteral("select 明细,组别名称,编号,排列 from 操作权限明细视图 where 编号=:a"),
        {{QStringLiteral("a"), right}});
    if (db.next(row)) {
        action = row.value(0).toString().trimmed();
        group = row.value(1).toString().trimmed();
        number = row.value(2).toString().trimmed();
        order = row.value(3).toString().trimmed();
    }
    messages.ShowInfo(QStringLiteral("需增加权限：【组别：") + group +
                      QStringLiteral("】-【明细：") + action + QStringLiteral("】【权限编号：") +
                      number + QStringLiteral("】") + QStringLiteral("【排列序号：") + order +
                      QStringLiteral("】,操作取消, 请与管理员联系获取相应权限~!"));
    return false;
}
