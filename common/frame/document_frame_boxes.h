#pragma once

#include <QString>

// The line panel's boxes the document frame names as the next place to type (focus()), and
// the refusal of a goods without a main unit; shared by the files of the frame.
namespace DocumentFrameBoxes {

inline const QString UnitMissing = QStringLiteral("请重新选择产品或更新商品资料-没有商品主单位!");
inline const QString GoodsBox = QStringLiteral("E_tm");
inline const QString QuantityBox = QStringLiteral("e_quantity");
inline const QString PriceBox = QStringLiteral("e_price");

} // namespace DocumentFrameBoxes
