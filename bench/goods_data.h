#pragma once

#include "core/data/database.h"

#include <QString>

// What a filled goods table holds, so that searches can ask for something that exists.
struct GoodsSample {
    int count = 0;
    QString barcode;      // 条形码 of an enabled goods in the middle of the table
    QString mnemonicPart; // three characters of that goods' 条码助记 that few others share
};

// Fills 商品资料 of an account set with `count` goods that look like a computer and hardware
// shop's catalogue: names made of brand, model, goods word and size, pinyin-initial mnemonics,
// 13-digit barcodes, about 30 categories and 2% disabled. The same seed gives the same rows.
GoodsSample fillGoods(Database &db, int count, quint32 seed = 20240611);
