/*
 * Keeps the state and decisions of one quick settlement apart from the widgets that show it. The
 * constructor fixes the mode, captions, proposed number and account list; Confirm then checks the
 * input, asks the operator and hands the posting to PostQuickSettlement. The amounts in m_document
 * change only in reload, after the posting was refused. Each failed check leaves in m_focus the
 * name of the box to return to, which the window looks up.
 */
#include "finance/settlement/quick_settlement.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/sql_name.h"

#include <stdexcept>

namespace {

const QString kPromptCaption = QStringLiteral("操作提示!");

// Throws for an unknown mode, so callers ask Refuses first to give the operator a message instead.
// The result is kept as a reference in m_mode, so the entry found must live as long as the rules.
const SettleMode &ServedMode(int mode)
{
    const SettleMode *found = FindSettleMode(mode);
    if (!found)
        throw std::invalid_argument("quick settlement of a mode it does not serve");
    return *found;
}

// Starts from the receipt or payment wording according to moneyIn, then changes the label of the
// full amount where the mode needs another; mode 1 also gets its own title.
QuickSettlementRules::Captions CaptionsOf(const SettleMode &mode)
{
    if (mode.code().moneyIn) {
        QuickSettlementRules::Captions receipt = {
            QStringLiteral("收款-按下图标收款"), QStringLiteral("收款金额:"),
            QStringLiteral("已收金额:"),         QStringLiteral("应收金额:"),
            QStringLiteral("收款金额:"),         QStringLiteral("收款账户:"),
            QStringLiteral("收款人员"),          QStringLiteral("收款单号")};
        if (mode.mode == 1) { // a service ticket's fee
            receipt.title = QStringLiteral("维护收款");
            receipt.full = QStringLiteral("维护收费:");
        }
        if (mode.loan)
            receipt.full = QStringLiteral("借出金额:");
        return receipt;
    }
    return {QStringLiteral("付款-按下图标付款"),
            mode.mode == 4 ? QStringLiteral("进货金额:")
            : mode.loan    ? QStringLiteral("借入金额:")
                           : QStringLiteral("退货金额:"),
            QStringLiteral("已付金额:"),
            QStringLiteral("应付金额:"),
            QStringLiteral("付款金额:"),
            QStringLiteral("付款账户:"),
            QStringLiteral("付款人员"),
            QStringLiteral("付款单号")};
}

} // namespace

// Members are initialised in the order the class declares them, so m_mode has to stay declared
// before m_captions, which is built from it. An unserved mode throws here, before anything is read
// from the database.
QuickSettlementRules::QuickSettlementRules(Session &session, DataModule &dm, Messages &messages,
                                           const SettleRequest &document)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_document(document)
    , m_mode(ServedMode(document.mode))
    , m_captions(CaptionsOf(m_mode))
{
    Database &db = *m_dm.Connection1();
    // This number is for display; the posting may save under another one, which Confirm detects by
    // comparing the two.
    m_proposed = NewSettlementNumber(db, m_session, m_mode);
    QSqlQuery rows = db.exec(QStringLiteral("select 账户编号,账户名称 from 财_账户 where shopid=:s "
                                            "order by 账户编号"),
                             {{"s", m_session.CurrentBranchId}});
    while (db.next(rows))
        m_accounts.append({rows.value(0).toInt(), rows.value(1).toString()});
    m_focus = QStringLiteral("e0");
}

// Static, so that it can be asked before an object exists, because the constructor throws for the
// same modes.
bool QuickSettlementRules::Refuses(Messages &messages, int mode)
{
    if (FindSettleMode(mode))
        return false;
    messages.Inform(QStringLiteral("本业务的快速结算尚未开通，请在收款或付款业务中结算~!"),
                    kPromptCaption);
    return true;
}

QString QuickSettlementRules::lineText() const
{
    return SettleLineText(m_mode, m_document);
}

QString QuickSettlementRules::operatorName() const
{
    return m_session.OperatorName;
}

// Turns the session's account id into a list position. With accounts 3, 7 and 9 and default 7 the
// result is 1; with default 5 it is -1, which Confirm refuses until an account is chosen.
int QuickSettlementRules::presetAccount() const
{
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts[i].id == m_session.DefaultBankId)
            return i;
    }
    return -1;
}

// The index is a position in m_accounts, not an account id. Checks run from the account to the
// amount and stop at the first failure, so the operator sees one message at a time and is asked to
// confirm only input that passed them all.
SettleOutcome QuickSettlementRules::Confirm(int accountIndex, const QString &amountText)
{
    if (accountIndex < 0 || accountIndex >= m_accounts.size()) {
        m_messages.Inform(QStringLiteral("请选择结算账户!"), kPromptCaption);
        m_focus = QStringLiteral("e0");
        return SettleOutcome::Cancelled;
    }
    m_focus = QStringLiteral("e4");
    // Text that cannot be parsed becomes zero, and so ends in the same message as an empty or zero
    // amount.
    const Money amount = Money::parse(amountText.trimmed()).value_or(Money());
    if (amount.isZero()) {
        m_messages.Inform(NothingToSettleText, kPromptCaption);
        return SettleOutcome::Cancelled;
    }
    // A negative amount would raise what is owed instead of settling it.
    if (amount < Money()) {
        m_messages.Inform(QStringLiteral("结算金额不能为负数!"), kPromptCaption);
        return SettleOutcome::Cancelled;
    }
    // Compares with the amounts last read: with 500 in full and 200 settled, 300 passes and 300.01
    // does not. Another settlement may have come since, so the posting can still refuse.
    if (amount > due()) {
        m_messages.Inform(OverSettleText, kPromptCaption);
        return SettleOutcome::Cancelled;
    }
    if (m_messages.Ask(QStringLiteral("确认-结算!"), QStringLiteral("提示!")) ==
        Messages::Answer::No)
        return SettleOutcome::Cancelled;
    SettlementResult result;
    try {
        result = PostQuickSettlement(*m_dm.Connection1(), m_session, m_document, amount,
                                     m_accounts[accountIndex].id);
    } catch (const SettlementRefused &refused) {
        m_messages.Inform(QString::fromUtf8(refused.what()), kPromptCaption);
        // What is due may have changed since the amounts were read; the window compares due()
        // before and after Confirm to decide whether to redraw.
        reload();
        return SettleOutcome::Cancelled;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return SettleOutcome::Cancelled;
    }
    // Told before the success message, because the number the operator has seen on screen is not
    // the one saved.
    if (result.number != m_proposed)
        m_messages.Inform(QStringLiteral("单号%1已被其他单据使用，本结算已保存为%2。")
                              .arg(m_proposed, result.number),
                          kPromptCaption);
    m_messages.Inform(QStringLiteral("已成功结算！"), kPromptCaption);
    return result.full ? SettleOutcome::SettledInFull : SettleOutcome::Settled;
}

// If the row is no longer there, the old amounts stay. The column and table are identifiers and
// cannot be bound, so they go through SqlName, while the number is a bound value.
void QuickSettlementRules::reload()
{
    // A loan keeps what is due and what was settled in its own row.
    const QString table = m_mode.loan ? QStringLiteral("财_借贷业务") : QStringLiteral("财_借贷表");
    QSqlQuery item =
        m_dm.Connection1()->exec(QStringLiteral("select %1,结算金额 from %2 where 单号=:n")
                                     .arg(SqlName(m_document.amountColumn), SqlName(table)),
                                 {{"n", m_document.number}});
    if (!m_dm.Connection1()->next(item))
        return;
    m_document.full = Money::fromSql(item.value(0));
    m_document.settled = Money::fromSql(item.value(1));
}
