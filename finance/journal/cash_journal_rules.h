#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "finance/journal/cash_journal.h"

#include <QStringList>

#include <array>

class DataModule;
class Messages;
struct Session;

// The rules of the cash journal window (TMCashfrm), no widgets: the search and its rows with
// their totals, the closing of the rows listed, the cash count of an account and the three
// reports.
class CashJournalRules {
public:
    CashJournalRules(Session &session, DataModule &dm, Messages &messages);

    Dataset &rows() { return m_rows; }
    Dataset &accounts() { return m_accounts; }
    const CashJournalTotals &totals() const { return m_totals; }
    CashJournalSearch &search() { return m_search; }

    // The search box's choices for a kind of search: account names, kinds of movement or
    // operators.
    QStringList choices(CashJournalSearch::By by) const;
    // Runs the search; the account is chosen by number from `accountName` (none: no rows).
    // Refused (told) when the start date is after the end date.
    bool Search(const QString &text);
    // Every open row of the branch's accounts.
    void ShowEveryOpenRow();
    // "【kind】【状态=…】…": what the list shows.
    QString caption() const;
    // Closes the listed rows after asking; the closing number is told after the commit.
    bool Close();

    // The cash count: the counted total of the ten counts against the shown account's amount.
    void OpenAccounts();
    Money counted(const std::array<int, 10> &counts) const { return CountedCash(counts); }
    Money bookAmount() const;

    enum class Report { Common, Closing, Count };
    PrintJob printJob(Report report, const std::array<int, 10> &counts);

private:
    void openRows();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
    Dataset m_accounts;
    CashJournalSearch m_search;
    CashJournalTotals m_totals;
    QString m_text;
    bool m_searched = false;
};
