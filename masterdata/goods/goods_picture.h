#pragma once

#include <QByteArray>

class DataModule;

// The goods' picture: one 图片库 row per goods (类别 "商品", 图片编号 = 商品编号) holding JPEG
// data. Storing a file that is no picture is refused (false) before anything is written; storing
// again replaces the picture in the same row, in one transaction.
bool StoreGoodsPicture(DataModule &dm, int goodsId, const QByteArray &data);
void DeleteGoodsPicture(DataModule &dm, int goodsId);
// The stored picture; empty when the goods has none.
QByteArray GoodsPicture(DataModule &dm, int goodsId);
