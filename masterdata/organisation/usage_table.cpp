#include "masterdata/organisation/usage_table.h"

#include "core/data/sql_name.h"

const std::vector<UsageProbe> &UsageProbes()
{
    using K = UsageKind;
    static const std::vector<UsageProbe> probes = {
        // Money owed or held for a customer would be lost with the row.
        {K::Customer, "Zorvik_客户资料", "编号", "预付款<>0"},
        {K::Customer, "Zorvik_客户资料", "编号", "积分<>0"},
        {K::Customer, "财_借贷表", "单位编号"},
        {K::Customer, "企业体系", "cusid"},
        {K::Customer, "销售主表", "客户编号"},
        {K::Customer, "销售pos主表", "客户编号"},
        {K::Customer, "pos积分表", "客户编号"},
        {K::Customer, "POS积分换领表", "单位"},
        {K::Customer, "POS积分变动表", "客户"},
        {K::Customer, "财_客户对账表", "客户编号"},
        {K::CustomerType, "Zorvik_客户资料", "类别"},
        {K::Supplier, "财_借贷表", "单位编号1"},
        {K::Supplier, "企业体系", "provid"},
        {K::Employee, "Zorvik_客户资料", "所属业务员"},
        {K::Employee, "企业体系", "empid"},
        {K::Employee, "销售主表", "销售员"},
        // An employee who left still names the department.
        {K::Department, "雇员资料", "部门代码", nullptr, "本部门尚有雇员，不能删除!"},
        {K::Department, "部门资料", "所属部门", nullptr, "本部门下级尚未删除，请先删除下级部门!"},
        {K::Department, "工作职务", "部门", nullptr, "本部门尚有岗位，不能删除!"},
        {K::Department, "企业体系", "deparid"},
        {K::Position, "雇员资料", "岗位代码", nullptr, "本岗位尚有雇员，不能删除!"},
        {K::Subject, "财_现金流量表", "类别编号", nullptr, "本会计科目已产生交易数据,不能删除!"},
        {K::Subject, "财_审核", "业务编号", nullptr, "本会计科目已产生交易数据,不能删除!"},
        {K::Subject, "财_会计科目", "所属科目", nullptr, "本会计科下还有子目录未删除,不能删除!"},
        {K::Account, "财_现金流量表", "账户", nullptr, "本账户已产生交易数据，不能删除！"},
        {K::Account, "企业体系", "bankid"},
        // A stock row blocks even at quantity 0: the goods' flow history names the warehouse.
        {K::Warehouse, "仓库库存", "仓库编号", nullptr, "本仓库已有数据,不可删除!"},
        {K::Warehouse, "企业体系", "wareid"},
        // Purchase orders, receipts and returns.
        {K::Supplier, "进货订单主表", "客户"},
        {K::Supplier, "进货主表", "进货商编号"},
        {K::Supplier, "进货退货主表", "编号"},
        {K::Employee, "进货主表", "收货人编号"},
        {K::Employee, "进货退货主表", "经手人"},
        {K::Warehouse, "进货主表", "仓库编号"},
        {K::Warehouse, "进货退货主表", "仓号"},
        {K::Warehouse, "销售主表", "销售仓库"},
        {K::Warehouse, "销售pos主表", "销售仓库"},
        {K::Warehouse, "POS积分换领表", "仓库"},
        // Sales returns.
        {K::Customer, "销售退货主表", "编号"},
        {K::Employee, "销售退货主表", "经手人"},
        {K::Warehouse, "销售退货主表", "仓号"},
        // Receipts and payments (财_结账主表): the customer or supplier by 收付, the account.
        {K::Customer, "财_结账主表", "单位", "收付 in (0,3)"},
        {K::Supplier, "财_结账主表", "单位", "收付 in (1,2)"},
        {K::Account, "财_结账主表", "账户"},
        // Sales orders (销售订单主表).
        {K::Customer, "销售订单主表", "客户"},
        {K::Employee, "销售订单主表", "业务员"},
        // Quotations (Zorvik_业务报价主表) and the service desk's parts sales (Zorvik_销售主表).
        {K::Customer, "Zorvik_业务报价主表", "单位编号"},
        {K::Employee, "Zorvik_业务报价主表", "报价人员"},
        {K::Customer, "Zorvik_销售主表", "客户"},
        {K::Employee, "Zorvik_销售主表", "销售人"},
        {K::Warehouse, "Zorvik_销售主表", "仓库"},
        // Payroll: entries, the attendance tables and a computed month name the employee.
        {K::Employee, "员工考勤表", "工号"},
        {K::Employee, "计件工资明细表", "工号"},
        {K::Employee, "计件数据表", "工号"},
        {K::Employee, "计奖数据表", "工号"},
        {K::Employee, "计工数据表", "雇员编号"},
        {K::Employee, "计罚数据表", "工号"},
        {K::Employee, "工资表", "员工编号"},
        // Entries keep their department for the lists and the analysis; an operation belongs
        // to one.
        {K::Department, "计件数据表", "部门"},
        {K::Department, "计工数据表", "部门"},
        {K::Department, "计罚数据表", "部门"},
        {K::Department, "计奖数据表", "部门"},
        {K::Department, "工序价格", "工种代码"},
        {K::JobType, "雇员资料", "工种代码", nullptr, "本部门尚有雇员，不能删除!"},
        // Stock documents: transfers, loss and overflow, material requisitions and returns.
        {K::Warehouse, "仓库调拨主表", "调出仓"},
        {K::Warehouse, "仓库调拨主表", "调入仓"},
        {K::Warehouse, "产品报损溢主表", "所属仓库"},
        {K::Warehouse, "仓库领料主表", "领料仓"},
        {K::Warehouse, "仓库退料主表", "退料仓"},
        {K::Employee, "仓库调拨主表", "经手人"},
        {K::Employee, "产品报损溢主表", "经办员工"},
        {K::Employee, "仓库领料主表", "领料人"},
        {K::Employee, "仓库领料主表", "经手人"},
        {K::Employee, "仓库退料主表", "退料人"},
        {K::Employee, "仓库退料主表", "经手人"},
        {K::Department, "产品报损溢主表", "所属部门"},
        {K::Department, "仓库领料主表", "领料部门"},
        {K::Department, "仓库退料主表", "退料部门"},
        // Stock-in from production, splitting and assembling.
        {K::Warehouse, "仓库进仓主表", "进仓仓库"},
        {K::Warehouse, "产品拆分主表", "拆分仓库"},
        {K::Warehouse, "产品组装主表", "组装仓库"},
        {K::Employee, "仓库进仓主表", "仓管员"},
        {K::Employee, "仓库进仓主表", "送料员"},
        {K::Employee, "产品拆分主表", "经办员工"},
        {K::Employee, "产品组装主表", "经办员工"},
        {K::Department, "仓库进仓主表", "进仓部门"},
        {K::Department, "产品拆分主表", "所属部门"},
        {K::Department, "产品组装主表", "所属部门"},
        // Headers no window writes yet that name employees.
        {K::Employee, "仓库领用主表", "仓管员"},
        {K::Employee, "仓库领用主表", "领用人"},
        {K::Employee, "借货退还主表", "退料人员"},
        {K::Employee, "借货退还主表", "经手人员"},
        {K::Employee, "加工回收主表", "员工号"},
        {K::Employee, "加工回收主表", "经手人"},
        // Service tickets and the brand computers sold.
        {K::Customer, "Zorvik_维护资料", "客户编号"},
        {K::Customer, "Zorvik_新机记录", "客户编号"},
        {K::Employee, "Zorvik_维护资料", "维护员ID"},
        {K::Employee, "Zorvik_新机记录", "销售员"},
        {K::Employee, "Zorvik_新机记录", "调试员"},
        {K::Department, "Zorvik_维护资料", "服务单位"},
        // Service records: technician profit, quotes, returns for repair and projects.
        {K::Employee, "Zorvik_维护利润", "员工"},
        {K::Employee, "Zorvik_配置", "报价员工"},
        {K::Employee, "Zorvik_配置", "装机员工"},
        {K::Employee, "Zorvik_返修管理", "接修人员"},
        {K::Employee, "Zorvik_返修管理", "送修员工"},
        {K::Employee, "Zorvik_返修管理", "经手人"},
        {K::Employee, "Zorvik_商务安排", "接单人员"},
        {K::Employee, "Zorvik_商务安排", "移交人员"},
        {K::Employee, "Zorvik_商务安排", "销单人员"},
        {K::Employee, "Zorvik_商务安排", "跟进人员"},
        {K::Employee, "Zorvik_商务跟进", "跟进人员"},
        {K::Supplier, "Zorvik_返修管理", "返修单位"},
        {K::Contact, "Zorvik_返修管理", "物流"},
        {K::Department, "Zorvik_商务安排", "移交部门"},
        // Customer credit, prepayments, loans and their settlements (their operator columns
        // hold operator ids, not employees).
        {K::Customer, "财_客户挂账", "单位编号"},
        {K::Employee, "财_客户挂账", "经手人员"},
        {K::Account, "财_客户挂账", "业务账户", "业务账户<>0"},
        {K::Subject, "财_客户挂账", "业务类别"},
        {K::Customer, "财_客户预收", "客户编号"},
        {K::Employee, "财_客户预收", "经手人员"},
        {K::Account, "财_客户预收", "转入账户"},
        {K::Contact, "财_借贷业务", "单位编号"},
        {K::Employee, "财_借贷业务", "经手人员"},
        {K::Account, "财_借贷业务", "业务账户"},
        {K::Subject, "财_借贷业务", "业务类别"},
        {K::Account, "财_借贷结算表", "结算账户"},
        // Transfers and other income and expense.
        {K::Account, "财_转账业务", "转出账户"},
        {K::Account, "财_转账业务", "转入账户"},
        {K::Employee, "财_转账业务", "经手人"},
        {K::Account, "财_收支主表", "来源"},
        {K::Employee, "财_收支主表", "经手人"},
        {K::Subject, "财_收支明细", "类别"},
        {K::Department, "财_收支明细", "部门"},
        // Stocktaking: the counted warehouse, the counting employee and the counted goods.
        {K::Warehouse, "仓库盘点主表", "盘点仓库"},
        {K::Employee, "仓库盘点主表", "点算员工"},
        {K::Goods, "仓库盘点明细", "商品编号"},
        // Production: formulas of a goods or using it, and production orders.
        {K::Goods, "成品配方", "商品编号"},
        {K::Goods, "成品配方明细", "商品编号"},
        {K::Goods, "生产管理主表", "产品号"},
        {K::Goods, "生产管理明细", "商品编号"},
        // Production orders.
        {K::Department, "生产管理主表", "生产部门"},
        {K::Warehouse, "生产管理主表", "生产仓"},
    };
    return probes;
}

const UsageProbe *FindUsage(Database &db, UsageKind kind, const QVariant &key)
{
    for (const UsageProbe &probe : UsageProbes()) {
        if (probe.kind != kind)
            continue;
        QString sql = QStringLiteral("select 1 from %1 where %2=:k")
                          .arg(SqlName(QString::fromUtf8(probe.table)),
                               SqlName(QString::fromUtf8(probe.column)));
        if (probe.condition)
            sql += QStringLiteral(" and (%1)").arg(QString::fromUtf8(probe.condition));
        if (db.scalar(sql + QStringLiteral(" limit 1"), {{QStringLiteral("k"), key}}).isValid())
            return &probe;
    }
    return nullptr;
}
