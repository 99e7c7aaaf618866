/*
 * Builds the transfer dialog and switches it between browsing stored transfers and editing one
 * draft. While browsing, the fields follow the cursor of the dataset held by the rules, which the
 * grid shows through a model. Starting an edit makes the rules prepare a draft, showDraft() puts
 * it into the fields, and takeDraft() reads them back before saving. The rules' state must change
 * before the widgets are refreshed, because the account boxes are filled according to whether an
 * edit is running.
 */
#include "finance/transfer_window.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/app/standard_messages.h"
#include "core/data/dataset_model.h"
#include "core/frame/openable_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// An id that is not in the box makes findData() return -1, which leaves the box with nothing
// selected rather than with a wrong entry.
void Choose(QComboBox *box, int id)
{
    box->setCurrentIndex(box->findData(id));
}

// Returns 0 when nothing is selected. With accounts 4 and 7 listed, Choose(box, 9) selects nothing
// and Chosen(box) then gives 0.
int Chosen(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace

TMTurnbankfrm::TMTurnbankfrm(const WindowContext &context)
    : m_context(context)
    , m_rules(context.session, context.dm, context.messages)
    , m_openable(new OpenableWindow(this, {[this] { return m_rules.editState(); }, {}, {}}))
{
    setWindowTitle(QStringLiteral("银行转账业务-账户与账户之间的资金来往转账"));
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    // Captions arrive as UTF-8 bytes and need fromUtf8(); the object names are plain ASCII.
    const auto button = [&tools](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        tools->addWidget(b);
        return b;
    };
    m_prior = button("前单", "b1");
    m_next = button("后单", "b2");
    m_new = button("新增", "b3");
    m_modify = button("修改", "b4");
    m_delete = button("删除", "b5");
    m_quit = button("退出", "b0");
    m_everyBranch = new QCheckBox(QStringLiteral("开启所有机构账户"));
    m_everyBranch->setObjectName(QStringLiteral("c1"));
    tools->addWidget(m_everyBranch);
    tools->addStretch();
    layout->addLayout(tools);

    auto *form = new QFormLayout;
    m_number = new QLineEdit;
    m_number->setReadOnly(true);
    m_date = new QDateEdit;
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_from = new QComboBox;
    m_to = new QComboBox;
    m_handler = new QComboBox;
    m_amount = new QLineEdit;
    m_note = new QLineEdit;
    // Object names are more than labels here: when Save() refuses a value it hands back a field
    // name, and confirmOrNew() looks the widget up by it. Renaming one breaks that focus jump.
    m_number->setObjectName(QStringLiteral("a0"));
    m_date->setObjectName(QStringLiteral("Adate"));
    m_from->setObjectName(QStringLiteral("a1"));
    m_to->setObjectName(QStringLiteral("a2"));
    m_handler->setObjectName(QStringLiteral("a3"));
    m_amount->setObjectName(QStringLiteral("a4"));
    m_note->setObjectName(QStringLiteral("a5"));
    form->addRow(QStringLiteral("转账单号:"), m_number);
    form->addRow(QStringLiteral("转账日期:"), m_date);
    form->addRow(QStringLiteral("转出账户:"), m_from);
    form->addRow(QStringLiteral("转入账户:"), m_to);
    form->addRow(QStringLiteral("经 手 人:"), m_handler);
    form->addRow(QStringLiteral("转账金额:"), m_amount);
    form->addRow(QStringLiteral("转账备注:"), m_note);
    layout->addLayout(form);
    m_scope = new QLabel;
    m_scope->setObjectName(QStringLiteral("L1"));
    layout->addWidget(m_scope);

    m_grid = new QTableView;
    // The model works on the rules' own dataset, not a copy, so the grid and showCurrent() read
    // the same records.
    m_model = new DatasetModel(&m_rules.list(), this);
    m_model->setReadOnly(true);
    m_model->setColumnFields({QStringLiteral("单号"), QStringLiteral("转账日期"),
                              QStringLiteral("金额"), QStringLiteral("备注"),
                              QStringLiteral("开单人员")});
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    // Filled once per dialog and limited to employees with 离职=0. A transfer whose handler is not
    // in this list shows an empty box.
    QSqlQuery employees = context.dm.Connection1()->exec(
        QStringLiteral("select 编号,名字 from 雇员资料 where 离职=0 order by shopid,名字"));
    while (employees.next())
        m_handler->addItem(employees.value(1).toString(), employees.value(0));

    connect(m_prior, &QPushButton::clicked, this, [this] {
        PriorRecord(m_context.messages, m_rules.list());
        showCurrent();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        NextRecord(m_context.messages, m_rules.list());
        showCurrent();
    });
    connect(m_new, &QPushButton::clicked, this, &TMTurnbankfrm::confirmOrNew);
    connect(m_modify, &QPushButton::clicked, this, &TMTurnbankfrm::modifyOrCancel);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_rules.Delete())
            showCurrent();
    });
    connect(m_quit, &QPushButton::clicked, this, &QDialog::close);
    // Refilling clears both boxes, so the chosen ids are saved first and selected again
    // afterwards. An account that the new list no longer contains ends up unselected.
    connect(m_everyBranch, &QCheckBox::toggled, this, [this] {
        const int from = Chosen(m_from), to = Chosen(m_to);
        fillAccounts();
        Choose(m_from, from);
        Choose(m_to, to);
    });
    // This must follow setModel(), which gives the view a new selection model. Rows are ignored
    // during an edit, so the draft's fields are not overwritten. showCurrent() selects a row
    // itself and can come back here once; selecting the row that is already current sends no
    // further signal.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (!m_rules.isEditing() && index.isValid()) {
                    m_rules.list().setRecNo(index.row());
                    showCurrent();
                }
            });
    // Enter in the last field confirms. The state check matters because confirmOrNew() would
    // otherwise start a new transfer.
    connect(m_note, &QLineEdit::returnPressed, this, [this] {
        if (m_rules.isEditing())
            confirmOrNew();
    });
    connect(m_amount, &QLineEdit::returnPressed, m_note, qOverload<>(&QWidget::setFocus));
}

