#include "finance/money/credit_window_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"

namespace {

// A credit document's columns with the names the list, the voucher and the report show.
const QString CreditColumns =
    QStringLiteral("g.*,c.名称 as 借贷单位,c.名称 as 客户名称,k.科目名称 as 挂账明细,e.名字 as "
                   "经手人 from 财_客户挂账 g left join Zorvik_客户资料 c on c.编号=g.单位编号 "
                   "left join 财_会计科目 k on k.科目编号=g.业务类别 left join 雇员资料 e on "
                   "e.编号=g.经手人员");

} // namespace

CreditWindowRules::CreditWindowRules(Session &session, DataModule &dm, Messages &messages)
    : MoneyWindowRules(session, dm, messages, {90, 91, 92, 93})
{
}

void CreditWindowRules::setListSql(Dataset &list)
{
    list.setSql(QStringLiteral("select %1 where g.结算=0 and g.shopid=:s order by g.编号")
                    .arg(CreditColumns),
                {{"s", m_session.CurrentBranchId}});
}

QString CreditWindowRules::numberSelect() const
{
    return QStringLiteral("select %1 where g.单号=:n").arg(CreditColumns);
}

void CreditWindowRules::SetCustomer(int customer)
{
    m_draft.customerName = nameOf(Named::Customer, customer);
    m_draft.customer = m_draft.customerName.isEmpty() ? 0 : customer;
}

void CreditWindowRules::startNew(const QString &number)
{
    m_draft = CreditDraft();
    m_draft.number = number;
    m_draft.date = m_session.CurrentDate;
    m_draft.dueDate = m_session.CurrentDate.addDays(m_session.ReceiptTermDays);
}

void CreditWindowRules::startModify()
{
    const Dataset &row = list();
    m_draft = CreditDraft();
    m_draft.isNew = false;
    m_draft.number = row.asString(QStringLiteral("单号"));
    m_draft.category = row.asInt(QStringLiteral("业务类别"));
    m_draft.categoryName = row.asString(QStringLiteral("挂账明细"));
    SetCustomer(row.asInt(QStringLiteral("单位编号")));
    m_draft.date = row.value(QStringLiteral("业务日期")).toDate();
    m_draft.dueDate = row.value(QStringLiteral("收款期限")).toDate();
    m_draft.account = row.asInt(QStringLiteral("业务账户"));
    m_draft.withoutAccount = m_draft.account == 0;
    m_draft.handler = row.asInt(QStringLiteral("经手人员"));
    m_draft.amount = row.asMoney(QStringLiteral("借出金额"));
    m_draft.note = row.asString(QStringLiteral("备注"));
}

QString CreditWindowRules::saveQuestion(bool isNew) const
{
    return isNew ? QStringLiteral("是否新增客户挂账单据!")
                 : QStringLiteral("是否修改客户挂账单据!");
}

QString CreditWindowRules::savedText(const QString &, bool isNew) const
{
    return isNew ? QStringLiteral("客户挂账单据新增成功!")
                 : QStringLiteral("客户挂账单据修改成功!");
}

QString CreditWindowRules::saveDraft()
{
    return SaveCredit(*m_dm.Connection1(), m_session, m_draft);
}

void CreditWindowRules::deleteDocument(const QString &number)
{
    DeleteCredit(*m_dm.Connection1(), m_session, number);
}

PrintJob CreditWindowRules::printJob()
{
    Dataset &row = list();
    PrintJob job;
    job.templateName = QStringLiteral("挂账存档凭证");
    job.data = {{QStringLiteral("挂账资料"), DatasetSource(&row)}};
    job.variables = {{QStringLiteral("挂账类别"), row.asString(QStringLiteral("挂账明细"))},
                     {QStringLiteral("挂账单位"), row.asString(QStringLiteral("借贷单位"))},
                     {QStringLiteral("经手人"), row.asString(QStringLiteral("经手人"))}};
    return job;
}

CreditStatistics::CreditStatistics(Session &session, DataModule &dm)
    : m_session(session)
    , m_dm(dm)
    , m_rows(dm.Connection1())
{
}

void CreditStatistics::Search(State state, const QString &customerName)
{
    m_state = state;
    m_name = customerName.trimmed();
    static const QString settled[] = {QStringLiteral(" and g.结算=1"),
                                      QStringLiteral(" and g.结算=0"), QString()};
    const QString where =
        QStringLiteral("where g.shopid=:s%1 and g.单位编号 in (select 编号 from Zorvik_客户资料 "
                       "where 名称 %2 :t%3)")
            .arg(settled[int(state)], m_dm.Connection1()->dialect().caseInsensitiveLike(m_name),
                 Dialect::likeEscape());
    const SqlParams params{{"s", m_session.CurrentBranchId}, {"t", Dialect::likeContains(m_name)}};
    m_rows.setSql(QStringLiteral("select %1 %2 order by g.业务日期 desc").arg(CreditColumns, where),
                  params);
    m_rows.open();
    QSqlQuery sums = m_dm.Connection1()->exec(
        QStringLiteral("select sum(g.借出金额),sum(g.结算金额) from 财_客户挂账 g %1").arg(where),
        params);
    m_dm.Connection1()->next(sums);
    m_lent = Money::fromSql(sums.value(0));
    m_collected = Money::fromSql(sums.value(1));
}

PrintJob CreditStatistics::printJob()
{
    static const QString states[] = {QStringLiteral("已结算"), QStringLiteral("未结算"),
                                     QStringLiteral("全部单据")};
    PrintJob job;
    job.templateName = QStringLiteral("客户挂账明细报表");
    job.data = {{QStringLiteral("客户挂账明细"), DatasetSource(&m_rows)}};
    job.variables = {
        {QStringLiteral("单据标题"), m_session.CompanyName + QStringLiteral("客户挂账明细")},
        {QStringLiteral("查询条件"), states[int(m_state)]},
        {QStringLiteral("查询内容"), m_name},
        {QStringLiteral("借出款项"), MoneyText(m_lent)},
        {QStringLiteral("已收款项"), MoneyText(m_collected)},
        {QStringLiteral("未收款项"), MoneyText(outstanding())}};
    return job;
}
