/*
 * Builds the queries for the contracts in 互联项目 and keeps the rules for editing them. The free
 * functions compose statements, checks and web addresses from their arguments alone; ContractRules
 * supplies the session's branch filter and date and runs the queries through its base. While a
 * contract is edited, Suggest() fills a separate dataset with matching customers, and
 * TakeSuggestion() copies the chosen one into the contract and closes that dataset again.
 */
#include "service/projects/web_contract_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "core/data/dialect.h"

namespace {

QString Q(const char *text)
{
    return QString::fromUtf8(text);
}

const QString Select = QStringLiteral("select * from 互联项目 where ");

} // namespace

RecordQuery ContractOpeningQuery(const QString &branchFilter)
{
    const QStringList byExpiry{QStringLiteral("到期日期"), QStringLiteral("单号")};
    // The branch filter starts with "and", so "1=1" gives it a condition to follow while letting
    // every contract through.
    return {Select + QStringLiteral("1=1") + branchFilter, {}, byExpiry, byExpiry};
}

// The brackets around the two text comparisons keep the status and branch conditions valid for
// both: "a or b and c" would apply c to b only. The typed text is bound as :text, and the final
// true puts the latest expiry first.
RecordQuery ContractSearchQuery(const Dialect &dialect, ContractStatus status, ContractText kind,
                                const QString &text, const QString &branchFilter)
{
    static const QHash<ContractStatus, QString> states = {
        {ContractStatus::Completed, Q(" and 完成=1")},
        {ContractStatus::Open, Q(" and 完成=0")},
        {ContractStatus::Cancelled, Q(" and 取消=1")},
        {ContractStatus::All, QString()}};
    const QString texts = kind == ContractText::CustomerOrContact
                              ? Q("(公司 %1 :text%2 or 联系人 %1 :text%2)")
                              : Q("(项目 %1 :text%2 or 进度 %1 :text%2)");
    const QStringList byExpiry{QStringLiteral("到期日期"), QStringLiteral("单号")};
    return {Select + texts.arg(dialect.caseInsensitiveLike(text), Dialect::likeEscape()) +
                states.value(status) + branchFilter,
            {{QStringLiteral("text"), Dialect::likeContains(text)}},
            byExpiry,
            byExpiry,
            true};
}

// Reminder and Expired leave out cancelled contracts but keep completed ones, while Open looks at
// 完成 alone. Today counts as reached: on the 10th, a contract expiring on the 10th is already
// listed as expired.
RecordQuery ContractQuickQueryOf(ContractQuickQuery query, const QDate &today,
                                 const QString &branchFilter)
{
    static const QHash<ContractQuickQuery, QString> conditions = {
        {ContractQuickQuery::Open, Q("完成=0")},
        {ContractQuickQuery::Reminder, Q("取消=0 and 提醒日期<=:a")},
        {ContractQuickQuery::Expired, Q("取消=0 and 到期日期<=:a")}};
    const QStringList byExpiry{QStringLiteral("到期日期"), QStringLiteral("单号")};
    SqlParams params;
    // Open has no :a placeholder, so it gets no parameter.
    if (query != ContractQuickQuery::Open)
        params.insert(QStringLiteral("a"), today);
    return {Select + conditions.value(query) + branchFilter, params, byExpiry, byExpiry};
}

QStringList ContractProjectTypes()
{
    return {Q("Tallu管理软件单机版"),
            Q("Tallu管理软件局域网版"),
            Q("Tallu管理软件互联网连锁版"),
            Q("网站建设：域名+空间+网站模板"),
            Q("域名注册"),
            Q("空间购买"),
            Q("数据库购买")};
}

QList<RecordCheck> ContractChecks()
{
    return {
        RequireText(Q("公司"), Q("客户名称不能为空,请重新输入!")),
        RequireText(Q("联系人"), Q("联系人不能为空,请重新输入!")),
        RequireText(Q("电话"), Q("联系电话不能为空,请重新输入!")),
        RequireText(Q("地址"), Q("联系地址不能为空,请重新输入!")),
        RequireText(Q("项目"), Q("工程项目不能为空,请重新输入!")),
        RequireDate(Q("开始日期"), Q("开始日期不能为空,请重新输入!")),
        RequireDate(Q("到期日期"), Q("结束日期不能为空,请重新输入!")),
    };
}

