/*
 * Checks a goods entry before it is saved and maintains the link from a loose goods to its pack.
 * ReadLinkDisplay looks up the pack, ReadGoodsEntry joins its values with the row being edited,
 * and both validators run one shared list of checks over the result. They write nothing and return
 * the first refusal with the box to focus. WriteLinkFromBoxes changes the pack in its own
 * transaction, while KeepDefaultUnit and WriteLinkIntoPack open none.
 */
#include "masterdata/goods/goods_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

namespace {

// True for blank text and for an amount that parses to zero. Text that does not parse gives false,
// so this does not test for a valid number.
bool emptyOrZero(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    const std::optional<Money> value = Money::parse(trimmed);
    return value && value->isZero();
}

// A box's text as the checks read it: empty for a null value, amounts as typed.
QString fieldText(const Dataset &dataset, const char *field)
{
    const QVariant value = dataset.value(QString::fromUtf8(field));
    if (value.isNull())
        return {};
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toString(4);
    return value.toString();
}

Refusal refusal(const char *message, const QString &focus)
{
    return {QString::fromUtf8(message), focus};
}

} // namespace

std::optional<Money> UsableLinkRatio(const QString &text)
{
    const std::optional<Money> ratio = Money::parse(text.trimmed());
    // The empty test comes first because the comparisons read the parsed value. "12" gives 12;
    // "0", "-3" and "1" give nothing.
    if (!ratio || *ratio <= Money() || *ratio == Money::fromInt(1))
        return std::nullopt;
    return ratio;
}

namespace {

enum class GoodsForm { Register, QuickEditor };

// Returns at the first failure, so the order decides which message appears when several boxes are
// wrong. Only the barcode check queries the database.
std::optional<Refusal> validate(Database &db, const GoodsEntry &e, GoodsForm form)
{
    const bool full = form == GoodsForm::Register;
    const QString barcode = e.barcode.trimmed();
    // Blank and "0" both mean no barcode, and "0" is the default of a new goods, so many goods may
    // share them. A new goods is compared with -1 instead of its id; a modified one excludes
    // itself and can keep its barcode.
    if (barcode != u"0" && !barcode.isEmpty() &&
        db.scalar(
              QStringLiteral("select 商品编号 from 商品资料 where 条形码=:code and 商品编号<>:id"),
              {{"code", barcode}, {"id", e.isNew ? -1 : e.id}})
            .isValid())
        return refusal("条形码已经存在,请重新输入!", QStringLiteral("条形码"));
    if (e.name.trimmed().isEmpty())
        return refusal("品名不能为空,请重新输入!", QStringLiteral("品名"));
    if (e.mnemonic.trimmed().isEmpty())
        return refusal("助记码或条形码不能为空,请重新输入!", QStringLiteral("条码助记"));
    if (e.category.trimmed().isEmpty())
        return refusal("商品类别不能为空,请重新输入!!", QStringLiteral("类别"));
    if (full && emptyOrZero(e.pieceCount))
        return refusal("商品件数比例不能为空或为零,请重新输入!", QStringLiteral("件数量"));
    if (e.buyPrice.trimmed().isEmpty())
        return refusal("进货价不能为空,请重新输入!", QStringLiteral("进价"));
    if (e.unit.trimmed().isEmpty())
        return refusal("销售商品主单位不能为空,请重新输入!", QStringLiteral("单位"));
    if (e.salePrice.trimmed().isEmpty())
        return refusal("销售销售价不能为空,请重新输入!", QStringLiteral("报价"));
    if (full && emptyOrZero(e.looseRatio))
        return refusal("散比例不能为空或为零,请重新输入!", QStringLiteral("散比例"));
    // The quick editor lets 0 through, which is why LooseCostsOf has to handle a zero ratio.
    if (!full && e.looseRatio.trimmed().isEmpty())
        return refusal("散比例不能为空,请重新输入!", QStringLiteral("散比例"));
    // A new goods has no number of its own yet, so only a modified one can name itself.
    if (!e.isNew && e.link != 0 && e.link == e.id)
        return refusal("关联产品不能相同，输入有误，请重新输入!", QStringLiteral("关联商品"));
    // The name comes from ReadLinkDisplay and stays empty when no pack row was found.
    // QuickGoodsEditor::Save recognises this refusal by its exact text, so both strings must
    // change together.
    if (e.link != 0 && e.linkedName.isEmpty())
        return refusal("商品库没有此关联商品，请重新输入!", QStringLiteral("关联商品"));
    if (!full)
        return std::nullopt;
    // Negative stock blocks disabling too, as the test is for any amount other than zero.
    if (e.disabled && !e.isNew && !e.stockAtEdit.isZero())
        return refusal("商品尚有库存，不能停用,请重新输入!", QStringLiteral("停用"));
    if (e.link != 0 && !UsableLinkRatio(e.linkRatio))
        return refusal("关联主商品比例不正确，请重新输入~！!", LinkRatioBox);
    // "-" is the placeholder NewGoodsDefaults puts in 散单位, so it counts as no unit.
    const QString looseUnit = e.linkLooseUnit.trimmed();
    if (e.link != 0 && (looseUnit.isEmpty() || looseUnit == u"-"))
        return refusal("请输入商品拆零单位~！", LinkLooseUnitBox);
    return std::nullopt;
}

} // namespace

