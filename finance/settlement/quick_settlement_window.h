#pragma once

#include "common/routines/quick_settlement.h"
#include "finance/settlement/quick_settlement.h"

#include <QDialog>

class DataModule;
class Messages;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Session;

// The quick-settlement dialog: the document's amounts, the branch's money accounts and the
// amount to settle now. Made for one settlement and freed after it: each showing starts from
// its document, so nothing of the last one has to be put back.
class TPayfrm : public QDialog {
    Q_OBJECT
public:
    TPayfrm(QuickSettlementRules &rules, QWidget *parent = nullptr);

    SettleOutcome outcome() const { return m_outcome; }
    // The settle button p1 (Enter in e4 does the same).
    void p1Click();

private:
    void showAmounts();

    QuickSettlementRules &m_rules;
    SettleOutcome m_outcome = SettleOutcome::Cancelled;
    QLabel *l0, *l1, *l2, *l3, *l4;
    QComboBox *e0;
    QLineEdit *e1, *e2, *e3, *e4;
    QPushButton *p1;
};

// The program's quick settlement: the dialog, modal over the window in front, for a mode it
// settles.
class PayDialogSettlement : public QuickSettlement {
public:
    PayDialogSettlement(Session &session, DataModule &dm, Messages &messages);
    SettleOutcome settle(const SettleRequest &request) override;

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