QUrl ContractWebAddress(const QString &text, bool domain)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    const QUrl url(domain && !address.contains(QStringLiteral("://"))
                       ? QStringLiteral("http://") + address
                       : address,
                   QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && IsWebAddress(url) ? url : QUrl();
}

ContractRules::ContractRules(Session &session, DataModule &dm, Messages &messages,
                             QString platformAddress)
    : RecordRules(session, dm, messages,
                  {QStringLiteral("互联项目"),
                   QStringLiteral("单号"),
                   QStringLiteral("单号"),
                   QStringLiteral("8"),
                   QStringLiteral("输入日期"),
                   QStringLiteral("网站软件业务管理"),
                   QString(),
                   ContractChecks(),
                   {{QStringLiteral("项目资料打印"), QStringLiteral("商务项目客户数据"),
                     QStringLiteral("商务工程资料")}}})
    , m_platformAddress(std::move(platformAddress))
    , m_suggestions(dm.Connection1())
{
}

RecordQuery ContractRules::openingQuery() const
{
    return ContractOpeningQuery(m_session.BranchAndFilter);
}

// The two flags are written as 0 rather than left null, because in SQL a null matches neither 完成=0
// nor 完成=1 and the contract would drop out of those lists.
void ContractRules::fillNew(Dataset &row)
{
    row.setValue(QStringLiteral("平台"), m_platformAddress);
    row.setValue(QStringLiteral("开始日期"), m_session.CurrentDate);
    row.setValue(QStringLiteral("完成"), 0);
    row.setValue(QStringLiteral("取消"), 0);
}

QString ContractRules::saveQuestion(bool isNew) const
{
    return (isNew ? QStringLiteral("是否新增网站软件业务管理-")
                  : QStringLiteral("是否修改网站软件业务管理-")) +
           list().asString(QStringLiteral("公司"));
}

std::optional<QString> ContractRules::deleteRefusal() const
{
    // Completed or cancelled, either one blocks the deletion; nullopt permits it.
    if (list().asInt(QStringLiteral("完成")) == 0 && list().asInt(QStringLiteral("取消")) == 0)
        return std::nullopt;
    return QStringLiteral("本单已完成或已销单,不能删除!");
}

bool ContractRules::QuickQuery(ContractQuickQuery query)
{
    return Search(ContractQuickQueryOf(query, m_session.CurrentDate, m_session.BranchAndFilter));
}

// Blank text, or a contract that isn't being edited, closes the suggestions, so that
// TakeSuggestion() can't copy a leftover customer.
void ContractRules::Suggest(const QString &text)
{
    if (!isEditing() || text.trimmed().isEmpty()) {
        m_suggestions.close();
        return;
    }
    m_dm.OpenCustomerList(m_suggestions, text.trimmed());
}

// Writes the current suggestion into the contract being edited, over whatever was typed in those
// fields. Nothing is saved yet; that remains the operator's step.
bool ContractRules::TakeSuggestion()
{
    if (IsEmptyData(m_messages, m_suggestions) || !m_suggestions.isOpen() || !isEditing())
        return false;
    // Left the customer's column, right the contract's field. Some names differ: 名称 goes into 公司,
    // 邮政编号 into 邮编 and 电邮 into 邮箱.
    static const QList<QPair<QString, QString>> copied = {
        {Q("名称"), Q("公司")}, {Q("地址"), Q("地址")},     {Q("联系人"), Q("联系人")},
        {Q("电话"), Q("电话")}, {Q("邮政编号"), Q("邮编")}, {Q("电邮"), Q("邮箱")}};
    for (const auto &[from, into] : copied)
        list().setValue(into, m_suggestions.value(from));
    // Closed only after the loop, which still reads its values from this dataset.
    m_suggestions.close();
    return true;
}