std::optional<Refusal> ValidateGoods(Database &db, const GoodsEntry &entry)
{
    return validate(db, entry, GoodsForm::Register);
}

std::optional<Refusal> ValidateQuickGoods(Database &db, const GoodsEntry &entry)
{
    return validate(db, entry, GoodsForm::QuickEditor);
}

LinkDisplay ReadLinkDisplay(Database &db, int packId, std::optional<LooseCosts> *costs)
{
    LinkDisplay link;
    // Visibility depends on the id alone: a link to a goods that does not exist still shows the
    // controls, with an empty packName for the checks to refuse.
    link.visible = packId != 0;
    // Cleared before the lookup, so that the costs of an earlier pack do not remain when this one
    // is missing.
    if (costs)
        costs->reset();
    const std::optional<PackGoods> pack = ReadPackGoods(db, packId);
    if (!pack)
        return link;
    link.packName = pack->name;
    link.ratio = pack->ratio.toString(2);
    link.looseUnit = pack->looseUnit;
    if (costs)
        *costs = LooseCostsOf(*pack);
    return link;
}

bool WriteLinkFromBoxes(Database &db, Messages &messages, int packId, const LinkDisplay &boxes)
{
    // Both values are checked before the transaction starts, so a refusal leaves the pack row as
    // it was.
    const std::optional<Money> ratio = UsableLinkRatio(boxes.ratio);
    if (!ratio) {
        messages.ShowInfo(QStringLiteral("关联比例不能为 0、1 或负数，请重新输入~！"));
        return false;
    }
    const QString looseUnit = boxes.looseUnit.trimmed();
    if (looseUnit.isEmpty() || looseUnit == u"-") {
        messages.ShowInfo(QStringLiteral("请输入关联商品散单位~！"));
        return false;
    }
    Transaction transaction(db);
    WriteLinkIntoPack(db, packId, *ratio, looseUnit);
    transaction.commit();
    messages.ShowInfo(QStringLiteral("更新关联商品比例资料成功~！"));
    return true;
}

// Looks for the default row first, then updates it or inserts one. The update repeats 默认单位=1 so
// that the prices of other units are not overwritten.
void KeepDefaultUnit(Database &db, int goodsId, const QString &unit, Money salePrice)
{
    const SqlParams params{{"goods", goodsId}, {"unit", unit}, {"price", salePrice.toSqlText()}};
    // Keep the literal 1: the rows other units would have carry 默认单位 0.
    if (db.scalar(QStringLiteral("select 编号 from 商品价格 where 默认单位=1 and 商品编号=:goods"),
                  {{"goods", goodsId}})
            .isValid())
        db.exec(QStringLiteral("update 商品价格 set 单位=:unit,销售价=:price "
                               "where 商品编号=:goods and 默认单位=1"),
                params);
    else
        db.exec(QStringLiteral("insert into 商品价格 (默认单位,商品编号,单位,销售价) "
                               "values (1,:goods,:unit,:price)"),
                params);
}

void WriteLinkIntoPack(Database &db, int packId, Money ratio, const QString &looseUnit)
{
    db.exec(QStringLiteral("update 商品资料 set 散比例=:ratio,散单位=:unit where 商品编号=:id"),
            {{"ratio", ratio.toSqlText()}, {"unit", looseUnit}, {"id", packId}});
}

