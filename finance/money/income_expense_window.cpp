/*
 * Shows other-income or other-expense documents and edits one at a time, with the mode fixed when
 * the window is built. Header fields travel between widgets and draft through showDraft and
 * takeDraft, while lines go straight to the rules object through addLine and the row menu, and
 * showLines redraws them from there. Object names are part of the working: a refused input is
 * found and focused by its name. The rules object decides what is valid, and this code only
 * displays the refusal.
 */
#include "finance/money/income_expense_window.h"

#include "admin/common_data_settings_window.h"
#include "common/grid/column_validator.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Hands the box back so that creating and naming it fit in one expression.
QLineEdit *Named(QLineEdit *box, const QString &name)
{
    box->setObjectName(name);
    return box;
}

} // namespace

// The base class is constructed before m_income, so its arguments must test FormMode themselves.
// After that m_income is the one to use, because editItems changes FormMode for a while.
TM_inoutfrm::TM_inoutfrm(const WindowContext &context)
    : MoneyWindow(context,
                  std::make_unique<IncomeExpenseWindowRules>(
                      context.session, context.dm, context.messages, context.session.FormMode == 2),
                  context.session.FormMode == 2 ? QStringLiteral("收入业务管理")
                                                : QStringLiteral("开支业务管理"),
                  context.session.FormMode == 2 ? QStringLiteral("收入业务管理")
                                                : QStringLiteral("费用开支管理"),
                  {QStringLiteral("流水号"), QStringLiteral("单号"), QStringLiteral("日期"),
                   QStringLiteral("票号"), QStringLiteral("金额"), QStringLiteral("开单员")})
    , m_income(context.session.FormMode == 2)
{
    designBox()->setText(QStringLiteral("打印设计"));
    designBox()->setObjectName(named("c1", "c2"));
    QPushButton *find =
        toolButton(QStringLiteral("单号查询"), m_income ? "RzToolButton1" : "RzToolButton2");
    m_search = Named(new QLineEdit, named("f1", "f2"));
    tools()->addWidget(m_search, 1);

    // These names must match the field names in the refusals of CheckIncomeExpense. A missing
    // handler, for example, is reported as "e1" on the expense page and "a1" on the income page,
    // and m_handler bears exactly those names.
    m_number = Named(new QLineEdit, named("e5", "a5"));
    m_serial = Named(new QLineEdit, named("e8", "a8"));
    m_date = DateField(named("e4", "a4").toLatin1());
    m_method = new QComboBox;
    m_method->setObjectName(named("e3", "a3"));
    m_account = new QComboBox;
    m_account->setObjectName(named("e6", "a6"));
    m_handler = new QComboBox;
    m_handler->setObjectName(named("e1", "a1"));
    m_voucher = Named(new QLineEdit, named("e2", "a2"));
    m_total = Named(new QLineEdit, named("e7", "a7"));
    m_maker = Named(new QLineEdit, QStringLiteral("maker"));
    // These four are display only: takeDraft never reads them back.
    for (QLineEdit *box : {m_number, m_serial, m_total, m_maker})
        box->setReadOnly(true);
    const QString kind = m_income ? QStringLiteral("收款") : QStringLiteral("付款");
    addField(QStringLiteral("单    号:"), m_number);
    addField(QStringLiteral("流 水 号:"), m_serial);
    addField(m_income ? QStringLiteral("收入日期:") : QStringLiteral("开支日期:"), m_date);
    addField(kind + QStringLiteral("方式:"), m_method);
    addField(kind + QStringLiteral("账户:"), m_account);
    addField(QStringLiteral("经 手 人:"), m_handler);
    addField(QStringLiteral("票    号:"), m_voucher);
    addField(m_income ? QStringLiteral("收款金额:") : QStringLiteral("开支金额:"), m_total);
    addField(QStringLiteral("开 单 员:"), m_maker);

    // The line entry, shown while editing.
    m_entry = new QWidget;
    m_entry->setObjectName(named("P_1", "P_2"));
    auto *entry = new QHBoxLayout(m_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    m_item = new QComboBox;
    // The entry names follow the same rule for the refusals of AddLine: "l1" or "s1" is the item,
    // "l2" or "s2" the department, "l4" or "s4" the amount.
    m_item->setObjectName(named("l1", "s1"));
    m_department = new QComboBox;
    m_department->setObjectName(named("l2", "s2"));
    m_text = Named(new QLineEdit, named("l3", "s3"));
    m_amount = Named(new QLineEdit, named("l4", "s4"));
    auto *items = new QToolButton;
    items->setObjectName(named("SpeedButton1", "SpeedButton2"));
    items->setText(QStringLiteral("…"));
    auto *add = new QPushButton(QStringLiteral("提交"));
    add->setObjectName(named("XPButton1", "Bpos"));
    entry->addWidget(
        new QLabel(m_income ? QStringLiteral("收入类别:") : QStringLiteral("开支类别:")));
    entry->addWidget(m_item, 2);
    entry->addWidget(items);
    entry->addWidget(new QLabel(QStringLiteral("部门:")));
    entry->addWidget(m_department, 1);
    entry->addWidget(new QLabel(QStringLiteral("说明:")));
    entry->addWidget(m_text, 2);
    entry->addWidget(new QLabel(QStringLiteral("金额:")));
    entry->addWidget(m_amount, 1);
    entry->addWidget(add);
    form()->addRow(m_entry);

    m_lines = new QTableWidget(0, 4);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("收支类别"), QStringLiteral("所属部门"),
                                        QStringLiteral("说明"), QStringLiteral("金额")});
    m_lines->horizontalHeader()->setStretchLastSection(true);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setMinimumHeight(110);
    m_lines->setContextMenuPolicy(Qt::CustomContextMenu);
    form()->addRow(m_lines);

    Database &db = *context.dm.Connection1();
    // The amount's input limit is taken from the database column it will be stored in, so the two
    // can't drift apart.
    LimitToColumn(m_amount,
                  TableColumnRule(db, QStringLiteral("财_收支明细"), QStringLiteral("金额")));
    FillChoices(m_method, db,
                QStringLiteral("select 排列编号,类别名字 from 公共数据表 where 类别=6 and 删除=0 "
                               "order by 排列编号"));
    FillAccounts(m_account, db, 0);
    FillEmployees(m_handler, db);
    // Department 0 is offered beside the branch's own ones, which is why AddLine accepts a
    // department of 0 when it has a name.
    FillChoices(m_department, db,
                QStringLiteral("select 编号,部门名称 from 部门资料 where shopid=:s or 编号=0 order "
                               "by 编号"),
                {{"s", context.session.CurrentBranchId}});
    fillItems();

    // Enter leads from the text to the amount, and from there adds the line. qOverload<> picks the
    // setFocus without arguments, as QWidget also has one taking a reason.
    connect(m_text, &QLineEdit::returnPressed, m_amount, qOverload<>(&QWidget::setFocus));
    connect(m_amount, &QLineEdit::returnPressed, this, &TM_inoutfrm::addLine);
    connect(add, &QPushButton::clicked, this, &TM_inoutfrm::addLine);
    connect(items, &QToolButton::clicked, this, &TM_inoutfrm::editItems);
    // The menu works during editing only, since lines shown otherwise are read from the database.
    // Dismissing it returns null, which doesn't equal the action. The row removed is the table's
    // current one; with none current the index is -1, which RemoveLine ignores.
    connect(m_lines, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!rules().isEditing())
            return;
        QMenu menu;
        QAction *remove = menu.addAction(QStringLiteral("删行-删除本行数据"));
        if (menu.exec(m_lines->viewport()->mapToGlobal(at)) == remove) {
            documents().RemoveLine(m_lines->currentRow());
            showLines();
        }
    });
    // A refused search returns false and leaves the form as it was.
    const auto search = [this] {
        if (documents().Search(m_search->text()))
            showCurrent();
    };
    connect(find, &QPushButton::clicked, this, search);
    connect(m_search, &QLineEdit::returnPressed, this, search);
}

