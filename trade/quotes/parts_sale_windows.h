#pragma once

#include "common/ui/window_registry.h"
#include "trade/quotes/parts_sales.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// "工程部用料销售管理": the parts sales by number, or by customer or salesman within sale
// dates, their totals and the current bill's profit. Opened from the menu with every bill,
// or by "查询结账" of the other browser with one bill (showOnlyBill).
class TZSellfrm : public QWidget {
    Q_OBJECT
public:
    explicit TZSellfrm(const WindowContext &context, QWidget *parent = nullptr);

    // Lists that bill alone.
    Q_INVOKABLE void showOnlyBill(const QString &number);

private:
    void query();
    void newQuery();
    void showTotals();

    const WindowContext m_context;
    PartsSales m_sales;
    QTabWidget *searchPages = nullptr;
    QLineEdit *f1 = nullptr, *f2 = nullptr;
    QRadioButton *byCustomer = nullptr;
    QCheckBox *dated = nullptr;
    QDateEdit *DA1 = nullptr, *DA2 = nullptr;
    QLabel *totals = nullptr, *profit = nullptr;
};

// "销售查询和结算管理": the newest parts sales with customer, sale type and settled flag, the
// current bill and its lines, a profit panel (right 60), and "查询结账" (right 18), which opens
// the other browser on the current bill.
class TZsellfoundfrm : public QWidget {
    Q_OBJECT
public:
    explicit TZsellfoundfrm(const WindowContext &context, QWidget *parent = nullptr);

private:
    void showBill();
    void openSettling();
    void toggleProfit();
    bool checkRight(int right);

    const WindowContext m_context;
    PartsSales m_sales;
    QList<QLineEdit *> m_billBoxes;
    DataGrid *linesGrid = nullptr;
    QWidget *profitPanel = nullptr;
    QLabel *salesAmount = nullptr, *profit = nullptr;
};
