/*
 * Declares a dialog with two views of a transfer: the record under the list's cursor while
 * browsing, and the rules' draft while editing.
 */
#pragma once

#include "core/ui/window_registry.h"
#include "finance/transfer_window_rules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class DatasetModel;
class OpenableWindow;

// The transfer window (modal): "银行转账业务-账户与账户之间的资金来往转账". The rules hold the
// list and the transfer being edited; this widget shows them.
class TMTurnbankfrm : public QDialog {
    Q_OBJECT
public:
    explicit TMTurnbankfrm(const WindowContext &context);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Empties and refills both account boxes, so a choice has to be made again after it.
    void fillAccounts();
    void showCurrent();
    void showDraft();
    void takeDraft();
    void setEditing(bool editing);
    void confirmOrNew();
    void modifyOrCancel();

    WindowContext m_context;
    // Owns the list that m_model points to, so it is declared ahead of it and constructed first.
    TransferWindowRules m_rules;
    OpenableWindow *m_openable;
    DatasetModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_number, *m_amount, *m_note;
    QDateEdit *m_date;
    QComboBox *m_from, *m_to, *m_handler;
    QCheckBox *m_everyBranch;
    QLabel *m_scope;
    QPushButton *m_prior, *m_next, *m_new, *m_modify, *m_delete, *m_quit;
};