// Leaves the boxes without the caller's choice, so callers select the accounts again afterwards.
void TMTurnbankfrm::fillAccounts()
{
    // Every branch's accounts are named, so a transfer of another branch still shows them; the
    // choice while editing is the branch's unless head office opens them all.
    const bool every =
        !m_rules.isEditing() || (m_everyBranch->isChecked() && m_rules.mayUseEveryBranch());
    // While browsing this asks for all accounts. While editing it asks for all only if the box is
    // ticked and the operator is at head office; an edit with the box clear gets the branch's
    // accounts.
    const QList<TransferWindowRules::Account> accounts = m_rules.accounts(every);
    for (QComboBox *box : {m_from, m_to}) {
        box->clear();
        for (const TransferWindowRules::Account &account : accounts)
            box->addItem(account.name, account.id);
    }
}

// The list is loaded here and not in the constructor, and again on each show. Open() has to run
// before showCurrent(), which reads the record under the cursor.
void TMTurnbankfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool headOffice = m_rules.mayUseEveryBranch();
    m_everyBranch->setEnabled(headOffice);
    m_scope->setText(headOffice ? QStringLiteral("操作员可以在所有机构账户内转账")
                                : QStringLiteral("操作员可以在本机构账户内转账"));
    m_rules.Open();
    setEditing(false);
    showCurrent();
}

// Accounts are filled before anything is chosen, since Choose() can only select an entry that is
// already in the box.
void TMTurnbankfrm::showCurrent()
{
    Dataset &list = m_rules.list();
    fillAccounts();
    if (list.isEmpty()) {
        m_number->clear();
        m_amount->clear();
        m_note->clear();
        return;
    }
    m_number->setText(list.asString(QStringLiteral("单号")));
    m_date->setDate(list.value(QStringLiteral("转账日期")).toDate());
    Choose(m_from, list.asInt(QStringLiteral("转出账户")));
    Choose(m_to, list.asInt(QStringLiteral("转入账户")));
    Choose(m_handler, list.asInt(QStringLiteral("经手人")));
    m_amount->setText(list.asMoney(QStringLiteral("金额")).toString(2));
    m_note->setText(list.asString(QStringLiteral("备注")));
    m_grid->selectRow(list.recNo());
}

