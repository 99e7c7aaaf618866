#pragma once

#include "finance/loans/loan_window_rules.h"
#include "finance/money/money_window.h"

class MoneyListPage;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// One entry page of the loan window: money lent or borrowed, a money window of its own.
class LoanPage : public MoneyWindow {
    Q_OBJECT
public:
    LoanPage(const WindowContext &context, bool lent);
    // After a settlement or a change elsewhere: the list read again.
    void reload() { reopen(); }

signals:
    void changed();

protected:
    void showRow() override;
    void clearForm() override;
    void showDraft() override;
    void takeDraft() override;
    void setFieldsEditable(bool editable) override;
    QWidget *firstField() const override;

private:
    LoanWindowRules &loans() const;
    QString named(const char *lentName) const;
    void settle();

    bool m_lent;
    QComboBox *m_category, *m_account, *m_handler, *m_state;
    QLineEdit *m_party, *m_note, *m_number, *m_maker, *m_amount, *m_name;
    QDateEdit *m_date;
    QWidget *m_pick;
};

// The loan window (modal): "借贷业务开单", its statistics, the lent and borrowed pages (both may
// edit at once) and the settlements.
class TMLoanworkfrm : public QWidget {
    Q_OBJECT
public:
    explicit TMLoanworkfrm(const WindowContext &context);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window as it closes a dialog.

private:
    QWidget *statisticsPage();
    QWidget *settlementsPage();
    void searchStatistics();

    WindowContext m_context;
    LoanStatistics m_statistics;
    LoanSettlementList m_settlements;
    QTabWidget *m_pages;
    LoanPage *m_lentPage, *m_borrowedPage;
    MoneyListPage *m_statisticsPage = nullptr, *m_settlementsPage = nullptr;
    QComboBox *m_state = nullptr;
    QLineEdit *m_statisticsName = nullptr, *m_settlementName = nullptr;
};
