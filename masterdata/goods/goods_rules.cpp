#include "masterdata/goods/goods_rules.h"

namespace {

bool emptyOrZero(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    const std::optional<Money> value = Money::parse(trimmed);
    return value && value->isZero();
}

Refusal refusal(const char *message, const QString &focus)
{
    return {QString::fromUtf8(message), focus};
}

} // namespace

std::optional<Money> UsableLinkRatio(const QString &text)
{
    const std::optional<Money> ratio = Money::parse(text.trimmed());
    if (!ratio || *ratio <= Money() || *ratio == Money::fromInt(1))
        return std::nullopt;
    return ratio;
}

std::optional<Refusal> ValidateGoods(Database &db, const GoodsEntry &e)
{
    const QString barcode = e.barcode.trimmed();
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
    if (emptyOrZero(e.pieceCount))
        return refusal("商品件数比例不能为空或为零,请重新输入!", QStringLiteral("件数量"));
    if (e.buyPrice.trimmed().isEmpty())
        return refusal("进货价不能为空,请重新输入!", QStringLiteral("进价"));
    if (e.unit.trimmed().isEmpty())
        return refusal("销售商品主单位不能为空,请重新输入!", QStringLiteral("单位"));
    if (e.salePrice.trimmed().isEmpty())
        return refusal("销售销售价不能为空,请重新输入!", QStringLiteral("报价"));
    if (emptyOrZero(e.looseRatio))
        return refusal("散比例不能为空或为零,请重新输入!", QStringLiteral("散比例"));
    if (!e.isNew && e.link != 0 && e.link == e.id)
        return refusal("关联产品不能相同，输入有误，请重新输入!", QStringLiteral("关联商品"));
    if (e.link != 0 && e.linkedName.isEmpty())
        return refusal("商品库没有此关联商品，请重新输入!", QStringLiteral("关联商品"));
    if (e.disabled && !e.isNew && !e.stockAtEdit.isZero())
        return refusal("商品尚有库存，不能停用,请重新输入!", QStringLiteral("停用"));
    if (e.link != 0 && !UsableLinkRatio(e.linkRatio))
        return refusal("关联主商品比例不正确，请重新输入~！!", LinkRatioBox);
    const QString looseUnit = e.linkLooseUnit.trimmed();
    if (e.link != 0 && (looseUnit.isEmpty() || looseUnit == u"-"))
        return refusal("请输入商品拆零单位~！", LinkLooseUnitBox);
    return std::nullopt;
}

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

std::optional<PackGoods> ReadPackGoods(Database &db, int packId)
{
    if (packId == 0)
        return std::nullopt;
    QSqlQuery query = db.exec(QStringLiteral("select 品名,散比例,散单位,进价,平均价 from 商品资料 "
                                             "where 商品编号=:id"),
                              {{"id", packId}});
    if (!query.next())
        return std::nullopt;
    return PackGoods{query.value(0).toString(), Money::fromSql(query.value(1)),
                     query.value(2).toString(), Money::fromSql(query.value(3)),
                     Money::fromSql(query.value(4))};
}

std::optional<LooseCosts> LooseCostsOf(const PackGoods &pack)
{
    if (pack.ratio.isZero())
        return std::nullopt;
    return LooseCosts{pack.buyPrice.dividedBy(pack.ratio), pack.averagePrice.dividedBy(pack.ratio)};
}

Money PieceStock(Money stock, Money pieceCount)
{
    return pieceCount.isZero() ? Money() : stock.dividedBy(pieceCount);
}

bool GoodsNameExists(Database &db, const QString &name, int exceptId)
{
    return db
        .scalar(QStringLiteral("select 商品编号 from 商品资料 where 品名=:name and 商品编号<>:id"),
                {{"name", name}, {"id", exceptId}})
        .isValid();
}
