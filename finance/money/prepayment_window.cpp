/*
 * Builds the customer prepayment form and moves values between its fields and the draft kept by
 * the rules. showRow fills the form from the list, showDraft from the draft, and takeDraft copies
 * the fields back. The customer is the exception: it enters the draft at the moment it is picked,
 * because the form holds only the name. Changes of the amount text drive the captions and, while
 * editing, the suggested note.
 */
#include "finance/money/prepayment_window.h"

#include "common/grid/column_validator.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int CustomerFinderCaller = 35;

} // namespace

TKfyfkfrm::TKfyfkfrm(const WindowContext &context)
    : MoneyWindow(
          context,
          std::make_unique<PrepaymentWindowRules>(context.session, context.dm, context.messages),
          QStringLiteral("客户预收款管理"), QStringLiteral("客户预收款管理"),
          {QStringLiteral("单号"), QStringLiteral("预收日期"), QStringLiteral("预收金额"),
           QStringLiteral("类别"), QStringLiteral("备注")})
{
    QPushButton *find = toolButton(QStringLiteral("客户查询"), "RzToolButton1");
    m_search = TextField("f1");
    m_search->setPlaceholderText(QStringLiteral("输入销售单号或客户名称可查询其所有销售单据"));
    tools()->addWidget(m_search, 1);

    // The object names e1 to e6 are the ones CheckPrepayment returns for a failed field, so both
    // places must change together.
    m_number = TextField("e0", true);
    const PickedName customer = PickedNameField("e1", "SpeedButton1");
    m_customer = customer.name;
    m_pick = customer.button;
    m_account = ChoiceField("e2");
    m_handler = ChoiceField("e3");
    m_amount = TextField("e4");
    m_note = ChoiceField("e5");
    // Must come before confirmOnEnter below: a combo box has no line edit until it is editable,
    // and lineEdit() would return null.
    m_note->setEditable(true);
    m_date = DateField("e6");
    m_amountLabel = new QLabel(QStringLiteral("预收金额:"));
    m_accountLabel = new QLabel(QStringLiteral("转入账户:"));
    form()->addRow(QStringLiteral("单    号:"), m_number);
    form()->addRow(QStringLiteral("客户名称:"), customer.row);
    form()->addRow(m_accountLabel, m_account);
    form()->addRow(QStringLiteral("经 手 人:"), m_handler);
    form()->addRow(m_amountLabel, m_amount);
    form()->addRow(QStringLiteral("备    注:"), m_note);
    form()->addRow(QStringLiteral("预收日期:"), m_date);
    form()->addRow(new QLabel(QStringLiteral("金额 > 0 为客户预付款项\n金额 < 0 为退回客户款项")));
    Database &db = *context.dm.Connection1();
    LimitToColumn(m_amount,
                  TableColumnRule(db, QStringLiteral("财_客户预收"), QStringLiteral("预收金额")));
    FillAccounts(m_account, db, context.session.CurrentBranchId);
    FillEmployees(m_handler, db);

    confirmOnEnter(m_amount, m_note->lineEdit());
    // textChanged also fires when the program sets the text, so the captions follow the rows
    // browsed as well as the typing.
    connect(m_amount, &QLineEdit::textChanged, this, &TKfyfkfrm::showAmountSign);
    connect(customer.button, &QToolButton::clicked, this, &TKfyfkfrm::pickCustomer);
    // Shared by the button and by Enter in the search box. Search reopens the list, so it is
    // skipped while a draft is being edited.
    const auto search = [this] {
        if (!rules().isEditing()) {
            prepayments().Search(m_search->text());
            showCurrent();
        }
    };
    connect(find, &QPushButton::clicked, this, search);
    connect(m_search, &QLineEdit::returnPressed, this, search);
}

PrepaymentWindowRules &TKfyfkfrm::prepayments() const
{
    // Holds because the constructor hands the base a PrepaymentWindowRules; with another rules
    // type this cast would be undefined behaviour.
    return static_cast<PrepaymentWindowRules &>(rules());
}

