/*
 * Declares the form for customer prepayments and refunds, whose overrides carry values between its
 * fields and the draft in PrepaymentWindowRules.
 */
#pragma once

#include "finance/money/money_window.h"
#include "finance/money/prepayment_window_rules.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The customer prepayment window (modal): "客户预收款管理".
class TKfyfkfrm : public MoneyWindow {
    Q_OBJECT
public:
    explicit TKfyfkfrm(const WindowContext &context);

protected:
    void showRow() override;
    void clearForm() override;
    void showDraft() override;
    void takeDraft() override;
    void setFieldsEditable(bool editable) override;
    QWidget *firstField() const override;

private:
    PrepaymentWindowRules &prepayments() const;
    void showAmountSign();
    void pickCustomer();

    // The number and customer boxes are read-only, and the search text never enters the draft.
    QLineEdit *m_number, *m_customer, *m_amount, *m_search;
    QComboBox *m_account, *m_handler, *m_note;
    QDateEdit *m_date;
    QLabel *m_amountLabel, *m_accountLabel;
    // The customer pick button, kept as a plain widget because it is used only for focus and
    // enabling.
    QWidget *m_pick;
};