// The cast holds because the constructor gave the base an IncomeExpenseWindowRules.
IncomeExpenseWindowRules &TM_inoutfrm::documents() const
{
    return static_cast<IncomeExpenseWindowRules &>(rules());
}

// Reads m_income, so it can't be used in the arguments to the base constructor.
QString TM_inoutfrm::named(const char *expense, const char *income) const
{
    return QString::fromLatin1(m_income ? income : expense);
}

void TM_inoutfrm::fillItems()
{
    FillChoices(m_item, *context().dm.Connection1(),
                QStringLiteral("select 科目编号,科目名称 from 财_会计科目 where 所属科目=:p order "
                               "by 科目编号"),
                {{"p", m_income ? 502 : 508}});
}

// FormMode is shared session state and tells the data window which page to open, so the old value
// is put back once the modal dialog closes. The chosen item is remembered before the refill and
// selected again after it.
void TM_inoutfrm::editItems()
{
    // The shared data window opens on the page of these items, then the list is read again.
    Session &session = context().session;
    const int mode = session.FormMode;
    session.FormMode = m_income ? 2 : 3;
    TGdatafrm items(session, context().dm, context().messages, this);
    items.exec();
    session.FormMode = mode;
    const int item = ChosenIn(m_item);
    fillItems();
    ChooseIn(m_item, item);
}

