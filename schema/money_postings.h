#pragma once

#include "schema/posting_kind.h"

// What the money documents post (rows of PostingKinds()): an open approval row each, no lines
// posted. A prepayment's row is "客户预收款" 90201 for 预收金额; a loan's "外部借贷" 90301 for
// 借出金额 (lent, 借贷类别 not 0) or 借入金额 (borrowed); a credit document's "客户挂账" 90202
// for 借出金额, with the receivable '借' of the customer in 单位编号 due on 收款期限; a
// transfer's "银行转账" 90305 for 金额; other income "其它收入" 90306 or expense "费用开支"
// 90307 (收支 1 or 0) for 金额, whose lines in 财_收支明细 go with the document.
const PostingKind &PrepaymentPosting();
const PostingKind &LoanPosting();
const PostingKind &CustomerCreditPosting();
const PostingKind &TransferPosting();
const PostingKind &IncomeExpensePosting();
