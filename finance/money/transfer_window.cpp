/*
 * Builds the transfer form and carries values between its widgets and the rules object, which owns
 * the list and the TransferDraft. showRow fills the widgets from the current list row and
 * showDraft fills them from the draft, while takeDraft copies what was entered back into the
 * draft. Which accounts the two boxes offer depends on whether the rules are editing, on the check
 * box and on the session's branch. Both fill paths therefore rebuild the boxes before they choose
 * an account.
 */
#include "finance/money/transfer_window.h"

#include "common/grid/column_validator.h"
#include "common/routines/data_module.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TMTurnbankfrm::TMTurnbankfrm(const WindowContext &context)
    : MoneyWindow(
          context,
          std::make_unique<TransferWindowRules>(context.session, context.dm, context.messages),
          QStringLiteral("银行转账业务-账户与账户之间的资金来往转账"), QStringLiteral("转账管理"),
          {QStringLiteral("单号"), QStringLiteral("转账日期"), QStringLiteral("金额"),
           QStringLiteral("备注"), QStringLiteral("开单人员")})
{
    m_everyBranch = new QCheckBox(QStringLiteral("开启所有机构账户"));
    // The window prints without a design box; its c1 opens every branch's accounts.
    designBox()->setObjectName(QString());
    designBox()->hide();
    m_everyBranch->setObjectName(QStringLiteral("c1"));
    tools()->addWidget(m_everyBranch);
    tools()->addStretch();

    m_number = TextField("a0", true);
    m_date = DateField("Adate");
    m_from = ChoiceField("a1");
    m_to = ChoiceField("a2");
    m_handler = ChoiceField("a3");
    m_amount = TextField("a4");
    m_note = TextField("a5");
    form()->addRow(QStringLiteral("转账单号:"), m_number);
    form()->addRow(QStringLiteral("转账日期:"), m_date);
    form()->addRow(QStringLiteral("转出账户:"), m_from);
    form()->addRow(QStringLiteral("转入账户:"), m_to);
    form()->addRow(QStringLiteral("经 手 人:"), m_handler);
    form()->addRow(QStringLiteral("转账金额:"), m_amount);
    form()->addRow(QStringLiteral("转账备注:"), m_note);
    m_scope = new QLabel;
    m_scope->setObjectName(QStringLiteral("L1"));
    form()->addRow(m_scope);
    Database &db = *context.dm.Connection1();
    // The limit comes from the 金额 column of the transfer table, so the box follows the database's
    // definition instead of a number kept here.
    LimitToColumn(m_amount,
                  TableColumnRule(db, QStringLiteral("财_转账业务"), QStringLiteral("金额")));
    FillEmployees(m_handler, db);

    connect(m_everyBranch, &QCheckBox::toggled, this, [this] {
        // fillAccounts clears both boxes, so the chosen ids are read first and chosen again
        // afterwards. When the check box is unticked during editing, an account of another branch
        // no longer has an item to return to.
        const int from = ChosenIn(m_from), to = ChosenIn(m_to);
        fillAccounts();
        ChooseIn(m_from, from);
        ChooseIn(m_to, to);
    });
    confirmOnEnter(m_amount, m_note);
}

TransferWindowRules &TMTurnbankfrm::transfers() const
{
    // The cast holds because the constructor hands the base class a TransferWindowRules; giving it
    // another rules type would break every caller of this method.
    return static_cast<TransferWindowRules &>(rules());
}

QWidget *TMTurnbankfrm::firstField() const
{
    return m_from;
}

// Fills both boxes from one query, so the two sides offer the same accounts, with the account id
// as item data. The selection is lost, and callers have to choose again. While editing in branch 3
// the list stays limited to that branch even if the box is ticked, because the right is tested
// here as well.
void TMTurnbankfrm::fillAccounts()
{
    // Every branch's accounts are named, so a transfer of another branch still shows them; the
    // choice while editing is the branch's unless head office opens them all.
    const bool every =
        !rules().isEditing() || (m_everyBranch->isChecked() && transfers().mayUseEveryBranch());
    const QList<TransferWindowRules::Account> accounts = transfers().accounts(every);
    for (QComboBox *box : {m_from, m_to}) {
        box->clear();
        for (const TransferWindowRules::Account &account : accounts)
            box->addItem(account.name, account.id);
    }
}

void TMTurnbankfrm::showEvent(QShowEvent *event)
{
    // Read at each show, not once in the constructor, so the check box and the hint match the
    // session's branch at that moment.
    const bool headOffice = transfers().mayUseEveryBranch();
    m_everyBranch->setEnabled(headOffice);
    m_scope->setText(headOffice ? QStringLiteral("操作员可以在所有机构账户内转账")
                                : QStringLiteral("操作员可以在本机构账户内转账"));
    MoneyWindow::showEvent(event);
}

// The combo boxes keep their last choice here; showRow and showDraft set them again when there is
// something to show.
void TMTurnbankfrm::clearForm()
{
    m_number->clear();
    m_amount->clear();
    m_note->clear();
    ShowDate(m_date, {});
}

void TMTurnbankfrm::showRow()
{
    Dataset &list = rules().list();
    // Must precede the ChooseIn calls, as it removes the old items and adds the ones they select
    // from.
    fillAccounts();
    m_number->setText(list.asString(QStringLiteral("单号")));
    ShowDate(m_date, list.value(QStringLiteral("转账日期")).toDate());
    ChooseIn(m_from, list.asInt(QStringLiteral("转出账户")));
    ChooseIn(m_to, list.asInt(QStringLiteral("转入账户")));
    ChooseIn(m_handler, list.asInt(QStringLiteral("经手人")));
    m_amount->setText(MoneyText(list.asMoney(QStringLiteral("金额"))));
    m_note->setText(list.asString(QStringLiteral("备注")));
}

void TMTurnbankfrm::showDraft()
{
    const TransferDraft &d = transfers().draft();
    fillAccounts();
    m_number->setText(d.number);
    ShowDate(m_date, d.date);
    ChooseIn(m_from, d.from);
    ChooseIn(m_to, d.to);
    ChooseIn(m_handler, d.handler);
    // A new draft has a zero amount, which is shown as an empty box so that the operator types
    // into a blank field.
    m_amount->setText(d.isNew ? QString() : MoneyText(d.amount));
    m_note->setText(d.note);
}

// The draft's number and isNew are not read from the form; they keep what startNew or startModify
// set.
void TMTurnbankfrm::takeDraft()
{
    TransferDraft &d = transfers().draft();
    d.date = DateIn(m_date);
    d.from = ChosenIn(m_from);
    d.to = ChosenIn(m_to);
    d.handler = ChosenIn(m_handler);
    d.amount = EnteredMoney(m_amount);
    d.note = m_note->text();
}

void TMTurnbankfrm::setFieldsEditable(bool editable)
{
    // m_number is left out because takeDraft never reads it, so typing there would have no effect
    // on the saved transfer.
    SetEditable({m_date, m_from, m_to, m_handler, m_amount, m_note}, editable);
}