// Called after the rules have entered an edit, so fillAccounts() applies the narrower editing
// choice.
void TMTurnbankfrm::showDraft()
{
    const TransferDraft &d = m_rules.draft();
    fillAccounts();
    m_number->setText(d.number);
    m_date->setDate(d.date);
    Choose(m_from, d.from);
    Choose(m_to, d.to);
    Choose(m_handler, d.handler);
    // A new transfer starts with a blank amount instead of a zero the operator would have to
    // delete first.
    m_amount->setText(d.isNew ? QString() : d.amount.toString(2));
    m_note->setText(d.note);
}

// The number and the isNew flag are not read back; they stay as New() or Modify() set them.
void TMTurnbankfrm::takeDraft()
{
    TransferDraft &d = m_rules.draft();
    d.date = m_date->date();
    d.from = Chosen(m_from);
    d.to = Chosen(m_to);
    d.handler = Chosen(m_handler);
    // Surrounding spaces are dropped, and text that does not parse, such as "abc", becomes a
    // default Money. It then goes through the rules' check like any other amount.
    d.amount = Money::parse(m_amount->text().trimmed()).value_or(Money());
    d.note = m_note->text();
}

// Changes only the widgets. The two relabelled buttons decide what they do from the rules' state,
// so callers must have changed that first. Navigation and the grid are locked during an edit so
// the cursor stays on the record being modified.
void TMTurnbankfrm::setEditing(bool editing)
{
    m_new->setText(editing ? QStringLiteral("确定") : QStringLiteral("新增"));
    m_modify->setText(editing ? QStringLiteral("取消") : QStringLiteral("修改"));
    for (QPushButton *b : {m_prior, m_next, m_delete})
        b->setEnabled(!editing);
    for (QWidget *w : std::initializer_list<QWidget *>{m_date, m_from, m_to, m_handler})
        w->setEnabled(editing);
    m_amount->setReadOnly(!editing);
    m_note->setReadOnly(!editing);
    m_grid->setEnabled(!editing);
}

// One button with two roles: outside an edit it starts a new transfer, and inside one it saves the
// draft.
void TMTurnbankfrm::confirmOrNew()
{
    if (!m_rules.isEditing()) {
        if (!m_rules.New())
            return;
        setEditing(true);
        showDraft();
        m_from->setFocus();
        return;
    }
    takeDraft();
    QString focus;
    // A refused save leaves the dialog in editing with the typed values intact, so the operator
    // can correct them and confirm again.
    if (!m_rules.Save(focus)) {
        if (QWidget *field = findChild<QWidget *>(focus))
            field->setFocus();
        return;
    }
    setEditing(false);
    showCurrent();
}

// The second double-role button: it cancels a running edit, or starts modifying the current record
// if the rules allow it.
void TMTurnbankfrm::modifyOrCancel()
{
    if (m_rules.isEditing()) {
        // Cancelling needs no undo: the typed values never reached the list, so showCurrent()
        // restores the stored ones.
        m_rules.Cancel();
        setEditing(false);
        showCurrent();
        return;
    }
    if (!m_rules.Modify())
        return;
    setEditing(true);
    showDraft();
    m_from->setFocus();
}

void TMTurnbankfrm::closeEvent(QCloseEvent *event)
{
    if (m_openable->RefusesToClose(m_context.messages, QStringLiteral("转账管理"))) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event and needs the same refusal.
void TMTurnbankfrm::reject()
{
    if (!m_openable->RefusesToClose(m_context.messages, QStringLiteral("转账管理")))
        QDialog::reject();
}
