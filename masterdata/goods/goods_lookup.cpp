/*
 * Fills one goods dataset with a statement that adds the own branch's stock to each goods row.
 * Search turns the chosen kind of search into a condition with bound values, Open supplies a fixed
 * one, and both end in run(), which binds the branch and moves to the first row. Open also settles
 * which cost fields are withheld, so it has to come before withheldFields() is read.
 */
#include "masterdata/goods/goods_lookup.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "masterdata/goods/goods_rules.h"

GoodsLookup::GoodsLookup(Session &session, DataModule &dm, Messages &messages)
    : goods(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
    // This column is a sum computed by the statement in run(), not a stored field, so its type is
    // set here by name.
    goods.setFieldType(QStringLiteral("机构库存"), FieldType::quantity(2));
}

void GoodsLookup::Open()
{
    m_withheld = WithheldWithoutRight(m_session, *m_dm.Connection1(), PurchasePriceRight,
                                      {QStringLiteral("进价"), QStringLiteral("平均价")});
    run(QStringLiteral("商品编号<>0"), {}, QStringLiteral(" order by 商品编号 desc limit 50"));
    categories = GoodsCategories(m_dm);
}

// `where` and `tail` become part of the SQL text, so typed text must come in through `params`.
// These are taken by value because :shop is added here for the stock column, and the stocked-only
// condition of Search shares that binding. `tail` has to begin with a space.
void GoodsLookup::run(const QString &where, SqlParams params, const QString &tail)
{
    params.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
    m_dm.RunSql(goods,
                QStringLiteral("select 商品资料.*,(select coalesce(sum(m.数量),0) from 仓库库存 m "
                               "join 仓库资料 n on n.仓库编号=m.仓库编号 where "
                               "m.商品编号=商品资料.商品编号 and n.shopid=:shop) as 机构库存 "
                               "from 商品资料 where %1%2")
                    .arg(where, tail),
                params);
    goods.first();
}

bool GoodsLookup::Search(SearchBy by, const QString &text, bool stockedOnly)
{
    if (text.isEmpty())
        return false;
    SqlParams params;
    QString where;
    // The test is on single warehouse rows, not on their sum: a goods with 3 in one warehouse and
    // -3 in another is listed although its 机构库存 is 0. The text ends in "and " because a case below
    // always adds a condition.
    if (stockedOnly)
        where = QStringLiteral("商品编号 in (select m.商品编号 from 仓库库存 m join 仓库资料 n on "
                               "n.仓库编号=m.仓库编号 where m.数量<>0 and n.shopid=:shop) and ");
    switch (by) {
    case SearchBy::Category:
        where +=
            QStringLiteral("类别 %1 :cat%2")
                .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape());
        params.insert(QStringLiteral("cat"), Dialect::likeContains(text));
        break;
    case SearchBy::NameOrCode:
        where += m_dm.GoodsTextCondition(text, params);
        break;
    case SearchBy::Barcode:
        where += QStringLiteral("条形码=:code");
        params.insert(QStringLiteral("code"), text);
        break;
    }
    run(where, params, QStringLiteral(" order by 类别,品名"));
    return true;
}

bool GoodsLookup::MayShowCosts()
{
    return CheckRight(m_session, *m_dm.Connection1(), m_messages, PurchasePriceRight);
}
