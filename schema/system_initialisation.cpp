#include "schema/system_initialisation.h"

#include "core/data/sql_name.h"
#include "core/data/transaction.h"

const QStringList &BusinessDocumentTables()
{
    static const QStringList tables = {
        // Postings that follow from documents.
        QStringLiteral("商品流通表"),
        QStringLiteral("商品流通日汇总"),
        QStringLiteral("商品流通仓日汇总"),
        QStringLiteral("仓库库存"),
        QStringLiteral("库存金额汇总"),
        QStringLiteral("分仓库存汇总"),
        QStringLiteral("商品库存汇总"),
        QStringLiteral("财_审核"),
        QStringLiteral("财_借贷表"),
        QStringLiteral("财_现金流量表"),
        QStringLiteral("财_结算明细"),
        QStringLiteral("财_结账主表"),
        // The serial numbers the documents brought in and took out: a serial is only ever
        // entered against a document.
        QStringLiteral("商品条码库"),
        // Purchase, sales and till documents.
        QStringLiteral("进货订单明细"),
        QStringLiteral("进货订单主表"),
        QStringLiteral("进货明细"),
        QStringLiteral("进货主表"),
        QStringLiteral("进货退货明细"),
        QStringLiteral("进货退货主表"),
        QStringLiteral("销售订单明细"),
        QStringLiteral("销售订单主表"),
        QStringLiteral("销售明细"),
        QStringLiteral("销售主表"),
        QStringLiteral("销售退货明细"),
        QStringLiteral("销售退货主表"),
        QStringLiteral("企业销售明细"),
        QStringLiteral("pos销售"),
        QStringLiteral("销售POS主表"),
        QStringLiteral("销售pos明细"),
        QStringLiteral("pos积分表"),
        // Daily totals of the sales, till and sales return lines, and of the sales and till bills.
        QStringLiteral("销售日汇总"),
        QStringLiteral("销售店日汇总"),
        QStringLiteral("销售pos日汇总"),
        QStringLiteral("销售pos店日汇总"),
        QStringLiteral("销售单据日汇总"),
        QStringLiteral("销售客户日汇总"),
        QStringLiteral("销售pos单据日汇总"),
        QStringLiteral("销售退货店日汇总"),
        QStringLiteral("Zorvik_会员积分表"),
        QStringLiteral("POS积分换领表"),
        QStringLiteral("POS积分变动表"),
        QStringLiteral("财_客户对账表"),
        QStringLiteral("业务报价表"),
        QStringLiteral("Zorvik_业务报价主表"),
        QStringLiteral("Zorvik_业务报价明细"),
        // Stock documents, and headers no window writes yet that name employees.
        QStringLiteral("仓库调拨明细"),
        QStringLiteral("仓库调拨主表"),
        QStringLiteral("产品报损溢明细"),
        QStringLiteral("产品报损溢主表"),
        QStringLiteral("仓库领料明细"),
        QStringLiteral("仓库领料主表"),
        QStringLiteral("仓库退料明细"),
        QStringLiteral("仓库退料主表"),
        QStringLiteral("仓库进仓明细"),
        QStringLiteral("仓库进仓主表"),
        QStringLiteral("产品拆分明细"),
        QStringLiteral("产品拆分主表"),
        QStringLiteral("产品组装明细"),
        QStringLiteral("产品组装主表"),
        QStringLiteral("仓库盘点明细"),
        QStringLiteral("仓库盘点主表"),
        QStringLiteral("仓库领用主表"),
        QStringLiteral("借货退还主表"),
        QStringLiteral("加工回收主表"),
        // Parts sales of the service desk.
        QStringLiteral("Zorvik_销售明细"),
        QStringLiteral("Zorvik_销售主表"),
        // Service tickets, their follow-ups and the brand computers sold.
        QStringLiteral("Zorvik_维护资料"),
        QStringLiteral("Zorvik_业务跟进"),
        QStringLiteral("Zorvik_新机记录"),
        // The technician's profit, returns for repair, projects and web contracts; the quote
        // templates stay, as a quote moves no stock or money.
        QStringLiteral("Zorvik_维护利润"),
        QStringLiteral("Zorvik_返修管理"),
        QStringLiteral("Zorvik_商务安排"),
        QStringLiteral("Zorvik_商务跟进"),
        QStringLiteral("互联项目"),
        // Payroll entries and computed wage sheets; the catalogue of items stays.
        QStringLiteral("计件数据表"),
        QStringLiteral("计工数据表"),
        QStringLiteral("计罚数据表"),
        QStringLiteral("计奖数据表"),
        QStringLiteral("工资表"),
        // Customer credit, prepayments and loans with their settlements.
        QStringLiteral("财_客户挂账"),
        QStringLiteral("财_客户预收"),
        QStringLiteral("财_借贷业务"),
        QStringLiteral("财_借贷结算表"),
        // Transfers, other income and expense, and cash closings.
        QStringLiteral("财_转账业务"),
        QStringLiteral("财_收支主表"),
        QStringLiteral("财_收支明细"),
        QStringLiteral("财_结账记录主表"),
        QStringLiteral("财_结账记录明细"),
        // Production budgets and orders; formulas stay, as the goods they describe do.
        QStringLiteral("成品计算"),
        QStringLiteral("成品计算明细"),
        QStringLiteral("生产管理主表"),
        QStringLiteral("生产管理明细"),
    };
    return tables;
}

void SetSystemInitial(Database &db, int value)
{
    Transaction transaction(db);
    const int previous = db.scalar(QStringLiteral("select 系统初始 from 基本资料")).toInt();
    db.exec(QStringLiteral("update 基本资料 set 系统初始=:a"), {{"a", value}});
    if (previous == 0 && value != 0) {
        const QStringList existing = db.handle().tables();
        for (const QString &table : BusinessDocumentTables()) {
            if (existing.contains(table, Qt::CaseInsensitive))
                db.exec(QStringLiteral("delete from ") + SqlName(table));
        }
        // Totals that the deleted flows and movements built up start again from zero.
        // Whether a goods is kept by serial number is its setting, not a total: it stays.
        db.exec(QStringLiteral("update 商品资料 set 现有库存=0"));
        db.exec(QStringLiteral("update 财_账户 set 金额=0"));
        // A member's points are the sum of his movements, which are gone.
        db.exec(QStringLiteral("update Zorvik_客户资料 set 积分=0"));
        // Likewise a customer's prepayment balance, kept from his prepayment rows.
        db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=0"));
    }
    transaction.commit();
}
