#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>

class DataModule;
class Messages;
struct Session;

// One bill browser's tables and columns: the sales browser over 销售主表视图 and, with the
// purchase documents, the purchase browser over 进货主表视图.
struct BillBrowserKind {
    QString view;
    QString headerTable;
    QString numberColumn;
    QString dateColumn;
    QString partnerNameColumn;
    QString amountColumn; // the list's amount column
    QString lineTable;
    QString warehouseColumn;
    QStringList searchFields; // the field chooser: number, partner name
    int branchPickerMode = 1;
    // The bill's discount: a header amount column, else its rate column's percentage of the
    // lines' amount. The tax column is empty where a bill has none; profit needs 进价.
    QString discountColumn;
    QString discountRateColumn;
    QString taxColumn;
    bool profit = false;     // the profit panel, with right 60
    int finderCaller = 0;    // the finder for the partner name, 0 none
    QString title;           // the window's caption
    QStringList amountTexts; // the detail amounts' captions: amount, discount, tax, due
    QString totalText;       // the footer's total caption
};
const BillBrowserKind &SalesBillBrowserKind();
const BillBrowserKind &PurchaseBillBrowserKind();

// The rules of a read-only bill browser (TYSellfrm): the list of bills by date range, number
// or partner name and branch, the current bill's lines and amounts. Typed text and dates are
// bound; the end day is whole. No widgets.
class BillBrowser {
public:
    BillBrowser(Session &session, DataModule &dm, Messages &messages, const BillBrowserKind &kind);

    const BillBrowserKind &kind() const { return m_kind; }
    QDate from;
    QDate to;
    bool ranged = true;

    // The newest 100 bills of the branch, the dates this month.
    void Open();
    // 查询: `field` 0 number, 1 partner name; false when the dates are the wrong way round.
    bool Query(int field, const QString &text);
    Dataset &bills() { return m_bills; }
    Dataset &lines() { return m_lines; }

    struct Amounts {
        Money sales;    // Σ 小计 of the lines
        Money discount; // 折扣金额
        Money tax;      // 应交税金
        Money due;      // 应收金额 = sales − discount + tax (应付金额 of a purchase)
        Money profit;   // Σ 利润
    };
    Amounts amounts() const;
    // The profit panel: a browser that has one, for an operator with right 60 (told if not).
    bool MayShowProfit();
    struct Footer {
        int bills = 0;
        Money total;
    };
    Footer footer() const;
    // The current bill's number ("" when none).
    QString number() const;

private:
    void loadLines();
    QString listSql(const QString &where, const QString &tail) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    const BillBrowserKind &m_kind;
    Dataset m_bills;
    Dataset m_lines;
};
