/*
 * Builds valid drafts of prepayments, transfers, income and expenses, credits and loans, and turns
 * the tables behind them into text that can be compared. Each builder takes a proposed number from
 * the business database and the session, so a draft follows the session's state at the time of the
 * call. A test alters the fields it cares about, hands the draft to a check or a save, and
 * compares snapshot() or prepaid() before and after.
 */
#pragma once

#include "finance/loans/loans.h"
#include "finance/money/customer_credit.h"
#include "finance/money/income_expense.h"
#include "finance/money/prepayments.h"
#include "finance/money/transfers.h"
#include "tests/finance/settlement_fixture.h"

#include <QSqlRecord>

// The settlement fixture (customer 7 甲公司, accounts 1 and 2 of branch 1) with a draft of every
// money document and a snapshot of every table they write.
class MoneyDocumentsFixture : public SettlementFixture {
protected:
    // The sign of the amount picks the direction: "100" is a prepayment, "-20" a refund. The empty
    // default note suits a prepayment, while CheckPrepayment refuses a refund without one. The
    // text has to be a valid amount, as the parse result is dereferenced directly.
    PrepaymentDraft prepayment(const char *amount, const char *note = "")
    {
        PrepaymentDraft draft;
        draft.number = NewMoneyDocumentNumber(*business, session, PrepaymentKind());
        draft.customer = 7;
        draft.customerName = QStringLiteral("甲公司");
        draft.account = 1;
        draft.handler = 1;
        draft.amount = *Money::parse(QString::fromLatin1(amount));
        draft.note = QString::fromUtf8(note);
        draft.date = QDate(2024, 6, 1);
        return draft;
    }

    // Money goes from account 1 to account 2, so a saved 500 gives two cash rows, 500.00 out of 1
    // and 500.00 into 2. The note opens the description of both rows.
    TransferDraft transfer(const char *amount = "500")
    {
        TransferDraft draft;
        draft.number = NewMoneyDocumentNumber(*business, session, TransferKind());
        draft.date = QDate(2024, 6, 1);
        draft.from = 1;
        draft.to = 2;
        draft.handler = 1;
        draft.amount = *Money::parse(QString::fromLatin1(amount));
        draft.note = QStringLiteral("备用金");
        return draft;
    }

    IncomeExpenseDraft expense(bool income = false)
    {
        IncomeExpenseDraft draft;
        draft.income = income;
        draft.number =
            NewMoneyDocumentNumber(*business, session, income ? IncomeKind() : ExpenseKind());
        // Differs from the 2024-06-01 of the other drafts and from the session's day, so a test
        // can tell that the cash row takes its date from the draft.
        draft.date = QDate(2024, 5, 20);
        draft.method = 1;
        draft.account = 1;
        draft.handler = 1;
        draft.voucher = QStringLiteral("P-1");
        // The lines add up to 30 + 12.5 = 42.50, the total expected in the header. Without the
        // last line it is 30.00.
        draft.lines = {{50801, 1, QStringLiteral("水费"), Money::fromInt(30)},
                       {50802, 1, QStringLiteral("电费"), *Money::parse("12.5")}};
        return draft;
    }

    // A negative amount is valid and moves money the other way: "-15" raises account 1 by 15.00.
    CreditDraft credit(const char *amount = "80")
    {
        CreditDraft draft;
        draft.number = NewMoneyDocumentNumber(*business, session, CustomerCreditKind());
        draft.category = 1100101;
        draft.categoryName = QStringLiteral("一般借出");
        draft.customer = 7;
        draft.customerName = QStringLiteral("甲公司");
        draft.date = QDate(2024, 6, 1);
        draft.dueDate = QDate(2024, 7, 1);
        draft.account = 1;
        draft.handler = 1;
        draft.amount = *Money::parse(QString::fromLatin1(amount));
        return draft;
    }

    LoanDraft loan(bool lent = true, const char *amount = "500")
    {
        LoanDraft draft;
        draft.lent = lent;
        draft.number =
            NewMoneyDocumentNumber(*business, session, lent ? LentLoanKind() : BorrowedLoanKind());
        // Both directions share this category; the flag changes only draft.lent and the kind the
        // number is drawn from.
        draft.category = DefaultLentCategory;
        draft.categoryName = QStringLiteral("一般借出");
        draft.party = 3;
        draft.partyName = QStringLiteral("丙公司");
        draft.account = 2;
        draft.date = QDate(2024, 6, 1);
        draft.handler = 1;
        draft.amount = *Money::parse(QString::fromLatin1(amount));
        return draft;
    }

    Money prepaid()
    {
        return Money::fromSql(
            business->scalar(QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=7")));
    }

    // Every row the money documents write, with the balances they move.
    QStringList snapshot()
    {
        // Columns are picked by name, so that 80 and 80.00 from different engines both become
        // "80.00".
        static const QStringList moneyColumns = {"预收金额", "金额",     "借出金额", "借入金额",
                                                 "借款",     "收入金额", "支出金额", "预付款"};
        QStringList rows;
        // Each query sorts its rows, since an unsorted result could come back in another order and
        // make equal tables look different.
        for (const char *sql : {
                 "select 单号,客户编号,预收金额,类别,转入账户,shopid from 财_客户预收 order by "
                 "单号",
                 "select 单号,转出账户,转入账户,金额 from 财_转账业务 order by 单号",
                 "select 单号,收支,金额,来源 from 财_收支主表 order by 单号",
                 "select 单号,类别,部门,说明,金额 from 财_收支明细 order by 单号,类别",
                 "select 单号,单位编号,借出金额,业务账户 from 财_客户挂账 order by 单号",
                 "select 单号,借贷类别,借出金额,借入金额 from 财_借贷业务 order by 单号",
                 "select 单号,项目,类别,单位编号,借款,期限日期 from 财_借贷表 order by 单号",
                 "select 单号,业务编号,说明,金额,shopid,审核 from 财_审核 order by 单号",
                 "select 单号,类别编号,款项类别,款项说明,收入金额,支出金额,账户,业务日期 from "
                 "财_现金流量表 order by 单号,账户",
                 "select 账户编号,金额 from 财_账户 order by 账户编号",
                 "select 编号,预付款 from Zorvik_客户资料 order by 编号",
             }) {
            QSqlQuery query = business->exec(QString::fromUtf8(sql));
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i) {
                    // Amounts and dates in one form on both engines; the rest as it is.
                    const QVariant value = query.value(i);
                    if (moneyColumns.contains(query.record().fieldName(i), Qt::CaseInsensitive))
                        values << Money::fromSql(value).toString(2);
                    else if (value.metaType().id() == QMetaType::QDate)
                        values << value.toDate().toString(Qt::ISODate);
                    else
                        values << value.toString();
                }
                rows << values.join(u'|');
            }
            // Ends the block of each table, an empty one too, so a row that moved to the
            // neighbouring table still shows as a difference.
            rows << QStringLiteral("--");
        }
        return rows;
    }
};
