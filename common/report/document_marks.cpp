/*
 * Chooses between two stamp file names by counting the rows of a document number whose flag is
 * set; no picture is loaded here.
 */
#include "common/report/document_marks.h"

#include "core/data/database.h"

namespace {

// The count is 0 for an unknown number, and a null flag does not satisfy <>0, so both give false.
bool anyRow(Database &db, const QString &sql, const QString &documentNo)
{
    return db.scalar(sql, {{QStringLiteral("no"), documentNo}}).toInt() > 0;
}

} // namespace

QString AuditMarkPicture(Database &db, const QString &documentNo)
{
    return anyRow(db, QStringLiteral("select count(*) from 财_审核 where 单号=:no and 审核<>0"),
                  documentNo)
               ? QStringLiteral("ysk.bmp")
               : QStringLiteral("wsk.bmp");
}

QString SettleMarkPicture(Database &db, const QString &documentNo)
{
    return anyRow(db, QStringLiteral("select count(*) from 财_借贷表 where 单号=:no and 结算<>0"),
                  documentNo)
               ? QStringLiteral("yjs.bmp")
               : QStringLiteral("wjs.bmp");
}
