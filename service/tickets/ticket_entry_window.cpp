/*
 * Shows one ticket in a dialog and carries the clerk's input to and from TicketEntryRules, which
 * holds the ticket itself. showTicket writes the ticket into the boxes and readBoxes takes them
 * back, so an action that changes the ticket reads first, lets the rules work and then shows the
 * result; leaving out the first step would lose what was typed. Saving takes the numbers with a
 * message before it reads the rest. The parts panel keeps its own sale and reports fees and stored
 * sales through signals, which update the totals and the ticket.
 */
#include "service/tickets/ticket_entry_window.h"

#include "common/grid/column_validator.h"
#include "common/routines/messages.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/empty_date_box.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "service/tickets/ticket_parts_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A length of 0 sets no limit here; the number boxes use it, as they get their limits from their
// column rules later on.
QLineEdit *box(const char *name, int maxLength, bool readOnly = false)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setReadOnly(readOnly);
    return edit;
}

QDateTimeEdit *momentBox(const char *name)
{
    auto *edit = new QDateTimeEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    return edit;
}

// What the fee boxes show, for the totals: an amount not (yet) storable counts as none.
Money moneyOf(const QLineEdit *edit)
{
    return Money::parse(edit->text().trimmed()).value_or(Money());
}

} // namespace

// The rules are built in the initialiser list, so the ticket is ready before the first widget
// exists. The body then makes the widgets, lays them out, shows the ticket and only after that
// connects most signals, so the first filling sets off none of those handlers.
TZservicechangefrm::TZservicechangefrm(const WindowContext &context,
                                       const TicketEntryRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, request)
    , m_printDesign(request.printDesign)
{
    setWindowTitle(QStringLiteral("维修资料输入"));
    banner = new QLabel;
    banner->setObjectName(QStringLiteral("banner"));
    completedLabel = new QLabel(QStringLiteral("已完成维护"));
    collectedLabel = new QLabel;
    reportNo = box("reportNo", 15, true);
    completionNo = box("completionNo", 15, true);
    reportedAt = momentBox("reportedAt");
    dueAt = momentBox("dueAt");
    completedAt = momentBox("completedAt");
    ShowMissingDateAsEmpty(completedAt); // not completed yet
    model = box("model", 40);
    machineNo = box("machineNo", 6);
    receiptNo = box("receiptNo", 20);
    customerName = box("customerName", 100);
    contact = box("contact", 30);
    phone = box("phone", 30);
    address = box("address", 100);
    vipNo = box("vipNo", 0);
    faultCause = box("faultCause", 40);
    remedy = box("remedy", 40);
    remark = box("remark", 40);
    callOutFee = box("callOutFee", 0);
    labourFee = box("labourFee", 0);
    partsFee = box("partsFee", 16, true);
    total = box("total", 16, true);
    received = box("received", 16, true);
    owed = box("owed", 16, true);
    onSite = new QCheckBox(QStringLiteral("是否属于上门服务"));
    boughtHere = new QCheckBox(QStringLiteral("是否在本公司购买"));
    underWarranty = new QCheckBox(QStringLiteral("是否属于保修期内"));
    softwareFault = new QCheckBox(QStringLiteral("是否属于软件故障"));
    hardwareFault = new QCheckBox(QStringLiteral("是否属于硬件故障"));
    company = new QCheckBox(QStringLiteral("公司单位"));
    department = new QLineEdit;
    department->setObjectName(QStringLiteral("department"));
    department->setReadOnly(true);
    auto *departmentButton = new QToolButton;
    departmentButton->setObjectName(QStringLiteral("departmentButton"));
    departmentButton->setText(QStringLiteral("..."));
    departmentTree = new QTreeWidget;
    departmentTree->setObjectName(QStringLiteral("departmentTree"));
    departmentTree->setHeaderHidden(true);
    departmentTree->setMaximumHeight(140);
    departmentTree->hide();
    technician = new QComboBox;
    technician->setObjectName(QStringLiteral("technician"));
    customerList = new QListWidget;
    customerList->setObjectName(QStringLiteral("customerList"));
    customerList->setMaximumHeight(110);
    customerList->hide();
    auto *lookup = new QPushButton(QStringLiteral("查找"));
    lookup->setObjectName(QStringLiteral("lookup"));

    auto *grid = new QGridLayout;
    int row = 0;
    // Places a label and its widget in one half of the current row: half 0 takes grid columns 0
    // and 1, half 1 takes 2 and 3. The row is captured by reference, so the ++row at the end of a
    // line moves the following calls down.
    const auto pair = [&](int column, const char *label, QWidget *widget) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, column * 2);
        grid->addWidget(widget, row, column * 2 + 1);
    };
    pair(0, "报障日期", reportedAt), pair(1, "报障单号", reportNo), ++row;
    pair(0, "完成日期", completedAt), pair(1, "维护单号", completionNo), ++row;
    pair(0, "品牌型号", model), pair(1, "机器编号", machineNo), ++row;
    // The row stays open here: its right half is filled by hand below, as the receipt box shares
    // its cell with the lookup button, and only then does the row advance.
    pair(0, "规定时间", dueAt);
    auto *receiptRow = new QHBoxLayout;
    receiptRow->addWidget(receiptNo, 1);
    receiptRow->addWidget(lookup);
    grid->addWidget(new QLabel(QStringLiteral("回执单号")), row, 2);
    grid->addLayout(receiptRow, row, 3), ++row;
    pair(0, "客户名称", customerName), pair(1, "联系人", contact), ++row;
    // Sits directly under the customer's name, across the remaining columns. While it is hidden
    // the grid gives it no height.
    grid->addWidget(customerList, row, 1, 1, 3), ++row;
    pair(0, "联系电话", phone), pair(1, "贵宾号", vipNo), ++row;
    pair(0, "联系地址", address);
    grid->addWidget(company, row, 3), ++row;
    pair(0, "故障原因", faultCause), pair(1, "解决办法", remedy), ++row;
    pair(0, "备注", remark), ++row;
    auto *departmentRow = new QHBoxLayout;
    departmentRow->addWidget(department, 1);
    departmentRow->addWidget(departmentButton);
    grid->addWidget(new QLabel(QStringLiteral("维护单位")), row, 0);
    grid->addLayout(departmentRow, row, 1);
    pair(1, "维护人员", technician), ++row;
    grid->addWidget(departmentTree, row, 1, 1, 3), ++row;
    pair(0, "上门服务费", callOutFee), pair(1, "维护收费", labourFee), ++row;
    pair(0, "配件收费", partsFee), pair(1, "合共收费", total), ++row;
    pair(0, "已收金额", received), pair(1, "尚欠款", owed), ++row;
    auto *ticks = new QHBoxLayout;
    for (QCheckBox *tick : {onSite, boughtHere, underWarranty, softwareFault, hardwareFault})
        ticks->addWidget(tick);
    auto *status = new QHBoxLayout;
    status->addWidget(banner, 1);
    status->addWidget(completedLabel);
    status->addWidget(collectedLabel);
    auto *confirm = new QPushButton(QStringLiteral("确定输入"));
    confirm->setObjectName(QStringLiteral("confirm"));
    auto *cancel = new QPushButton(QStringLiteral("取消退出"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    for (const auto &[name, caption, kind] :
         {std::tuple{"printDispatch", "打印报障派单", ServicePrint::Dispatch},
          {"printReceipt", "打印送修回执", ServicePrint::HandInReceipt},
          {"printSettlement", "打印结算资料", ServicePrint::Settlement}}) {
        auto *print = new QPushButton(QString::fromUtf8(caption));
        print->setObjectName(QString::fromUtf8(name));
        // The kind is captured by value, so each button keeps its own after the loop has ended.
        connect(print, &QPushButton::clicked, this, [this, kind] { printBill(kind); });
        buttons->addWidget(print);
        // Kept as a member because showTicket enables it by the ticket's completion number; the
        // loop must therefore run before the first showTicket.
        if (kind == ServicePrint::Settlement)
            printSettlement = print;
    }
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    parts = new TicketPartsPanel(context, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addLayout(grid);
    layout->addLayout(ticks);
    layout->addLayout(buttons);
    layout->addWidget(parts, 1);

    // Leads from a refused check to the widget that gets the keyboard. GoodsEntry has no entry, so
    // save asks whether the field is contained before using it. The three number fields must stay
    // line edits, because the loop below casts them without a test.
    m_focus = {{TicketField::Department, department}, {TicketField::Technician, technician},
               {TicketField::Model, model},           {TicketField::MachineNo, machineNo},
               {TicketField::DueAt, dueAt},           {TicketField::CustomerName, customerName},
               {TicketField::Contact, contact},       {TicketField::Phone, phone},
               {TicketField::FaultCause, faultCause}, {TicketField::SoftwareFault, softwareFault},
               {TicketField::VipNo, vipNo},           {TicketField::CallOutFee, callOutFee},
               {TicketField::LabourFee, labourFee}};
    // The number boxes take what their columns store, as it is typed.
    for (const TicketField number :
         {TicketField::VipNo, TicketField::CallOutFee, TicketField::LabourFee})
        LimitToColumn(static_cast<QLineEdit *>(m_focus.value(number)), m_rules.numberRule(number));

    // Comes before the connections, so the fee boxes do not yet recalculate by themselves;
    // showTicket works out the totals at its end.
    showTicket();
    // A reception has only a proposed number and no stored ticket to hang parts on, so the panel
    // starts with an empty one. save hands it the real number later.
    parts->showTicket(m_rules.mode() == TicketEntryMode::Receive ? QString()
                                                                 : m_rules.ticket().reportNo);
    // The goods strip wraps its boxes; its own minimum assumes the narrowest width, one box a
    // row, and would push the dialog past a 768-pixel screen once lines are entered. Its rows
    // at the dialog's width are what the dialog keeps room for.
    const QSize least = minimumSizeHint();
    setMinimumSize(least.width(), least.height() + parts->hiddenStripHeight(least.width()));
    // Updates the box and the totals only; the ticket's own parts fee changes in partsStored, once
    // the sale is stored.
    connect(parts, &TicketPartsPanel::partsFeeChanged, this, [this](Money fee) {
        partsFee->setText(fee.toString(2));
        showTotals();
    });
    connect(parts, &TicketPartsPanel::saleStored, this, &TZservicechangefrm::partsStored);
    // The tree shows the branch's departments; a double click takes one and empties the
    // technician, whose list is the department's.
    connect(departmentButton, &QToolButton::clicked, this, [this] {
        // The button works as a switch: a second press closes the tree without a pick.
        if (departmentTree->isVisible())
            return departmentTree->hide();
        // Filled again at each opening, so departments changed in the meantime appear.
        RunGuarded(m_context.messages, [this] {
            FillTreeFromParents(departmentTree, m_rules.departments(), QStringLiteral("编号"),
                                QStringLiteral("所属部门"), {QStringLiteral("部门名称")});
        });
        departmentTree->show();
        EnterList(departmentTree); // the clerk picks with the arrows and Enter
    });
    // The boxes are read first, because showTicket rewrites them all from the ticket. The
    // technician is cleared after that, not before: readBoxes takes the one still selected in the
    // list and would put the old department's technician back.
    OnPick(departmentTree, this, [this](const QModelIndex &at) {
        readBoxes();
        Ticket &t = m_rules.ticket();
        t.departmentId = at.siblingAtColumn(0).data(Qt::UserRole).toInt();
        t.departmentName = at.siblingAtColumn(0).data().toString();
        t.technicianId = 0;
        t.technician.clear();
        departmentTree->hide();
        showTicket();
        technician->setFocus(); // the department's technicians come next
    });
    DropsDown(departmentTree, departmentButton);
    // textEdited fires for typing but not for setText. With textChanged, each showTicket that
    // changes the name would start a search and reset the customer number that a pick has just
    // set.
    connect(customerName, &QLineEdit::textEdited, this, &TZservicechangefrm::searchCustomers);
    DownEntersList(customerName, customerList);
    DropsDown(customerList, customerName);
    // Enter or a double click in the list picks the row.
    connect(customerList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Keeps what was typed in the other boxes; the name, contact, telephone, address and
        // company mark are then replaced by the picked customer's.
        readBoxes();
        RunGuarded(m_context.messages,
                   [&] { m_rules.pickCustomer(item->data(Qt::UserRole).toInt()); });
        customerList->hide();
        showTicket();
        customerName->setFocus();
    });
    connect(lookup, &QPushButton::clicked, this, [this] {
        // Also brings the receipt number into the ticket, which is where lookupReceipt looks for
        // it.
        readBoxes();
        bool found = false;
        RunGuarded(m_context.messages, [&] { found = m_rules.lookupReceipt(); });
        if (found)
            showTicket();
        else
            receiptNo->setFocus();
    });
    // textChanged also fires when the program sets a fee, so the totals are worked out during
    // showTicket too, at first with boxes not yet refilled; its closing call to showTotals settles
    // them.
    for (QLineEdit *fee : {callOutFee, labourFee})
        connect(fee, &QLineEdit::textChanged, this, &TZservicechangefrm::showTotals);
    connect(confirm, &QPushButton::clicked, this, &TZservicechangefrm::save);
    connect(cancel, &QPushButton::clicked, this, &TZservicechangefrm::reject);
    // Enter belongs to the box it is typed in (the parts strip adds its line with it), never
    // to a button of the dialog.
    KeepEnterInBoxes(this);
    ApplyWindowConventions(this);
    // The parts panel, made first, would otherwise take the keyboard into its read-only number.
    m_focus.value(m_rules.firstField())->setFocus();
}

// The order must match the fields of TicketNumberTexts. The texts go over untrimmed, as
// takeNumbers trims them.
TicketNumberTexts TZservicechangefrm::numberTexts() const
{
    return {vipNo->text(), callOutFee->text(), labourFee->text()};
}

// Rewrites every box from the ticket, so typing not yet taken by readBoxes is lost. It also
// reloads the technicians, as their list depends on the ticket's department.
void TZservicechangefrm::showTicket()
{
    const Ticket &t = m_rules.ticket();
    banner->setText(m_rules.banner());
    reportNo->setText(t.reportNo);
    completionNo->setText(t.completionNo);
    completedLabel->setVisible(t.hasCompletionNo());
    printSettlement->setEnabled(t.hasCompletionNo());
    collectedLabel->setText(t.collected ? QStringLiteral("已收清款项") : QString());
    reportedAt->setDateTime(t.reportedAt);
    dueAt->setDateTime(t.dueAt);
    // A date box ignores an invalid date and would keep showing its former value, so the box's
    // minimum stands for "not completed" and is shown as empty.
    completedAt->setDateTime(t.completedAt.isValid() ? t.completedAt
                                                     : completedAt->minimumDateTime());
    // Without a completion date the box is locked, and readBoxes does not read it either.
    completedAt->setEnabled(t.completedAt.isValid());
    model->setText(t.model);
    machineNo->setText(t.machineNo);
    receiptNo->setText(t.receiptNo);
    customerName->setText(t.customerName);
    contact->setText(t.contact);
    phone->setText(t.phone);
    address->setText(t.address);
    vipNo->setText(QString::number(t.vipNo));
    faultCause->setText(t.faultCause);
    remedy->setText(t.remedy);
    remark->setText(t.remark);
    onSite->setChecked(t.onSite);
    boughtHere->setChecked(t.boughtHere);
    underWarranty->setChecked(t.underWarranty);
    softwareFault->setChecked(t.softwareFault);
    hardwareFault->setChecked(t.hardwareFault);
    company->setChecked(t.company);
    department->setText(t.departmentName);
    // The list must be filled before the selection. findData gives -1 for a technician who is not
    // in it, and qMax turns that into row 0, the blank entry.
    fillTechnicians();
    technician->setCurrentIndex(qMax(0, technician->findData(t.technicianId)));
    callOutFee->setText(t.callOutFee.toString(2));
    labourFee->setText(t.labourFee.toString(2));
    partsFee->setText(t.partsFee.toString(2));
    received->setText(t.received.toString(2));
    // Read-only boxes still show their amounts and still count in the totals; only typing is
    // blocked.
    for (QLineEdit *fee : {callOutFee, labourFee})
        fee->setReadOnly(m_rules.collectionLocked());
    showTotals();
}

// Takes back what the clerk can type or tick. The ticket's numbers, its department, the parts fee
// and the received amount are shown only and keep the ticket's values.
void TZservicechangefrm::readBoxes()
{
    Ticket &t = m_rules.ticket();
    t.reportedAt = reportedAt->dateTime();
    t.dueAt = dueAt->dateTime();
    // Without this test the minimum date that stands for "not completed" would enter the ticket as
    // a real completion date.
    if (t.completedAt.isValid())
        t.completedAt = completedAt->dateTime();
    t.model = model->text().trimmed();
    t.machineNo = machineNo->text().trimmed();
    t.receiptNo = receiptNo->text().trimmed();
    t.customerName = customerName->text().trimmed();
    t.contact = contact->text().trimmed();
    t.phone = phone->text().trimmed();
    t.address = address->text().trimmed();
    t.faultCause = faultCause->text().trimmed();
    t.remedy = remedy->text().trimmed();
    t.remark = remark->text().trimmed();
    t.onSite = onSite->isChecked();
    t.boughtHere = boughtHere->isChecked();
    t.underWarranty = underWarranty->isChecked();
    t.softwareFault = softwareFault->isChecked();
    t.hardwareFault = hardwareFault->isChecked();
    t.company = company->isChecked();
    t.technicianId = technician->currentData().toInt();
    // The blank entry carries the number 0, so it leaves the name empty as well.
    t.technician = t.technicianId ? technician->currentText() : QString();
    // Quiet, because this method also runs on picks and lookups, when a number may be half typed:
    // such a text leaves the ticket's number as it was. save has already refused those texts with
    // a message before it comes here.
    m_rules.takeNumbers(numberTexts(), false);
}

// The blank row is added outside the guarded query, so row 0 exists even if no technician can be
// read, and showTicket can always fall back on it.
void TZservicechangefrm::fillTechnicians()
{
    technician->clear();
    technician->addItem(QString(), 0);
    RunGuarded(m_context.messages, [this] {
        for (const PickRow &row : m_rules.technicians(m_rules.ticket().departmentId))
            technician->addItem(row.text, row.id);
    });
}

// Runs on each edit of the name. A blank text makes no query and hides the list.
void TZservicechangefrm::searchCustomers(const QString &text)
{
    customerList->clear();
    if (!text.trimmed().isEmpty()) {
        RunGuarded(m_context.messages, [&] {
            for (const PickRow &row : m_rules.customers(text.trimmed())) {
                // Naming the list as parent appends the item and makes the list its owner, so
                // clear() deletes it.
                auto *item = new QListWidgetItem(row.text, customerList);
                item->setData(Qt::UserRole, row.id);
            }
        });
    }
    customerList->setVisible(customerList->count() > 0);
    // A typed name is no picked customer.
    m_rules.ticket().customerId = 0;
}

void TZservicechangefrm::showTotals()
{
    const Money sum = moneyOf(callOutFee) + moneyOf(labourFee) + moneyOf(partsFee);
    total->setText(sum.toString(2));
    owed->setText((sum - moneyOf(received)).toString(2));
}

void TZservicechangefrm::save()
{
    // A number its column cannot store as shown is refused, never stored as something else.
    if (const std::optional<TicketField> refused = m_rules.takeNumbers(numberTexts(), true)) {
        m_focus.value(*refused)->setFocus();
        return;
    }
    // Must follow the check above: readBoxes passes over a number it cannot take, and the ticket
    // would then be saved with the previous one.
    readBoxes();
    std::optional<TicketField> focus;
    // Starts as Refused, so that unless the rules return an outcome the dialog stays as it is and
    // announces nothing.
    TicketEntryRules::SaveOutcome outcome = TicketEntryRules::SaveOutcome::Refused;
    const bool partsBeingEdited = parts->rules().frame().editing();
    RunGuarded(m_context.messages, [&] { outcome = m_rules.save(partsBeingEdited, focus); });
    if (focus && m_focus.contains(*focus))
        m_focus.value(*focus)->setFocus();
    if (outcome != TicketEntryRules::SaveOutcome::Stored)
        return;
    // Sent after the rules have reloaded the ticket, so listeners get the number it was stored
    // under, even where that differs from the proposed one.
    emit stored(m_rules.ticket().reportNo);
    // Shows the reloaded ticket; as the mode is now Edit, the banner changes after a reception.
    showTicket();
    // A panel that already has a sale keeps it and is not loaded again.
    if (parts->rules().saleNo().isEmpty())
        parts->showTicket(m_rules.ticket().reportNo); // a received ticket may now get parts
}

// The ticket on file is loaded into a separate record, and only the sale number and the parts fee
// are taken from it. Loading into the dialog's own ticket would wipe out typing that is not saved
// yet, which readBoxes has just collected.
void TZservicechangefrm::partsStored()
{
    readBoxes();
    Ticket onFile;
    RunGuarded(m_context.messages,
               [&] { LoadTicket(*m_context.dm.Connection1(), m_rules.ticket().reportNo, onFile); });
    m_rules.ticket().partsSaleNo = onFile.partsSaleNo;
    m_rules.ticket().partsFee = onFile.partsFee;
    showTicket();
    emit stored(m_rules.ticket().reportNo);
}

// Cancel, Escape and the window's close button all end up here, as QDialog sends the last two to
// reject. The parts panel is asked first, so an unfinished line can hold the dialog open before
// the general question appears.
void TZservicechangefrm::reject()
{
    if (!parts->rules().frame().MayClose())
        return;
    // True means the clerk wants to stay.
    if (m_context.messages.AskDiscardIsNo(QStringLiteral("是否退出维护明细资料？")))
        return;
    QDialog::reject();
}

// Passes on the report number and not the boxes, so changes typed since the last save are not
// handed to the print.
void TZservicechangefrm::printBill(ServicePrint kind)
{
    RunGuarded(m_context.messages, [&] {
        PrintServiceBill(m_context.report, m_context.session, m_context.dm.Connection1(),
                         m_context.messages, kind, m_rules.ticket().reportNo, m_printDesign);
    });
}