// The names go along with the numbers so that the table can show an unsaved line without a lookup.
// Item and department stay chosen after a success, ready for the next line; only text and amount
// are emptied.
void TM_inoutfrm::addLine()
{
    if (!rules().isEditing())
        return;
    const std::optional<InputRefusal> refused = documents().AddLine(
        {{ChosenIn(m_item), ChosenIn(m_department), m_text->text(), EnteredMoney(m_amount)},
         m_item->currentText(),
         m_department->currentText()});
    if (refused) {
        context().messages.Inform(refused->text, MoneyPromptCaption);
        // A field name without a matching widget gives null, and the focus then stays where it is.
        if (QWidget *field = findChild<QWidget *>(refused->field))
            field->setFocus();
        return;
    }
    m_text->clear();
    m_amount->clear();
    showLines();
    m_item->setFocus();
}

void TM_inoutfrm::showLines()
{
    // Fetched once into a local, because outside editing each call to lines() queries the
    // database.
    const QList<IncomeExpenseWindowRules::ShownLine> lines = documents().lines();
    m_lines->setRowCount(int(lines.size()));
    Money total;
    for (int row = 0; row < lines.size(); ++row) {
        const IncomeExpenseWindowRules::ShownLine &shown = lines[row];
        const QStringList cells{shown.itemName, shown.departmentName, shown.line.text,
                                MoneyText(shown.line.amount)};
        // The table takes ownership of the new items and deletes those they replace.
        for (int column = 0; column < cells.size(); ++column)
            m_lines->setItem(row, column, new QTableWidgetItem(cells[column]));
        total += shown.line.amount;
    }
    // The total shown is summed from the lines, not read from the header's 金额, so it follows each
    // line added or removed.
    m_total->setText(MoneyText(total));
}

QWidget *TM_inoutfrm::firstField() const
{
    return m_handler;
}

// The combo boxes keep their last choice here.
void TM_inoutfrm::clearForm()
{
    for (QLineEdit *box : {m_number, m_serial, m_voucher, m_total, m_maker})
        box->clear();
    ShowDate(m_date, {});
    m_lines->setRowCount(0);
}

// Reads the list's current row, so the list must be positioned before this is called.
void TM_inoutfrm::showRow()
{
    const Dataset &row = rules().list();
    m_number->setText(row.asString(QStringLiteral("单号")));
    m_serial->setText(row.asString(QStringLiteral("流水号")));
    ShowDate(m_date, row.value(QStringLiteral("日期")).toDate());
    ChooseIn(m_method, row.asInt(QStringLiteral("方式")));
    ChooseIn(m_account, row.asInt(QStringLiteral("来源")));
    ChooseIn(m_handler, row.asInt(QStringLiteral("经手人")));
    m_voucher->setText(row.asString(QStringLiteral("票号")));
    m_maker->setText(row.asString(QStringLiteral("开单员")));
    showLines();
}

void TM_inoutfrm::showDraft()
{
    const IncomeExpenseDraft &d = documents().draft();
    m_number->setText(d.number);
    // The draft holds no 流水号. A changed document keeps the one already on display, a new one must
    // not show its predecessor's.
    if (d.isNew)
        m_serial->clear();
    ShowDate(m_date, d.date);
    ChooseIn(m_method, d.method);
    ChooseIn(m_account, d.account);
    ChooseIn(m_handler, d.handler);
    m_voucher->setText(d.voucher);
    // Shows the current operator even for an existing document, since saving writes that name into
    // 开单员.
    m_maker->setText(context().session.OperatorName);
    showLines();
}

// Lines aren't collected here: the rules object already holds them and adds them to the draft when
// saving.
void TM_inoutfrm::takeDraft()
{
    IncomeExpenseDraft &d = documents().draft();
    d.date = DateIn(m_date);
    d.method = ChosenIn(m_method);
    d.account = ChosenIn(m_account);
    d.handler = ChosenIn(m_handler);
    d.voucher = m_voucher->text();
}

void TM_inoutfrm::setFieldsEditable(bool editable)
{
    SetEditable({m_date, m_method, m_account, m_handler, m_voucher}, editable);
    m_entry->setVisible(editable);
    // Searching is the reverse of editing: the rules refuse a search while a document is open for
    // change.
    m_search->setEnabled(!editable);
}
