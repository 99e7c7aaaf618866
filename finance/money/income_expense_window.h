#pragma once

#include "finance/money/income_expense_window_rules.h"
#include "finance/money/money_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

// The other income and expense window (modal): "开支业务管理" (FormMode 1) or "收入业务管理"
// (FormMode 2), a document with its lines.
class TM_inoutfrm : public MoneyWindow {
    Q_OBJECT
public:
    explicit TM_inoutfrm(const WindowContext &context);

protected:
    void showRow() override;
    void clearForm() override;
    void showDraft() override;
    void takeDraft() override;
    void setFieldsEditable(bool editable) override;
    QWidget *firstField() const override;

private:
    IncomeExpenseWindowRules &documents() const;
    // The field's object name on this window's page: the expense name or the income one.
    QString named(const char *expense, const char *income) const;
    void fillItems();
    void showLines();
    void addLine();
    void editItems();

    bool m_income;
    QLineEdit *m_number, *m_serial, *m_voucher, *m_total, *m_maker, *m_text, *m_amount, *m_search;
    QDateEdit *m_date;
    QComboBox *m_method, *m_account, *m_handler, *m_item, *m_department;
    QWidget *m_entry;
    QTableWidget *m_lines;
};
