#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <functional>

class Database;
class DataModule;
class Messages;
struct Session;

// One sum of the finance total: the row it fills, on which side, over which source. A dated sum
// counts the rows of whole days from the first through the last day picked; a source that does
// not exist yet (its subsystem is not built) counts 0. The sums of one source with the same date
// column and scope are read in one pass: the scope is the condition of them all, read by the
// statement's where (and may group the rows, whose sums are then added up), and each sum's own
// condition picks its rows among those.
struct FinanceTotalSum {
    int row;
    bool credit; // 贷方金额; otherwise 借方金额
    const char *source;
    const char *amount;     // the summed expression
    const char *dateColumn; // nullptr: undated, the same for any dates
    const char *condition;  // " and …" or ""
    const char *scope = ""; // " and …", " group by …" or ""
};

// The thirty computed rows; rows 6, 10 and 23 have no sum and stay 0. No sum is limited to a
// branch: the figures cover all branches.
const QList<FinanceTotalSum> &FinanceTotalSums();

// A row of 财_业务总结 with this run's figures.
struct FinanceTotalRow {
    int row = 0;
    QString name;
    int displayClass = 0; // 0 business, 1 profit, 2 assets
    Money debit, credit;
};

// Every row of 财_业务总结 with the sums over the days from `from` through `to` (a reversed
// range gives zero dated sums), read from one state of the database. Nothing is written, so
// runs of several operators never mix. Throws DbError when a sum fails.
QList<FinanceTotalRow> ComputeFinanceTotal(Database &db, const QDate &from, const QDate &to);

// The tables and views of the database, for figures whose source may not exist yet.
QSet<QString> ExistingSources(Database &db);

// The finance total's window rules (TYywzjfrm): the dates, 查询's sums for this window alone,
// the display class chosen by the radio buttons, the totals, caption and print. No widgets.
class FinanceTotal {
public:
    FinanceTotal(Session &session, DataModule &dm, Messages &messages);

    // 所有统计, 业务统计, 利润统计, 资产统计: the radio buttons c1 … c4.
    enum class Shown { All, Business, Profit, Assets };

    QDate from, to;

    // The open steps: this month, nothing computed.
    void Open();
    // 查询: every sum, then the rows of the chosen class, `showFigures` (the window puts the grid,
    // its footers, the totals and the caption up) and the success message. A failing sum is
    // shown, after `showFigures`, and leaves no figures.
    bool Query(const std::function<void()> &showFigures = {});
    // A radio button: the rows of that class, with the figures already computed.
    void Show(Shown shown);
    Shown shown() const { return m_shown; }

    // The rows shown (类别, 统计类别, 业务名称, 借方金额, 贷方金额, 显示类别).
    Dataset &rows() { return m_rows; }
    Money debit() const;                                 // m1: the shown rows' debits
    Money credit() const;                                // m2
    Money balance() const { return debit() - credit(); } // m3
    QString queryLabel() const { return m_label; }
    QString bandCaption() const { return QStringLiteral("业务/财务汇总分析") + m_label; }
    PrintJob printJob();

private:
    QList<FinanceTotalRow> shownRows() const;
    void showRows();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
    QList<FinanceTotalRow> m_all;
    Shown m_shown = Shown::Business;
    QString m_label;
};
