#pragma once

#include "common/report/print_document.h"
#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>
#include <QHash>

#include <optional>

class DataModule;
class Messages;
struct Session;

// What the receivable and payable overview lists: one side, the settled choice, the search
// field with its text and the date range when ticked.
struct DebtOverviewFilter {
    enum class Side { Customers, Suppliers };
    enum class Settled { All, Open, Done };
    enum class Field { Number, Party, Note };
    Side side = Side::Customers;
    Settled settled = Settled::Open;
    Field field = Field::Party;
    QString text;
    bool dated = false;
    QDate from, to;
};

// The rules of the receivable and payable overview: the open items of one side in the
// operator's branch (every branch with the right to see them all), with what is still to be
// received (借) or paid (贷, negative) and each item's balance. The list is read page by page;
// the three totals come from one aggregate over the whole result, read with the first page.
// Reads only. No widgets.
class DebtOverview {
public:
    DebtOverview(Session &session, DataModule &dm, Messages &messages);

    DebtOverviewFilter filter;

    // FormMode 2 opens the supplier side, anything else the customers'; dates of this month.
    void Open(int formMode);
    // A side chosen (or 查询 on the toolbar): the unsettled items of the side, no search text.
    void LoadSide();
    // A search by the chosen field; the settled choice and the dates take part.
    void Search();

    Dataset &rows() { return m_rows; }
    Money unreceived() const { return m_unreceived; } // 未收款项, Σ借
    Money unpaid() const { return m_unpaid; }         // 未付款项, Σ贷
    Money difference() const { return m_unreceived + m_unpaid; }

    // The footer under a column over the whole result (the items counted under the party
    // columns, the amounts summed); empty for a column without one.
    QString footerText(const QString &column) const;
    // A group row's sums of 借款, 贷款 and 结余金额 over the group's items of the whole result.
    QString groupSummary(const QStringList &fields, const QVariantList &values);

    // An unsettled row past its due day (a row without one never is).
    bool overdue(int row) const;
    // A row of a customer whose balance is below 0 (a credit).
    bool creditBalance(int row) const;

    std::optional<QString> openNumber();
    void ReadAll();
    PrintJob printJob();
    QString exportTitle() const;
    // The page print's caption: the search text and the side.
    QString detailCaption() const;
    // 收款期限 or 付款期限, as the due day's column is titled for the side.
    QString dueCaption() const;
    bool customers() const { return filter.side == DebtOverviewFilter::Side::Customers; }

private:
    QString partyNameCondition(SqlParams &params);
    void run(bool searching);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
    Money m_unreceived, m_unpaid;
    // The last statement, as the derived table r, and its parameters.
    QString m_source;
    SqlParams m_params;
    QHash<QString, Money> m_figures;
};
