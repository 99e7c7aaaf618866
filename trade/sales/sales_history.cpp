/*
 * Runs the four look-ups shown beside a bill, each filling a dataset of its own that the accessors
 * hand out by reference. The constructor first adds the trade line fields and then runs every
 * query once, so the field setup has to stay ahead of the queries. Later calls refill the same
 * datasets, so grids made over them stay attached, and the previous result is replaced.
 */
#include "trade/sales/sales_history.h"
#include "trade/sales/line_amounts.h"

#include "common/routines/data_module.h"
#include "core/data/field_format.h"

SalesHistory::SalesHistory(DataModule &dm)
    : m_dm(dm)
    , m_customerGoods(dm.Connection1())
    , m_purchasePrices(dm.Connection1())
    , m_record(dm.Connection1())
    , m_profit(dm.Connection1())
{
    AddTradeLineFields(m_customerGoods, dm, false);
    AddTradeLineFields(m_purchasePrices, dm, false);
    AddTradeLineFields(m_record, dm, false);
    // Only this dataset gets the fields with `true`: BillProfit selects 进价 but no 利润, which has to
    // come from the added fields.
    AddTradeLineFields(m_profit, dm, true);
    // Open, without rows, so that the grids made over them know every column.
    CustomerGoods(0, 0);
    PurchasePrices(0);
    CustomerRecord(-1);
    BillProfit(QString());
}

bool SalesHistory::CustomerGoods(int customer, int goods)
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    // The goods' lines first (ix_sale_line_goods), then their bills by number.
    m_dm.RunSql(m_customerGoods,
                QStringLiteral("select n.销售日期,m.数量,m.单位编号,m.商品价格,m.商品编号 from "
                               "销售明细 m join 销售主表 n on n.销售单号=m.单号 where "
                               "n.客户编号=:b and m.商品编号=:a order by n.销售日期 desc,"
                               "m.自动编号 desc limit 20"),
                {{"a", goods}, {"b", customer}});
    return !m_customerGoods.isEmpty();
}

bool SalesHistory::PurchasePrices(int goods)
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    // The left join keeps a purchase whose supplier is no longer on file; its 进货供应商 is then null.
    m_dm.RunSql(
        m_purchasePrices,
        QStringLiteral("select s.名称 as 进货供应商,n.进货日期,m.数量,m.单位编号,m.商品价格,"
                       "m.商品编号 from 进货明细 m join 进货主表 n on n.进货单号=m.单号 "
                       "left join 供货商资料 s on s.编号=n.进货商编号 where m.商品编号=:a "
                       "order by n.进货日期 desc,m.自动编号 desc limit 30"),
        {{"a", goods}});
    return !m_purchasePrices.isEmpty();
}

void SalesHistory::CustomerRecord(int customer)
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    // The customer's bills newest first (ix_sale_customer), then their lines by number.
    m_dm.RunSql(
        m_record,
        QStringLiteral("select n.销售日期,n.销售单号,m.商品编号,m.数量,m.单位编号,m.商品价格,"
                       "m.商品备注 from 销售明细 m join 销售主表 n on n.销售单号=m.单号 "
                       "where n.客户编号=:a order by n.销售日期 desc,n.销售单号 desc,"
                       "m.自动编号 limit %1")
            .arg(RecordLimit),
        {{"a", customer}});
}

void SalesHistory::BillProfit(const QString &number)
{
    m_dm.EnsureOpen(m_dm.Q_unit);
    m_dm.RunSql(m_profit,
                QStringLiteral("select n.销售日期,m.商品编号,m.数量,m.单位编号,m.商品价格,m.进价 "
                               "from 销售明细 m join 销售主表 n on n.销售单号=m.单号 where "
                               "n.销售单号=:a order by m.自动编号"),
                {{"a", number}});
}

QStringList SalesStatusTexts(const QString &business, int lines, Money quantity)
{
    // The two texts come back in pane order. The sum passes through its SQL text, the form in
    // which it is given to FormatFieldValue.
    return {QStringLiteral("【%1 】【销售商品种类 】%2").arg(business).arg(lines),
            QStringLiteral("       【销售商品总数量 】") +
                FormatFieldValue(quantity.toSqlText(), FieldType::quantity(4))};
}
