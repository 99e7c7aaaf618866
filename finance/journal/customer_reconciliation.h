#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>

#include <optional>

class DataModule;
class Messages;
struct Session;

// The rules of the customer reconciliation: a customer's statement lines over a period (the
// customers found by name first, then their lines by customer), and 对账, which writes them
// with the running balance into this computer's scratch table 客户业务往来. The balance is
// what the customer has paid less what he was charged, so a customer who owes shows a negative
// figure; it starts again at each customer. No widgets.
class CustomerReconciliation {
public:
    CustomerReconciliation(Session &session, DataModule &dm, Messages &messages);

    QString customer; // the customer box: part of the name
    bool dated = true;
    QDate from, to;

    // Dates of this month; today's lines of the operator's branch.
    void Open();
    // 查询: false, after the message, when the dates are the wrong way round.
    bool Query();
    // 对账: false, after the message, when the query listed nothing.
    bool Reconcile();

    Dataset &lines() { return m_lines; }
    Dataset &statement() { return m_statement; }
    // 对账 is offered after a query until it has run.
    bool reconcilable() const { return m_reconcilable; }
    bool reconciled() const { return m_reconciled; }

    // The totals of the grid shown: Σ借入金额, Σ借出金额 and their difference.
    Money debit() const { return m_debit; }
    Money credit() const { return m_credit; }
    Money balance() const { return m_debit - m_credit; }

    QString queryCaption() const;
    QString statementCaption() const;
    // "打印客户对账表": none, after the message, before the query's lines were reconciled.
    std::optional<PrintJob> statementPrint();

private:
    void read(const QString &where, const SqlParams &params);
    void total(const Dataset &rows);
    QString scope() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_lines;
    Dataset m_statement;
    bool m_reconcilable = false;
    bool m_reconciled = false;
    Money m_debit, m_credit;
};
