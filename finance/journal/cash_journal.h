#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct Session;

// What the cash journal lists: the rows of the branch's accounts, by account (chosen by
// number), kind of movement or operator, machine, closing status and whole days of entry.
struct CashJournalSearch {
    enum class By { Account, Kind, Operator };
    enum class Status { All, Open, Closed };
    By by = By::Operator;
    int account = 0; // By::Account; 0 (no such account) finds nothing
    QString text;    // By::Kind and By::Operator: part of 款项类别 or 操作员
    std::optional<int> machine;
    Status status = Status::Open;
    QDate from, to;
    bool everyOpenRow = false; // every open row of the branch's accounts, whatever the rest says
};

// The condition (after "where") and its bound values.
struct CashJournalFilter {
    QString condition;
    SqlParams params;
};
CashJournalFilter CashJournalCondition(Database &db, const Session &session,
                                       const CashJournalSearch &search);

struct CashJournalTotals {
    int rows = 0;
    Money income;
    Money expense;
    qint64 lastRow = 0; // the highest 自动编号 listed
    bool holdsClosed = false;
    Money balance() const { return income - expense; }
};
CashJournalTotals CashJournalSums(Database &db, const Session &session,
                                  const CashJournalSearch &search);

inline const QString ClosedRowListedText =
    QStringLiteral("本次查询含有已收款数据,请选择未收款查询!");
inline const QString StaleListText =
    QStringLiteral("列表中的资金流水已被其他操作员更改,请重新查询后再结算!");

struct CashClosing {
    QString number; // "U"
    int rows = 0;
    Money income;
    Money expense;
};

// Closes exactly the rows listed (those the search finds up to `listed.lastRow`) in one
// transaction with set-based statements: refused (SettlementRefused, nothing written) when a
// listed row is closed, or when the rows found now are not the `listed.rows` open ones shown
// (another closing or a document changed them meanwhile). Writes the closing with the sums of
// the rows closed and one detail row per closed row.
CashClosing CloseCashRows(Database &db, const Session &session, const CashJournalSearch &search,
                          const CashJournalTotals &listed);

// The kinds of movement (`款项类别`) the journal holds, in order: one index seek per kind over
// ix_cashflow_kind instead of a distinct scan of every row.
QStringList CashKinds(Database &db);

// The cash counted: 100, 50, 20, 10, 5, 2 and 1 yuan, 5, 2 and 1 jiao.
Money CountedCash(const std::array<int, 10> &counts);
