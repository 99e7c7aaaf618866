#pragma once

#include "finance/money/credit_window_rules.h"
#include "finance/money/money_window.h"

class MoneyListPage;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// The customer credit window (child window): "客户挂账业务管理", its entry page and its
// statistics page.
class TKfgzfrm : public MoneyWindow {
    Q_OBJECT
public:
    explicit TKfgzfrm(const WindowContext &context);

protected:
    void showRow() override;
    void clearForm() override;
    void showDraft() override;
    void takeDraft() override;
    void setFieldsEditable(bool editable) override;
    QWidget *firstField() const override;

private:
    CreditWindowRules &credits() const;
    QWidget *statisticsPage();
    void searchStatistics();
    void collect();

    CreditStatistics m_statistics;
    MoneyListPage *m_statisticsPage = nullptr;
    QLineEdit *m_number, *m_maker, *m_customer, *m_amount, *m_note, *m_name;
    QComboBox *m_category, *m_handler, *m_account;
    QDateEdit *m_date, *m_due;
    QCheckBox *m_withoutAccount;
    QWidget *m_pick;
    QRadioButton *m_states[3];
};
