/*
 * Stores, deletes and reads goods pictures by calling the shared picture routines with the goods
 * number and one fixed owner kind.
 */
#include "masterdata/goods/goods_picture.h"

#include "common/routines/data_module.h"
#include "common/ui/stored_pictures.h"
#include "core/data/transaction.h"

namespace {

// All three functions must pass the same kind, or a stored picture is not found again.
const QString OwnerKind = QStringLiteral("商品");

} // namespace

bool StoreGoodsPicture(DataModule &dm, int goodsId, const QByteArray &data)
{
    return StorePicture(*dm.Connection1(), OwnerKind, goodsId, data);
}

void DeleteGoodsPicture(DataModule &dm, int goodsId)
{
    Transaction transaction(*dm.Connection1());
    dm.DeletePicture(OwnerKind, QString::number(goodsId));
    transaction.commit();
}

QByteArray GoodsPicture(DataModule &dm, int goodsId)
{
    return StoredPicture(*dm.Connection1(), OwnerKind, goodsId);
}