// Number 0 means no link and skips the query. Values are read by position, so the select list and
// the indexes must keep the same order.
std::optional<PackGoods> ReadPackGoods(Database &db, int packId)
{
    if (packId == 0)
        return std::nullopt;
    QSqlQuery query = db.exec(QStringLiteral("select 品名,散比例,散单位,进价,平均价 from 商品资料 "
                                             "where 商品编号=:id"),
                              {{"id", packId}});
    if (!db.next(query))
        return std::nullopt;
    return PackGoods{query.value(0).toString(), Money::fromSql(query.value(1)),
                     query.value(2).toString(), Money::fromSql(query.value(3)),
                     Money::fromSql(query.value(4))};
}

// A pack bought at 24 with ratio 12 costs 2 per loose unit. The zero test avoids a division by
// zero.
std::optional<LooseCosts> LooseCostsOf(const PackGoods &pack)
{
    if (pack.ratio.isZero())
        return std::nullopt;
    return LooseCosts{pack.buyPrice.dividedBy(pack.ratio), pack.averagePrice.dividedBy(pack.ratio)};
}

Money PieceStock(Money stock, Money pieceCount)
{
    // Stock 30 at 12 per piece gives 2.5.
    return pieceCount.isZero() ? Money() : stock.dividedBy(pieceCount);
}

bool GoodsNameExists(Database &db, const QString &name, int exceptId)
{
    return db
        .scalar(QStringLiteral("select 商品编号 from 商品资料 where 品名=:name and 商品编号<>:id"),
                {{"name", name}, {"id", exceptId}})
        .isValid();
}

bool FillSimilarGoods(DataModule &dm, Dataset &similar, const QString &name)
{
    if (name.isEmpty()) {
        similar.close();
        return false;
    }
    dm.OpenGoodsList(similar,
                     QStringLiteral("商品编号,品名,类别,规格,产地,停用,进价,平均价,报价,贵宾价,"
                                    "一级价,单位,散单位,散比例,现有库存"),
                     QStringLiteral("1=1"), {}, name);
    return !similar.isEmpty();
}

// Piece count and loose ratio start at 1 because the register refuses 0 for both. Name, mnemonic,
// category and unit get no default, so the checks refuse the entry until they are filled.
QList<QPair<QString, QVariant>> NewGoodsDefaults(int branchId)
{
    QList<QPair<QString, QVariant>> defaults;
    const std::pair<const char *, QVariant> values[] = {{"停用", 0},
                                                        {"件数量", 1},
                                                        {"条形码", QStringLiteral("0")},
                                                        {"报价类别", 0},
                                                        {"产地", QStringLiteral("-")},
                                                        {"上限", 0},
                                                        {"下限", 0},
                                                        {"打折", 0},
                                                        {"散比例", 1},
                                                        {"散单位", QStringLiteral("-")},
                                                        {"报价", 0},
                                                        {"关联商品", 0},
                                                        {"进价", 0},
                                                        {"一级价", 0},
                                                        {"二级价", 0},
                                                        {"贵宾价", 0},
                                                        {"备注", QStringLiteral("")},
                                                        {"shopid", branchId}};
    for (const auto &[field, value] : values)
        defaults.append({QString::fromUtf8(field), value});
    return defaults;
}

// The link must have been read for the row's current 关联商品, or the checks judge the wrong pack.
// stockAtEdit keeps its default here; the register's check on disabling needs the caller to fill
// it.
GoodsEntry ReadGoodsEntry(const Dataset &row, bool isNew, const LinkDisplay &link)
{
    GoodsEntry e;
    e.isNew = isNew;
    e.id = row.asInt(QStringLiteral("商品编号"));
    e.barcode = fieldText(row, "条形码");
    e.name = fieldText(row, "品名");
    e.mnemonic = fieldText(row, "条码助记");
    e.category = fieldText(row, "类别");
    e.unit = fieldText(row, "单位");
    e.pieceCount = fieldText(row, "件数量");
    e.buyPrice = fieldText(row, "进价");
    e.salePrice = fieldText(row, "报价");
    e.looseRatio = fieldText(row, "散比例");
    e.link = row.asInt(QStringLiteral("关联商品"));
    e.linkedName = link.packName;
    e.disabled = row.asInt(QStringLiteral("停用")) != 0;
    e.linkRatio = link.ratio;
    e.linkLooseUnit = link.looseUnit;
    return e;
}

QStringList GoodsCategories(DataModule &dm)
{
    return FillCombo(dm, QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                     QStringLiteral("类别"));
}
