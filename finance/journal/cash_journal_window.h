/*
 * Declares a QWidget for the cash journal that holds its rules object by value and leaves
 * searching, row display and the cash count to private methods.
 */
#pragma once

#include "common/ui/window_registry.h"
#include "finance/journal/cash_journal_rules.h"

#include <QWidget>

#include <array>

class MoneyListPage;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The cash journal window (child window): "现金变动/流水管理", its search, totals, closing and
// the cash count panel.
class TMCashfrm : public QWidget {
    Q_OBJECT
public:
    explicit TMCashfrm(const WindowContext &context);

private:
    QWidget *searchPanel();
    QGroupBox *countPanel();
    void fillChoices();
    void search();
    void showRows();
    void showCount();
    std::array<int, 10> counts() const;

    // Kept as a copy, so the caller's context object may go away after construction.
    WindowContext m_context;
    CashJournalRules m_rules;
    MoneyListPage *m_page;
    QRadioButton *m_by[3], *m_status[3];
    QComboBox *m_text, *m_machine;
    QDateEdit *m_from, *m_to;
    QLabel *m_caption;
    QGroupBox *m_count;
    QLineEdit *m_accountNumber, *m_accountName, *m_book, *m_counted, *m_difference;
    QLabel *m_result, *m_counter;
    // The braces start each slot at null; the pointers above have no initializer and must be
    // assigned before use.
    std::array<QSpinBox *, 10> m_counts{};
    std::array<QLineEdit *, 11> m_amounts{};
};
