#pragma once

#include "common/frame/document_kind.h"
#include "core/data/database.h"
#include "core/data/money.h"

#include <QString>

#include <optional>

class DataModule;
class Dataset;
class Messages;

struct Session;

// The goods entry as the register's (or the quick editor's) checks read it: the row being
// entered and the link boxes, which show the pack goods rather than this one.
struct GoodsEntry {
    bool isNew = true;
    int id = 0; // 商品编号 of a modified goods
    QString barcode, name, mnemonic, category, unit;
    QString pieceCount, buyPrice, salePrice, looseRatio; // as the boxes show them
    int link = 0;                                        // 关联商品
    QString linkedName;    // name of the pack goods found for the link, empty when none
    bool disabled = false; // 停用
    Money stockAtEdit;     // GoodsStockAtEdit
    QString linkRatio;     // e30: the pack goods' loose units per pack
    QString linkLooseUnit; // e29: the pack goods' loose unit
};

// Object names of the boxes a refusal focuses: the field's own name for bound boxes, and the
// link boxes by theirs.
inline const QString LinkRatioBox = QStringLiteral("e30");
inline const QString LinkLooseUnitBox = QStringLiteral("e29");

// The register's fourteen checks in their order; the first failing one. The barcode check
// (another goods holding a barcode other than "0") also guards modifications, excluding the
// goods itself; the link ratio must be a number above 0 and not 1, as "确定关联" demands.
std::optional<Refusal> ValidateGoods(Database &db, const GoodsEntry &entry);
// The quick editor's ten: the register's without the piece count, the zero loose ratio (an
// empty one is refused with its own text), the disabling and the link ratio and unit.
std::optional<Refusal> ValidateQuickGoods(Database &db, const GoodsEntry &entry);

// A ratio typed into a box as a positive amount other than 1; nothing otherwise.
std::optional<Money> UsableLinkRatio(const QString &text);

// The default-unit row of a goods just written: exactly one 商品价格 row with 默认单位 1 that
// carries the goods' unit and sales price (updated, or made when missing). Runs inside the
// caller's transaction.
void KeepDefaultUnit(Database &db, int goodsId, const QString &unit, Money salePrice);

// Writes the loose units per pack and the loose unit into the pack goods.
void WriteLinkIntoPack(Database &db, int packId, Money ratio, const QString &looseUnit);

// The pack goods a loose goods names, as the link display reads it.
struct PackGoods {
    QString name;
    Money ratio; // 散比例
    QString looseUnit;
    Money buyPrice, averagePrice;
};
std::optional<PackGoods> ReadPackGoods(Database &db, int packId);

// What the link controls show for a goods naming `packId` (hidden for 0), and the loose
// goods' costs that follow the pack while an entry is open.
struct LinkDisplay {
    bool visible = false;
    QString packName;
    QString ratio, looseUnit; // e30, e29: the pack goods' values, editable
};
struct LooseCosts;
LinkDisplay ReadLinkDisplay(Database &db, int packId, std::optional<LooseCosts> *costs = nullptr);

// "确定关联" / "修改关联商品资料": the ratio and loose unit typed for the pack goods are checked
// and written (with its message); false, after telling the operator, when refused.
bool WriteLinkFromBoxes(Database &db, Messages &messages, int packId, const LinkDisplay &boxes);

// Costs of a loose goods per loose unit: the pack's cost ÷ its loose ratio. A pack with ratio 0
// (the quick editor accepts one) gives nothing, and the entry keeps its costs.
struct LooseCosts {
    Money buyPrice, averagePrice;
};
std::optional<LooseCosts> LooseCostsOf(const PackGoods &pack);

// 件库存: stock in pieces, four decimals; 0 when the piece count is 0.
Money PieceStock(Money stock, Money pieceCount);

// Whether another goods (not `exceptId`) has this name.
bool GoodsNameExists(Database &db, const QString &name, int exceptId = 0);

// The similar-goods list under the name box: goods matched by the name as the goods search
// matches typed text; true when it has rows to show. An empty name closes it.
bool FillSimilarGoods(DataModule &dm, Dataset &similar, const QString &name);

// Every category in use, in order (the drop-downs of the goods windows' search boxes).
QStringList GoodsCategories(DataModule &dm);

// The values a new goods starts with (the register's new entry), `shopid` the branch.
QList<QPair<QString, QVariant>> NewGoodsDefaults(int branchId);

// The entry of the row being edited as the checks read it; the link boxes come from `link`.
GoodsEntry ReadGoodsEntry(const Dataset &row, bool isNew, const LinkDisplay &link);