QWidget *TKfyfkfrm::firstField() const
{
    // The button rather than the name box, which is read-only and filled by picking.
    return m_pick;
}

void TKfyfkfrm::pickCustomer()
{
    // Picking writes straight into the draft, which is in use only while editing.
    if (!rules().isEditing())
        return;
    const QVariant customer = pick(CustomerFinderCaller);
    if (customer.isNull())
        return;
    // For an unknown number the draft gets customer 0 and an empty name; the box then shows empty
    // and CheckPrepayment refuses the save.
    prepayments().SetCustomer(customer.toInt());
    m_customer->setText(prepayments().draft().customerName);
    m_account->setFocus();
}

void TKfyfkfrm::showAmountSign()
{
    // A negative amount is money paid back out of the account.
    const bool refund = EnteredMoney(m_amount) < Money();
    // Text that is no amount counts as zero and takes the captions of a receipt.
    m_amountLabel->setText(refund ? QStringLiteral("退回金额:") : QStringLiteral("预付金额:"));
    m_accountLabel->setText(refund ? QStringLiteral("转出账户:") : QStringLiteral("转入账户:"));
    if (!rules().isEditing())
        return;
    // Kept aside because clear() empties the edit text and adding an item to an empty combo box
    // selects it. Restoring the text last leaves the suggestion in the drop-down only: -50 offers
    // the refund note, 50 the payment note, 0 none.
    const QString note = m_note->currentText();
    const Money amount = EnteredMoney(m_amount);
    m_note->clear();
    if (!amount.isZero())
        m_note->addItem(amount < Money() ? QStringLiteral("退回客户预交款款")
                                         : QStringLiteral("客户预付交款"));
    m_note->setEditText(note);
}

void TKfyfkfrm::clearForm()
{
    for (QLineEdit *box : {m_number, m_customer, m_amount})
        box->clear();
    m_note->setEditText(QString());
    ShowDate(m_date, {});
}

void TKfyfkfrm::showRow()
{
    const Dataset &row = rules().list();
    m_number->setText(row.asString(QStringLiteral("单号")));
    // The list row carries only the customer's number, so the name is queried for each row shown.
    m_customer->setText(
        rules().nameOf(MoneyWindowRules::Named::Customer, row.asInt(QStringLiteral("客户编号"))));
    ChooseIn(m_account, row.asInt(QStringLiteral("转入账户")));
    ChooseIn(m_handler, row.asInt(QStringLiteral("经手人员")));
    m_amount->setText(MoneyText(row.asMoney(QStringLiteral("预收金额"))));
    m_note->setEditText(row.asString(QStringLiteral("备注")));
    ShowDate(m_date, row.value(QStringLiteral("预收日期")).toDate());
}

void TKfyfkfrm::showDraft()
{
    const PrepaymentDraft &d = prepayments().draft();
    m_number->setText(d.number);
    m_customer->setText(d.customerName);
    ChooseIn(m_account, d.account);
    ChooseIn(m_handler, d.handler);
    // A new draft shows an empty box instead of a zero; left empty, takeDraft reads it as zero and
    // the check refuses it.
    m_amount->setText(d.isNew ? QString() : MoneyText(d.amount));
    // Set after the amount, whose change handler puts the previous note text back while editing.
    m_note->setEditText(d.note);
    ShowDate(m_date, d.date);
}

void TKfyfkfrm::takeDraft()
{
    // The number, the new flag and the customer are not read back, since the form cannot change
    // them by typing.
    PrepaymentDraft &d = prepayments().draft();
    d.account = ChosenIn(m_account);
    d.handler = ChosenIn(m_handler);
    d.amount = EnteredMoney(m_amount);
    d.note = m_note->currentText();
    d.date = DateIn(m_date);
}

void TKfyfkfrm::setFieldsEditable(bool editable)
{
    SetEditable({m_pick, m_account, m_handler, m_amount, m_note, m_date}, editable);
    // Works opposite to the fields: the search box is open only while they are closed.
    m_search->setEnabled(!editable);
}
