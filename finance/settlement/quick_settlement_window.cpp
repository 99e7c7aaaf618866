/*
 * Shows the quick-settlement rules in a modal dialog and returns the outcome to the caller.
 * PayDialogSettlement::settle refuses unserved modes, then builds fresh rules and a dialog for
 * each request. The dialog reads its texts and amounts from the rules, and a click on the button
 * or Enter in the amount box passes the input to Confirm. Widgets carry object names because the
 * rules name the box to focus by such a string.
 */
#include "finance/settlement/quick_settlement_window.h"
#include "finance/settlement/amount_box.h"

#include "common/grid/column_validator.h"
#include "common/routines/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *NamedLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TPayfrm::TPayfrm(QuickSettlementRules &rules, QWidget *parent)
    : QDialog(parent)
    , m_rules(rules)
    , l0(NamedLabel("l0"))
    , l1(NamedLabel("l1"))
    , l2(NamedLabel("l2"))
    , l3(NamedLabel("l3"))
    , l4(NamedLabel("l4"))
    , e0(new QComboBox)
    , e1(AmountBox("e1", true))
    , e2(AmountBox("e2", true))
    , e3(AmountBox("e3", true))
    , e4(AmountBox("e4", false))
    , p1(new QPushButton(QStringLiteral("结算")))
{
    setWindowTitle(QStringLiteral("快速结算"));
    setMinimumWidth(340);
    const QuickSettlementRules::Captions &captions = rules.captions();
    l4->setText(captions.title);
    QFont title = l4->font();
    title.setPointSize(title.pointSize() + 4);
    title.setBold(true);
    l4->setFont(title);
    l0->setText(rules.documentNumber());
    l1->setText(rules.lineText());
    l2->setText(rules.proposedNumber());
    l3->setText(rules.operatorName());
    e0->setObjectName(QStringLiteral("e0"));
    // Accounts are added in the order of the rules' list, because the combo box index is handed to
    // Confirm as a position in that list. Sorting or inserting entries here would settle on the
    // wrong account.
    for (const QuickSettlementRules::Account &account : rules.accounts())
        e0->addItem(account.name, account.id);
    e0->setCurrentIndex(rules.presetAccount());
    // The amount lands in money columns (the receipt's 金额, a loan's 结算金额, a ticket's
    // 收款金额), all NUMERIC(19,4).
    LimitToColumn(e4, ColumnRule::money());
    p1->setObjectName(QStringLiteral("p1"));
    // A push button in a QDialog is auto-default and would also answer Enter. Turned off, Enter
    // settles only through the amount box's returnPressed, and not twice.
    p1->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("结算单号"), l0);
    form->addRow(captions.number, l2);
    form->addRow(captions.operatorLabel, l3);
    form->addRow(captions.full, e1);
    form->addRow(captions.settled, e2);
    form->addRow(captions.due, e3);
    form->addRow(captions.account, e0);
    form->addRow(captions.amount, e4);
    auto *status = new QLabel(QuickSettlementRules::statusText());
    status->setObjectName(QStringLiteral("status"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(p1);
    // The widgets were created without a parent; installing this layout on the dialog makes them
    // its children, which gives them an owner and lets findChild reach them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(l4);
    layout->addWidget(l1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status);
    showAmounts();

    connect(p1, &QPushButton::clicked, this, &TPayfrm::p1Click);
    connect(e4, &QLineEdit::returnPressed, this, &TPayfrm::p1Click);
    // Choosing an account moves on to the amount.
    connect(e0, &QComboBox::activated, this, [this] { e4->setFocus(); });
    e0->setFocus();
}

// Overwrites the amount box too, so anything typed there is lost. It therefore runs once at
// construction and later only when what is due has changed.
void TPayfrm::showAmounts()
{
    e1->setText(m_rules.full().toString(2));
    e2->setText(m_rules.settled().toString(2));
    e3->setText(m_rules.due().toString(2));
    // The amount follows what is due; the operator may lower it.
    e4->setText(m_rules.due().toString(2));
}

void TPayfrm::p1Click()
{
    // Taken before Confirm, which may reload the amounts. If 300 was due and another settlement
    // took 100, the refusal leaves 200 due and the boxes are redrawn; after a plain input mistake
    // nothing differs and the typed text stays.
    const Money dueBefore = m_rules.due();
    m_outcome = m_rules.Confirm(e0->currentIndex(), e4->text());
    if (m_outcome != SettleOutcome::Cancelled) {
        accept();
        return;
    }
    if (m_rules.due() != dueBefore)
        showAmounts();
    // Reached only when nothing was settled: the dialog stays open and the focus goes to the box
    // the rules named, "e0" or "e4".
    if (QWidget *control = findChild<QWidget *>(m_rules.focus()))
        control->setFocus();
}

PayDialogSettlement::PayDialogSettlement(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

SettleOutcome PayDialogSettlement::settle(const SettleRequest &request)
{
    if (QuickSettlementRules::Refuses(m_messages, request.mode))
        return SettleOutcome::Cancelled;
    try {
        // The rules are declared before the dialog that refers to them, so they are destroyed
        // after it. Their constructor reads the database and may throw; the operator then sees the
        // error and the caller gets Cancelled.
        QuickSettlementRules rules(m_session, m_dm, m_messages, request);
        TPayfrm dialog(rules, QApplication::activeWindow());
        if (!request.caption.isEmpty())
            dialog.setWindowTitle(request.caption);
        dialog.exec();
        return dialog.outcome();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return SettleOutcome::Cancelled;
    }
}
