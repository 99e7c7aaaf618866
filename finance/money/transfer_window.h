/*
 * Declares the transfer form, which supplies the MoneyWindow hooks for showing a list row, showing
 * the draft and reading the entered values back.
 */
#pragma once

#include "finance/money/money_window.h"
#include "finance/money/transfer_window_rules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// The transfer window (modal): "银行转账业务-账户与账户之间的资金来往转账".
class TMTurnbankfrm : public MoneyWindow {
    Q_OBJECT
public:
    explicit TMTurnbankfrm(const WindowContext &context);

protected:
    void showEvent(QShowEvent *event) override;
    void showRow() override;
    void clearForm() override;
    void showDraft() override;
    void takeDraft() override;
    void setFieldsEditable(bool editable) override;
    QWidget *firstField() const override;

private:
    // The base class's rules() under the type the constructor passed in.
    TransferWindowRules &transfers() const;
    void fillAccounts();

    QLineEdit *m_number, *m_amount, *m_note;
    QDateEdit *m_date;
    QComboBox *m_from, *m_to, *m_handler;
    QCheckBox *m_everyBranch;
    // Tells the operator which accounts may be used; its text is set in showEvent.
    QLabel *m_scope;
};
