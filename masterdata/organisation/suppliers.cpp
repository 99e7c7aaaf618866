/*
 * Describes the supplier register to the general register rules and adds the purchase history of
 * the current supplier. The table, required fields, searches, lookups and prints are data in a
 * RegisterKind handed to the base class, so most changes to the register are made there. The
 * history is one query whose rows are folded into days with subtotals.
 */
#include "masterdata/organisation/suppliers.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"

namespace {

// The sharing and branch filters come from the session at the time the rules are constructed, so
// the session must have them filled in by then.
RegisterKind SupplierKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("供货商资料");
    kind.usage = UsageKind::Supplier;
    kind.pictureKind = QStringLiteral("供货商");
    kind.required = {{QStringLiteral("联系人"), QStringLiteral("联系人不能为空,请重新输入")},
                     {QStringLiteral("名称"), QStringLiteral("供货商名不能为空,请重新输入")},
                     {QStringLiteral("地区"), QStringLiteral("所属地区不能为空,请重新输入")},
                     {QStringLiteral("地址"), QStringLiteral("地址不能为空,请重新输入")}};
    kind.logNew = QStringLiteral("新增供货商资料");
    kind.logModify = QStringLiteral("修改供货商资料");
    kind.logDelete = QStringLiteral("删除供货商资料");
    kind.busyName = QStringLiteral("供货商管理");
    kind.systemRows = true;
    kind.pinyinInitials = true;
    kind.shareFilter = session.SupplierShareFilter;
    kind.openingFilter = session.BranchAndFilter;
    // The search on 简介 differs from the other two in its flag: it alone passes false, which leaves
    // it outside branch sharing.
    kind.searches = {
        {{QStringLiteral("拼音助记"), QStringLiteral("名称"), QStringLiteral("联系人")},
         {},
         true,
         {}},
        {{QStringLiteral("地区"), QStringLiteral("地址")}, {}, true, {}},
        {{QStringLiteral("简介")}, {}, false, {}}};
    kind.lookups = {&DataModule::Q_Provider};
    kind.prints = {
        {QStringLiteral("导出EXCEL报表"), 235, {}, {}, {}, QStringLiteral("供货商详细资料")},
        {QStringLiteral("打印供应商明细表"), 235, QStringLiteral("供货商资料明细表-所有"),
         QStringLiteral("供货商明细记录"), QStringLiteral("单据标题"),
         QStringLiteral("供货商资料明细表")},
        {QStringLiteral("供货商返修资料打印"), 0, QStringLiteral("供货商返修资料"),
         QStringLiteral("供货商明细记录"), QStringLiteral("单据标题"),
         QStringLiteral("供货商资料明细表")}};
    return kind;
}

} // namespace

SupplierRules::SupplierRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, SupplierKind(session))
{
}

// The base defaults go in first, so the values set here win where both set a field.
void SupplierRules::fillDefaults(Dataset &row)
{
    RegisterRules::fillDefaults(row);
    row.setValue(QStringLiteral("性别"), QStringLiteral("男"));
    row.setValue(QStringLiteral("删除"), 1);
}

// The right is checked before anything else, then a running edit, then an empty list; the query
// needs a current row for its 编号. Each refusal returns nullopt, so a returned list holds at least
// one day.
std::optional<QList<PurchaseDay>> SupplierRules::PurchaseHistory()
{
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, 6))
        return std::nullopt;
    if (isEditing()) {
        MsgInProgress(m_messages);
        return std::nullopt;
    }
    if (IsEmptyData(m_messages, list()))
        return std::nullopt;
    // BranchWhereFilter carries only the login's branch number.
    const auto rows = m_dm.OpenTempQuery(
        QStringLiteral("select 单号,进货日期,类别,品名,数量,单位,商品价格 from 进货详细资料视图 "
                       "where 单号 in (select 进货单号 from 进货主表 %1) and 进货商编号=:supplier "
                       "order by 进货日期 desc, 自动编号 desc limit 1000")
            .arg(m_session.BranchWhereFilter),
        {{QStringLiteral("supplier"), list().asInt(QStringLiteral("编号"))}});
    if (rows->isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("本供应商没有采购记录!"));
        return std::nullopt;
    }
    QList<PurchaseDay> days;
    // The rows arrive newest date first, so the lines of one day are adjacent and comparing with
    // the last group is enough: 3 May, 3 May, 2 May gives two groups. Changing the sort order
    // would split days. The limit may cut through the oldest day, whose total then covers only the
    // lines that were read.
    for (rows->first(); !rows->eof(); rows->next()) {
        const QDate date = rows->value(QStringLiteral("进货日期")).toDate();
        if (days.isEmpty() || days.last().date != date)
            days.append({date, {}, {}});
        PurchaseLine line{rows->asString(QStringLiteral("单号")),
                          rows->asString(QStringLiteral("类别")),
                          rows->asString(QStringLiteral("品名")),
                          rows->asString(QStringLiteral("单位")),
                          rows->value(QStringLiteral("数量")),
                          rows->asMoney(QStringLiteral("商品价格")),
                          {}};
        // The amount is worked out here because the query does not select one: 3 at 12.50 gives
        // 37.50, which is also added to the day's total.
        line.amount = line.price.times(Money::fromSql(line.quantity));
        days.last().total += line.amount;
        days.last().lines.append(line);
    }
    return days;
}
