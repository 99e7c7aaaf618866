#pragma once

#include "common/routines/quick_settlement.h"
#include "finance/settlement/finance_codes.h"

#include <stdexcept>

class Database;
struct Session;

// What the quick settlement of one settle mode writes: a receipt ("S") or a payment ("F") of
// the kind of business its finance writer records.
struct SettleMode {
    int mode = 0;
    FinanceWriter writer;
    QString logPrefix;         // the log text before the document number
    bool namesPartner = false; // the line naming the business starts with the partner's name
    // Loans settle their own rows (财_借贷业务, lines in 财_借贷结算表), not an open item.
    bool loan = false;
    const FinanceCode &code() const { return FinanceCodeOf(writer); }
};

// The modes of service tickets (1), the sales and purchase documents (3, 4, 6, 7) and loans
// (8 collect, 9 repay); null for any other.
const SettleMode *FindSettleMode(int mode);

// The line naming the document and the business ("甲客户 销售收款", "J01… 进货付款").
QString SettleLineText(const SettleMode &mode, const SettleRequest &document);

inline const QString OverSettleText = QStringLiteral("结算金额不能比应结算金额大!");
inline const QString NothingToSettleText = QStringLiteral("没有金额可以结算,不能执行!");
inline QString DocumentGoneText(const QString &number)
{
    return QStringLiteral("单据%1已被删除，操作取消!").arg(number);
}

// A settlement refused inside its transaction (the document changed meanwhile); nothing was
// written.
class SettlementRefused : public std::runtime_error {
public:
    explicit SettlementRefused(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

struct SettlementResult {
    QString number;    // the receipt's or payment's number as saved
    bool full = false; // the open item is settled in full
};

// The next receipt or payment number of the mode, shown before the settlement is confirmed;
// the settlement draws its number again inside its transaction.
QString NewSettlementNumber(Database &db, const Session &session, const SettleMode &mode);

// Settles `amount` of the document's open item into money account `account`, in one
// transaction: the document's header and open item are locked and read again, and the amount
// must not exceed what is due now (OverSettleText); then the receipt or payment header under
// the next free number, its one 财_结算明细 line, the open
// item's 结算金额 and 结算, the approval row, the cash-flow row with the account's balance, and
// the log row. Throws SettlementRefused, or the data layer's error, with nothing written.
SettlementResult PostQuickSettlement(Database &db, const Session &session,
                                     const SettleRequest &document, Money amount, int account);
