#include "finance/loans/loan_window_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"
#include "finance/settlement/loan_settlements.h"
#include "finance/settlement/settlement.h"

namespace {

constexpr int DeleteRight = 97, CollectRight = 57, RepayRight = 58;

// The condition of a loan search for `name` after "where", bound by :s, :t (and :k for one
// kind).
QString LoanCondition(const Dialect &dialect, LoanState state, const QString &name)
{
    static const QString states[] = {QStringLiteral(" and 结算=0"), QStringLiteral(" and 结算<>0"),
                                     QString()};
    return QStringLiteral("shopid=:s%1 and 单位名称 %2 :t%3")
        .arg(states[int(state)], dialect.caseInsensitiveLike(name), Dialect::likeEscape());
}

// Every loan search needs a name when it asks for every loan.
bool RefusesEveryLoanWithoutName(Messages &messages, LoanState state, const QString &name)
{
    if (state != LoanState::All || !name.trimmed().isEmpty())
        return false;
    messages.Inform(QStringLiteral("全部查询请输入查询条件~!"), MoneyPromptCaption);
    return true;
}

} // namespace

LoanWindowRules::LoanWindowRules(Session &session, DataModule &dm, Messages &messages, bool lent)
    : MoneyWindowRules(session, dm, messages, {95, 96, DeleteRight, 98})
    , m_lent(lent)
{
    // A computed column: the engines give no type the grid would show as money.
    list().setFieldType(QStringLiteral("结余金额"), FieldType::money());
}

const MoneyDocumentKind &LoanWindowRules::kind() const
{
    return m_lent ? LentLoanKind() : BorrowedLoanKind();
}

void LoanWindowRules::setListSql(Dataset &list)
{
    list.setSql(
        QStringLiteral("select *,%1-结算金额 as 结余金额 from 财_借贷业务 where 借贷类别=:k "
                       "and %2 order by 编号")
            .arg(m_lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额"),
                 LoanCondition(m_dm.Connection1()->dialect(), m_state, m_name.trimmed())),
        {{"k", m_lent ? 1 : 0},
         {"s", m_session.CurrentBranchId},
         {"t", Dialect::likeContains(m_name.trimmed())}});
}

bool LoanWindowRules::Search(LoanState state, const QString &name)
{
    if (isEditing()) {
        MsgInProgress(m_messages);
        return false;
    }
    if (RefusesEveryLoanWithoutName(m_messages, state, name))
        return false;
    m_state = state;
    m_name = name;
    Open();
    return true;
}

void LoanWindowRules::SetParty(int contact)
{
    m_draft.party = contact;
    m_draft.partyName =
        m_dm.Connection1()
            ->scalar(QStringLiteral("select 公司 from 联系记录 where 编号=:c"), {{"c", contact}})
            .toString();
}

void LoanWindowRules::startNew(const QString &number)
{
    m_draft = LoanDraft();
    m_draft.lent = m_lent;
    m_draft.number = number;
    m_draft.date = m_session.CurrentDate;
    if (m_lent)
        m_draft.category = DefaultLentCategory;
}

