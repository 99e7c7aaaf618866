/*
 * Loads the purchase lines and warehouse stock of one goods while its panel is open. Toggle opens
 * or closes the panel, Follow moves it to another goods, and both load through the same method
 * using m_goods.
 */
#include "masterdata/goods/goods_history.h"

#include "common/frame/open_by_number.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"

GoodsHistory::GoodsHistory(Session &session, DataModule &dm, Messages &messages)
    : purchases(dm.Connection1())
    , stock(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

bool GoodsHistory::Toggle(int goodsId)
{
    if (m_open) {
        m_open = false;
        return false;
    }
    // Asked on opening only; closing has returned above. A refusal leaves the panel closed and
    // m_goods unchanged.
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 6))
        return false;
    m_open = true;
    m_goods = goodsId;
    load();
    return true;
}

// Repeated calls for the same goods cost no query. While closed the number is not remembered,
// since Toggle receives it again.
void GoodsHistory::Follow(int goodsId)
{
    if (!m_open || goodsId == m_goods)
        return;
    m_goods = goodsId;
    load();
}

void GoodsHistory::load()
{
    const SqlParams goods{{"a", m_goods}};
    // The left joins keep a line whose supplier or unit is no longer found, with those columns
    // null. The order puts the newest first, so the limit drops the oldest.
    m_dm.RunSql(purchases,
                QStringLiteral("select n.进货日期,s.名称 as 进货供应商,m.数量,p.单位,m.商品价格,"
                               "n.进货单号 from 进货明细 m join 进货主表 n on n.进货单号=m.单号 "
                               "left join 供货商资料 s on s.编号=n.进货商编号 left join 商品价格 p "
                               "on p.编号=m.单位编号 where m.商品编号=:a "
                               "order by n.进货日期 desc,n.进货单号 desc limit 30"),
                goods);
    m_dm.RunSql(stock,
                QStringLiteral("select k.商品编号,w.仓库名字 as 仓库名称,k.数量,k.仓库编号 from "
                               "仓库库存 k left join 仓库资料 w on w.仓库编号=k.仓库编号 "
                               "where k.商品编号=:a order by k.仓库编号 desc"),
                goods);
}

void GoodsHistory::OpenPurchase(DocumentWindows &windows, const QString &editionName)
{
    if (purchases.isOpen() && !purchases.isEmpty())
        OpenBillByNumber(m_dm, m_messages, windows, editionName,
                         purchases.asString(QStringLiteral("进货单号")));
}
