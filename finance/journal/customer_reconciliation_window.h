/*
 * Declares the widget that feeds its boxes to one CustomerReconciliation and redraws itself from
 * that object's flags, captions and totals.
 */
#pragma once

#include "finance/journal/customer_reconciliation.h"

#include <QWidget>

class DataGrid;
class DocumentWindows;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class Report;
struct WindowContext;

// "客户对账管理": a customer's statement lines and, after 对账, the statement with its running
// balance. The rules are CustomerReconciliation's; this holds no SQL.
class TKfdzfrm : public QWidget {
    Q_OBJECT
public:
    explicit TKfdzfrm(const WindowContext &context, QWidget *parent = nullptr);

    // Hands out the live object: a change made through it appears in the caption, buttons and
    // totals only after the next showState().
    CustomerReconciliation &logic() { return m_logic; }

private:
    DataGrid *grid(const char *name, Dataset &rows, const QStringList &fields);
    QToolButton *printButton();
    void query();
    void reconcile();
    void pickCustomer();
    void showState();
    DataGrid *shownGrid() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    CustomerReconciliation m_logic;
    QComboBox *f1 = nullptr;
    QCheckBox *c1 = nullptr;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QToolButton *b1 = nullptr;
    // Assigned in printButton(), not directly in the constructor, and null until then.
    QAction *m_selected = nullptr;
    QLabel *band = nullptr;
    QStackedWidget *m_grids = nullptr;
    // The two pages of m_grids; shownGrid() picks between them by whether the lines were
    // reconciled.
    DataGrid *g_1 = nullptr, *G2 = nullptr;
    QLineEdit *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
};
