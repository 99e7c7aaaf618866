#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QString>

// A document that has no open item at all (settled ones have one) cannot be settled.
inline const QString NoOpenItemText =
    QStringLiteral("往来账中没有本业务单据的应收应付记录，不能结算，请检查~~！");

// The saved document a quick settlement settles, as its window shows it: the settlement dialog
// reads nothing else from its caller.
struct SettleRequest {
    int mode = 0; // the document kind's settle mode: 3 sales bill, 4 purchase receipt, 6 sales
                  // return, 7 purchase return
    // The document's header row, locked while it is settled so that a change of the document
    // and its settlement never pass each other.
    QString headerTable;
    QString numberColumn;
    QString number;
    int partnerId = 0; // customer or supplier
    QString partnerName;
    QDate date;           // the document's business date
    QString amountColumn; // 借款 or 贷款 of its open item
    Money full;           // that amount when the stamp was pressed
    Money settled;        // 结算金额 then
    QString caption;      // the dialog's caption where the caller's business has its own
};

enum class SettleOutcome { Cancelled, Settled, SettledInFull };

// Settles one document from its settle stamp. The program registers its one service with the
// data module at start (DataModule::setQuickSettlement); every document frame with a settle
// mode reaches it there.
class QuickSettlement {
public:
    virtual ~QuickSettlement() = default;
    virtual SettleOutcome settle(const SettleRequest &request) = 0;
};
