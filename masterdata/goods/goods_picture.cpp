#include "masterdata/goods/goods_picture.h"

#include "core/app/data_module.h"
#include "core/data/transaction.h"

#include <QImage>

namespace {

const QString OwnerKind = QStringLiteral("商品");

} // namespace

bool StoreGoodsPicture(DataModule &dm, int goodsId, const QByteArray &data)
{
    if (QImage::fromData(data).isNull())
        return false;
    Database &db = *dm.Connection1();
    const SqlParams params{{"kind", OwnerKind}, {"owner", goodsId}, {"pic", data}};
    Transaction transaction(db);
    if (db.scalar(QStringLiteral("select 编号 from 图片库 where 类别=:kind and 图片编号=:owner"),
                  {{"kind", OwnerKind}, {"owner", goodsId}})
            .isValid())
        db.exec(QStringLiteral("update 图片库 set pic=:pic where 类别=:kind and 图片编号=:owner"),
                params);
    else
        db.exec(QStringLiteral("insert into 图片库 (类别,图片编号,pic) values (:kind,:owner,:pic)"),
                params);
    transaction.commit();
    return true;
}

void DeleteGoodsPicture(DataModule &dm, int goodsId)
{
    Transaction transaction(*dm.Connection1());
    dm.DeletePicture(OwnerKind, QString::number(goodsId));
    transaction.commit();
}

QByteArray GoodsPicture(DataModule &dm, int goodsId)
{
    return dm.Connection1()
        ->scalar(QStringLiteral("select pic from 图片库 where 类别=:kind and 图片编号=:owner"),
                 {{"kind", OwnerKind}, {"owner", goodsId}})
        .toByteArray();
}
