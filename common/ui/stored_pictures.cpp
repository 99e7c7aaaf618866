/*
 * Stores and reads one picture per kind and owner, using a lookup to choose between update and
 * insert.
 */
#include "common/ui/stored_pictures.h"

#include "core/data/transaction.h"

#include <QImage>

bool StorePicture(Database &db, const QString &kind, int owner, const QByteArray &data)
{
    // Only a trial decode: the bytes are stored as given, not re-encoded.
    if (QImage::fromData(data).isNull())
        return false;
    const SqlParams params{{"kind", kind}, {"owner", owner}, {"pic", data}};
    Transaction transaction(db);
    // Selects the row's number rather than pic, so a row whose pic is null is still found and
    // updated.
    if (db.scalar(QStringLiteral("select 编号 from 图片库 where 类别=:kind and 图片编号=:owner"),
                  {{"kind", kind}, {"owner", owner}})
            .isValid())
        db.exec(QStringLiteral("update 图片库 set pic=:pic where 类别=:kind and 图片编号=:owner"),
                params);
    else
        db.exec(QStringLiteral("insert into 图片库 (类别,图片编号,pic) values (:kind,:owner,:pic)"),
                params);
    transaction.commit();
    return true;
}

QByteArray StoredPicture(Database &db, const QString &kind, int owner)
{
    return db
        .scalar(QStringLiteral("select pic from 图片库 where 类别=:kind and 图片编号=:owner"),
                {{"kind", kind}, {"owner", owner}})
        .toByteArray();
}