void LoanWindowRules::startModify()
{
    const Dataset &row = list();
    m_draft = LoanDraft();
    m_draft.lent = m_lent;
    m_draft.isNew = false;
    m_draft.number = row.asString(QStringLiteral("单号"));
    m_draft.category = row.asInt(QStringLiteral("业务类别"));
    m_draft.party = row.asInt(QStringLiteral("单位编号"));
    m_draft.partyName = row.asString(QStringLiteral("单位名称"));
    m_draft.account = row.asInt(QStringLiteral("业务账户"));
    m_draft.date = row.value(QStringLiteral("业务日期")).toDate();
    m_draft.handler = row.asInt(QStringLiteral("经手人员"));
    m_draft.note = row.asString(QStringLiteral("备注"));
    m_draft.amount = row.asMoney(m_lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额"));
}

QString LoanWindowRules::saveQuestion(bool isNew) const
{
    if (isNew)
        return m_lent ? QStringLiteral("是否新增借出款项单据!")
                      : QStringLiteral("是否新增借入款项单据!");
    return m_lent ? QStringLiteral("是否修改借出单据!") : QStringLiteral("是否修改借入单据!");
}

QString LoanWindowRules::savedText(const QString &, bool isNew) const
{
    if (isNew)
        return m_lent ? QStringLiteral("借出款项单据新增成功!")
                      : QStringLiteral("借入款项单据新增成功!");
    return m_lent ? QStringLiteral("借出款项单修改成功!") : QStringLiteral("借入款项单据修改成功!");
}

QString LoanWindowRules::saveDraft()
{
    return SaveLoan(*m_dm.Connection1(), m_session, m_draft);
}

void LoanWindowRules::deleteDocument(const QString &number)
{
    DeleteLoan(*m_dm.Connection1(), m_session, number, m_lent);
}

std::optional<SettleRequest> LoanWindowRules::settleRequest()
{
    if (isEditing()) {
        m_messages.Inform(QStringLiteral("业务正在进行,请先保存!"), MoneyPromptCaption);
        return std::nullopt;
    }
    if (IsEmptyData(m_messages, list()) ||
        !CheckRight(m_session, *m_dm.Connection1(), m_messages, m_lent ? CollectRight : RepayRight))
        return std::nullopt;
    const Dataset &row = list();
    SettleRequest request;
    request.mode = m_lent ? 8 : 9;
    request.headerTable = QStringLiteral("财_借贷业务");
    request.numberColumn = QStringLiteral("单号");
    request.number = row.asString(QStringLiteral("单号"));
    request.partnerId = row.asInt(QStringLiteral("单位编号"));
    request.partnerName = row.asString(QStringLiteral("单位名称"));
    request.date = row.value(QStringLiteral("业务日期")).toDate();
    request.amountColumn = m_lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额");
    request.full = row.asMoney(request.amountColumn);
    request.settled = row.asMoney(QStringLiteral("结算金额"));
    return request;
}

PrintJob LoanWindowRules::printJob()
{
    Dataset &row = list();
    const QString side = m_lent ? QStringLiteral("借款") : QStringLiteral("贷款");
    PrintJob job;
    job.templateName = side + QStringLiteral("存档凭证");
    job.data = {{side + QStringLiteral("资料"), DatasetSource(&row)}};
    job.variables = {
        {side + QStringLiteral("类别"),
         m_dm.Connection1()
             ->scalar(QStringLiteral("select 科目名称 from 财_会计科目 where 科目编号=:c"),
                      {{"c", row.asInt(QStringLiteral("业务类别"))}})
             .toString()},
        {side + QStringLiteral("单位"), row.asString(QStringLiteral("单位名称"))},
        {QStringLiteral("经手人"), nameOf(Named::Employee, row.asInt(QStringLiteral("经手人员")))},
        {QStringLiteral("单据标题"),
         m_session.CompanyName +
             (m_lent ? QStringLiteral("外部借出凭证") : QStringLiteral("外部借入凭证"))}};
    return job;
}

LoanStatistics::LoanStatistics(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
{
    m_rows.setFieldType(QStringLiteral("结余金额"), FieldType::money());
}

bool LoanStatistics::Search(LoanState state, const QString &name)
{
    if (RefusesEveryLoanWithoutName(m_messages, state, name))
        return false;
    m_state = state;
    m_name = name.trimmed();
    const SqlParams params{{"s", m_session.CurrentBranchId}, {"t", Dialect::likeContains(m_name)}};
    // A lent loan's balance is what is still to collect; a borrowed one's is negative.
    const QString balance =
        QStringLiteral("case when 借贷类别=1 then 借出金额-结算金额 else 结算金额-借入金额 end");
    const QString condition = LoanCondition(m_dm.Connection1()->dialect(), state, m_name);
    m_rows.setSql(QStringLiteral("select *,%1 as 结余金额 from 财_借贷业务 where %2 order by 编号")
                      .arg(balance, condition),
                  params);
    m_rows.open();
    QSqlQuery sums = m_dm.Connection1()->exec(
        QStringLiteral(
            "select sum(case when 借贷类别=1 then 借出金额-结算金额 else 0 end),sum(case "
            "when 借贷类别=1 then 0 else 借入金额-结算金额 end) from 财_借贷业务 "
            "where %1")
            .arg(condition),
        params);
    m_dm.Connection1()->next(sums);
    m_lentOpen = Money::fromSql(sums.value(0));
    m_borrowedOpen = Money::fromSql(sums.value(1));
    m_balance = m_lentOpen - m_borrowedOpen;
    return true;
}

PrintJob LoanStatistics::printJob()
{
    static const QString states[] = {QStringLiteral("未结算"), QStringLiteral("已结算"),
                                     QStringLiteral("全部单据")};
    PrintJob job;
    job.templateName = QStringLiteral("外部借贷明细报表");
    job.data = {{QStringLiteral("外部借贷明细"), DatasetSource(&m_rows)}};
    job.variables = {
        {QStringLiteral("单据标题"), m_session.CompanyName + QStringLiteral("外部借贷明细表")},
        {QStringLiteral("查询条件"), states[int(m_state)]},
        {QStringLiteral("查询内容"), m_name},
        {QStringLiteral("借出未收款项"), MoneyText(m_lentOpen)},
        {QStringLiteral("借入未还款项"), MoneyText(m_borrowedOpen)},
        {QStringLiteral("借贷差额"), MoneyText(m_balance)}};
    return job;
}

LoanSettlementList::LoanSettlementList(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
{
}

void LoanSettlementList::Search(const QString &name)
{
    m_name = name.trimmed();
    m_rows.setSql(QStringLiteral("select * from 借贷结算视图 where shopid=:s and 借贷单位 %1 "
                                 ":t%2 order by 结算日期 desc%3")
                      .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(m_name),
                           Dialect::likeEscape(),
                           m_name.isEmpty() ? QStringLiteral(" limit 500") : QString()),
                  {{"s", m_session.CurrentBranchId}, {"t", Dialect::likeContains(m_name)}});
    m_rows.open();
}

bool LoanSettlementList::Delete()
{
    DocumentGuards guards(m_session, m_dm);
    if (IsEmptyData(m_messages, m_rows) || guards.BranchGuard(m_messages, m_rows) ||
        !CheckRight(m_session, *m_dm.Connection1(), m_messages, DeleteRight))
        return false;
    const QString number = m_rows.asString(QStringLiteral("结算单号"));
    if (guards.AuditGuard(m_messages, number))
        return false;
    if (m_messages.Ask(
            QStringLiteral("是否删掉收款单，结算单据号-%1，删除后借贷单据状态还原为未结算"
                           "状态!")
                .arg(number),
            QStringLiteral("询问!")) == Messages::Answer::No)
        return false;
    try {
        DeleteLoanSettlement(*m_dm.Connection1(), m_session, number);
    } catch (const SettlementRefused &refused) {
        m_messages.Inform(QString::fromUtf8(refused.what()), MoneyPromptCaption);
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    Search(m_name);
    return true;
}

void LoanSettlementList::Approve()
{
    if (IsEmptyData(m_messages, m_rows))
        return;
    DocumentGuards(m_session, m_dm)
        .AuditDocument(
            m_messages,
            [this](int right) {
                return CheckRight(m_session, *m_dm.Connection1(), m_messages, right);
            },
            m_rows.asString(QStringLiteral("结算单号")), QStringLiteral("新增"));
}
