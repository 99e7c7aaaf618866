/*
 * Supplies the account-specific rules on top of RegisterRules: the table and its texts, defaults,
 * number checks and deletion. startModify remembers the number an account had, and checkFirst and
 * checkRow compare the edited number with it. The cash flow is a separate dataset that
 * LoadCashFlow fills for the list's current account, so it must be loaded again when that account
 * changes.
 */
#include "masterdata/organisation/accounts.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"

namespace {

const QString NumberField = QStringLiteral("账户编号");

// Accounts 1 and 2 can be neither deleted nor given another number.
bool IsSystemAccount(int number)
{
    return number == 1 || number == 2;
}

RegisterKind AccountKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("财_账户");
    kind.key = NumberField;
    kind.usage = UsageKind::Account;
    kind.required = {{NumberField, QStringLiteral("账户编号不能为空！")},
                     {QStringLiteral("账户号码"), QStringLiteral("账户号码不能为空！")},
                     {QStringLiteral("账户名称"), QStringLiteral("账户名称不能为空！")},
                     {QStringLiteral("账户说明"), QStringLiteral("账户说明不能为空！")}};
    kind.logNew = QStringLiteral("银行账户新增");
    kind.logModify = QStringLiteral("银行账户修改");
    kind.logDelete = QStringLiteral("删除账户");
    kind.deleteQuestion = QStringLiteral("是否删除本单户!");
    kind.busyName = QStringLiteral("银行账户管理");
    // BranchWhereFilter carries only the login's branch number.
    kind.openingSql =
        QStringLiteral("select * from 财_账户 %1 order by 账户编号").arg(session.BranchWhereFilter);
    kind.lookups = {&DataModule::Q_Bank};
    return kind;
}

} // namespace

AccountRules::AccountRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, AccountKind(session))
    , m_cashFlow(dm.Connection1())
{
}

// A number may change only while FindUsage reports no use of it, since other records refer to the
// account by number.
bool AccountRules::numberEditable(int number)
{
    return !IsSystemAccount(number) && !FindUsage(*m_dm.Connection1(), UsageKind::Account, number);
}

bool AccountRules::NumberEditable()
{
    if (state() == State::New)
        return true;
    return !list().isEmpty() && numberEditable(list().asInt(NumberField));
}

void AccountRules::LoadCashFlow()
{
    // With an empty list the query asks for account -1, so the dataset is still opened instead of
    // keeping the rows of an earlier account.
    m_dm.RunSql(
        m_cashFlow,
        QStringLiteral("select * from 财_现金流量表 where 账户=:account order by 自动编号 desc"),
        {{QStringLiteral("account"), list().isEmpty() ? -1 : list().asInt(NumberField)}});
}

// Adds up the rows held in the list, so accounts left out by its filter do not count and overdrawn
// ones reduce the sum.
Money AccountRules::Total()
{
    Money total;
    for (int row = 0; row < list().recordCount(); ++row)
        total += Money::fromSql(list().valueAt(row, QStringLiteral("金额")));
    return total;
}

QString AccountRules::ChartTitle()
{
    return QStringLiteral("账户现有资金总值：￥") + Total().toString(2);
}

void AccountRules::fillDefaults(Dataset &row)
{
    RegisterRules::fillDefaults(row);
    // The proposed number can be edited while the account is new, so checkFirst still tests it for
    // duplicates.
    row.setValue(NumberField,
                 NextIntId(*m_dm.Connection1(), QStringLiteral("财_账户"), NumberField));
    row.setValue(QStringLiteral("金额"), 0);
}

void AccountRules::startModify(Dataset &row)
{
    m_oldNumber = row.asInt(NumberField);
}

bool AccountRules::checkFirst(Dataset &row, QString &focus)
{
    const int number = row.asInt(NumberField);
    // An unchanged number must skip the query, which would find the account's own row. Modifying
    // account 5 and keeping 5 passes at once; changing it to 7 looks for an existing 7.
    if (state() == State::Modify && number == m_oldNumber)
        return true;
    const bool taken = m_dm.Connection1()
                           ->scalar(QStringLiteral("select 1 from 财_账户 where 账户编号=:n"),
                                    {{QStringLiteral("n"), number}})
                           .isValid();
    if (!taken)
        return true;
    m_messages.Inform(state() == State::New ? QStringLiteral("账户编号不能重复！")
                                            : QStringLiteral("账户已存在，请修改账户编号！"),
                      QStringLiteral("操作提示!"));
    focus = NumberField;
    return false;
}

// A modified account is tested on its old number, as that is the one other records hold. A new
// account instead asks the operator to confirm the branch, which the window locks after adding.
bool AccountRules::checkRow(Dataset &row, QString &focus)
{
    if (state() == State::Modify) {
        // Whatever names the old number would lose its account.
        if (row.asInt(NumberField) != m_oldNumber && !numberEditable(m_oldNumber)) {
            m_messages.Inform(QStringLiteral("本账户已产生交易数据，不能修改账户编号！"),
                              QStringLiteral("操作提示!"));
            focus = NumberField;
            return false;
        }
        return true;
    }
    const QString branch =
        m_dm.Connection1()
            ->scalar(QStringLiteral("select shop from 企业体系 where autoid=:b"),
                     {{QStringLiteral("b"), row.asInt(QStringLiteral("shopid"))}})
            .toString();
    // AskYesNoIsNo is true when the answer is No, hence the negation: No stops the save and leaves
    // focus unset.
    return !m_messages.AskYesNoIsNo(QStringLiteral("请认真核对账户:") +
                                    row.asString(QStringLiteral("账户号码")) +
                                    QStringLiteral(" 的所属机构是否正确： ") + branch +
                                    QStringLiteral(" ,新增后便不能修改所属机构?"));
}

// Only the system accounts are refused here; use by other records is not tested in this method.
bool AccountRules::mayDelete(Dataset &row)
{
    if (!IsSystemAccount(row.asInt(NumberField)))
        return true;
    m_messages.Inform(QStringLiteral("系统账户，不能删除！"), QStringLiteral("操作提示!"));
    return false;
}
