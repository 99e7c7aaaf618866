/*
 * Runs an entry window for money documents over a rules object that holds the list, the draft and
 * the editing state. The list's current row reaches the form through showRow and a draft through
 * showDraft; takeDraft carries the entries back before a save. Two buttons change their meaning
 * with the editing state: 新增 becomes confirm and 修改 becomes cancel. The rules change state first
 * and setEditing then brings the widgets into line. The helpers at the top make, fill and read the
 * fields of such forms.
 */
#include "finance/money/money_window.h"

#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/openable_window.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/empty_date_box.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The object name matters beyond styling: a refused save answers the name of the field to focus,
// and confirmOrNew looks the widget up by it.
QLineEdit *TextField(const char *name, bool readOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

QDateEdit *DateField(const char *name)
{
    auto *box = new QDateEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date stands for none: a form without a document shows no date.
    ShowMissingDateAsEmpty(box);
    ShowDate(box, {});
    return box;
}

void ShowDate(QDateEdit *box, const QDate &date)
{
    box->setDate(date.isValid() ? date : box->minimumDate());
}

// The counterpart of ShowDate: the minimum date reads back as an invalid QDate, so the minimum
// itself can never be entered as a real date.
QDate DateIn(const QDateEdit *box)
{
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

QComboBox *ChoiceField(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The name is read-only, so it is filled by the code behind the button and not by typing. The
// widgets and the row have no parent yet and get one when the row is put into a window's layout.
PickedName PickedNameField(const char *name, const char *button)
{
    PickedName picked{TextField(name, true), new QToolButton, new QHBoxLayout};
    picked.button->setObjectName(QString::fromLatin1(button));
    picked.button->setText(QStringLiteral("…"));
    picked.row->addWidget(picked.name, 1);
    picked.row->addWidget(picked.button);
    return picked;
}

// Text that does not parse gives a default Money instead of an error, so a caller cannot tell a
// mistyped amount from a missing one.
Money EnteredMoney(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// Line edits are made read-only instead of disabled, so their text can still be selected and
// copied while browsing. Other widgets are disabled.
void SetEditable(std::initializer_list<QWidget *> fields, bool editable)
{
    for (QWidget *field : fields) {
        if (auto *text = qobject_cast<QLineEdit *>(field))
            text->setReadOnly(!editable);
        else
            field->setEnabled(editable);
    }
}

// An id that is not in the box gives index -1, which shows no choice; ChosenIn then answers 0.
void ChooseIn(QComboBox *box, int id)
{
    box->setCurrentIndex(box->findData(id));
}

int ChosenIn(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

// The SQL must select the id first and the text second. Qt makes the first item added to an empty
// box the current one, so a filled box already has a choice until ChooseIn sets another.
void FillChoices(QComboBox *box, Database &db, const QString &sql, const SqlParams &params)
{
    box->clear();
    QSqlQuery rows = db.exec(sql, params);
    while (db.next(rows))
        box->addItem(rows.value(1).toString(), rows.value(0));
}

// Employees who have left are not listed, so a document naming one of them shows no choice in a
// box filled here.
void FillEmployees(QComboBox *box, Database &db)
{
    FillChoices(box, db,
                QStringLiteral("select 编号,名字 from 雇员资料 where 离职=0 order by shopid,名字"));
}

// Branch 0 makes the second condition true for every row and lists the accounts of all branches;
// branch 3 lists only those with shopid 3.
void FillAccounts(QComboBox *box, Database &db, int branch)
{
    FillChoices(box, db,
                QStringLiteral("select 账户编号,账户名称 from 财_账户 where shopid=:s or :s=0 "
                               "order by shopid,账户编号"),
                {{"s", branch}});
}

// Builds the frame and the connections but does not read the list. That waits for the first
// showEvent, when the fields added through addField exist as well.
MoneyWindow::MoneyWindow(const WindowContext &context, std::unique_ptr<MoneyWindowRules> rules,
                         const QString &title, const QString &business,
                         const QStringList &listColumns)
    : m_context(context)
    , m_rules(std::move(rules))
    , m_business(business)
    , m_openable(new OpenableWindow(this, {[this] { return m_rules->editState(); },
                                           {},
                                           [this](const QString &number) {
                                               m_rules->ShowNumber(number);
                                               showCurrent();
                                           }}))
{
    setWindowTitle(title);
    ApplyWindowConventions(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget;
    m_pages->setTabBarAutoHide(true);
    // The tab bar takes Tab itself while it is shown. Through the pages, the first stop of the
    // window, the keyboard would be handed to the hidden bar of a window of one page: the
    // window would open with the keyboard nowhere and Tab would never wrap back to the top.
    // (Unhooked first: a focus policy given through the proxy would reach the bar too.)
    m_pages->setFocusProxy(nullptr);
    m_pages->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_pages);
    auto *own = new QWidget;
    m_pages->addTab(own, title);
    auto *layout = new QVBoxLayout(own);
    // Has to exist before the first toolButton call, which adds each button to it; the order of
    // the calls is the order on screen.
    m_tools = new QHBoxLayout;
    m_prior = toolButton(QStringLiteral("前单"), "b1");
    m_next = toolButton(QStringLiteral("后单"), "b2");
    m_new = toolButton(QStringLiteral("新增"), "b3");
    m_modify = toolButton(QStringLiteral("修改"), "b4");
    m_delete = toolButton(QStringLiteral("删除"), "b5");
    m_print = toolButton(QStringLiteral("打印"), "b6");
    m_design = new QCheckBox(QStringLiteral("设计"));
    m_design->setObjectName(QStringLiteral("c1"));
    m_tools->addWidget(m_design);
    m_quit = toolButton(QStringLiteral("退出"), "b0");
    layout->addLayout(m_tools);
    m_form = new QFormLayout;
    layout->addLayout(m_form);

    m_grid = new QTableView;
    // The model refers to the rules' own dataset, so the grid and the form share one current
    // record.
    m_model = new DatasetModel(&m_rules->list(), this);
    m_model->setReadOnly(true);
    m_model->setColumnFields(listColumns);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    const RightChecker checkRight = [this](int right) {
        return CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages,
                          right);
    };
    connect(m_design, &QCheckBox::toggled, this,
            [this, checkRight] { GuardReportDesignBox(checkRight, m_design); });
    connect(m_prior, &QPushButton::clicked, this, [this] {
        PriorRecord(m_context.messages, m_rules->list());
        showCurrent();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        NextRecord(m_context.messages, m_rules->list());
        showCurrent();
    });
    connect(m_new, &QPushButton::clicked, this, &MoneyWindow::confirmOrNew);
    connect(m_modify, &QPushButton::clicked, this, &MoneyWindow::modifyOrCancel);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_rules->Delete())
            showCurrent();
    });
    connect(m_print, &QPushButton::clicked, this,
            [this] { m_rules->Print(m_context.report, m_design->isChecked()); });
    // A page of a larger window closes that window.
    connect(m_quit, &QPushButton::clicked, this, [this] { CloseOwnWindow(this); });
    // Selecting a row in showCurrent raises this signal again; the comparison with recNo ends the
    // loop. A click on row 4 while record 2 is current sets record 4, and the selection that
    // follows finds nothing to change. While editing, the signal is ignored so that showRow cannot
    // overwrite the entries.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (!m_rules->isEditing() && index.isValid() &&
                    index.row() != m_rules->list().recNo()) {
                    m_rules->list().setRecNo(index.row());
                    showCurrent();
                }
            });
}

MoneyWindow::~MoneyWindow() = default;

QPushButton *MoneyWindow::toolButton(const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    m_tools->addWidget(button);
    return button;
}

// Wraps the widget in a layout without margins, so that single widgets and ready-made rows are
// placed by the same code.
void MoneyWindow::addField(const QString &caption, QWidget *field)
{
    auto *cell = new QHBoxLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(field);
    addField(caption, cell);
}

void MoneyWindow::addField(const QString &caption, QLayout *field)
{
    if (!m_fields) {
        m_fields = new QGridLayout;
        m_form->addRow(m_fields);
    }
    // Three pairs of caption and field to a row, two grid columns each. The fifth field (count 4)
    // gets row 1, with its caption in column 2 and the field in column 3.
    const int row = m_fieldCount / 3, column = m_fieldCount % 3 * 2;
    m_fields->addWidget(new QLabel(caption), row, column);
    m_fields->addLayout(field, row, column + 1);
    ++m_fieldCount;
}

// The first page gets a shorter title of its own here, because the tab bar, hidden for a single
// page, appears with the second one.
void MoneyWindow::addPage(QWidget *page, const QString &title, const QString &ownTitle)
{
    m_pages->setTabText(0, ownTitle);
    m_pages->addTab(page, title);
}

void MoneyWindow::confirmOnEnter(QLineEdit *from, QLineEdit *last)
{
    connect(from, &QLineEdit::returnPressed, last, qOverload<>(&QWidget::setFocus));
    // Enter confirms only while editing; otherwise confirmOrNew would start a new document.
    connect(last, &QLineEdit::returnPressed, this, [this] {
        if (m_rules->isEditing())
            confirmOrNew();
    });
}

void MoneyWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before Open, so a further show event arriving meanwhile does not open the list again.
    // Later shows keep the list and the current record as they are.
    m_shown = true;
    m_rules->Open();
    // Fitted once the list is read, before the work area sizes the window to show it whole.
    m_grid->resizeColumnsToContents();
    setEditing(false);
    showCurrent();
}

void MoneyWindow::reopen()
{
    m_rules->Refresh();
    showCurrent();
}

// An empty list has no record to show, so the form is cleared and no row is selected.
void MoneyWindow::showCurrent()
{
    if (m_rules->list().isEmpty()) {
        clearForm();
        return;
    }
    showRow();
    m_grid->selectRow(m_rules->list().recNo());
}

// Changes the widgets only. Call it after the rules have entered or left editing, since the
// buttons act on the rules' state and not on their captions.
void MoneyWindow::setEditing(bool editing)
{
    m_new->setText(editing ? QStringLiteral("确定") : QStringLiteral("新增"));
    m_modify->setText(editing ? QStringLiteral("取消") : QStringLiteral("修改"));
    const QString colour = editing ? QStringLiteral("color: red") : QString();
    m_new->setStyleSheet(colour);
    m_modify->setStyleSheet(colour);
    for (QPushButton *b : {m_prior, m_next, m_delete, m_print})
        b->setEnabled(!editing);
    // With the grid and the browsing buttons off, the current record stays put under the draft.
    m_grid->setEnabled(!editing);
    setFieldsEditable(editing);
}

void MoneyWindow::confirmOrNew()
{
    if (!m_rules->isEditing()) {
        // When the rules refuse, nothing in the window has changed yet, so there is nothing to
        // undo.
        if (!m_rules->New())
            return;
        setEditing(true);
        showDraft();
        firstField()->setFocus();
        return;
    }
    // The rules check and store the draft and not the widgets, so the entries are taken over
    // first.
    takeDraft();
    QString focus;
    // A refused save leaves the window in editing with the entries in place, and moves the
    // keyboard to the field the rules named.
    if (!m_rules->Save(focus)) {
        if (QWidget *field = findChild<QWidget *>(focus))
            field->setFocus();
        return;
    }
    setEditing(false);
    showCurrent();
}

void MoneyWindow::modifyOrCancel()
{
    if (m_rules->isEditing()) {
        // The draft is given up first; showCurrent then puts the stored record back over the
        // entries.
        m_rules->Cancel();
        setEditing(false);
        showCurrent();
        return;
    }
    if (!m_rules->Modify())
        return;
    setEditing(true);
    showDraft();
    firstField()->setFocus();
}

// Answers an invalid QVariant both when the dialog is cancelled and when no value has the wanted
// name. With the values a=7 and b=9, the name b gives 9 and an empty name gives the first, 7.
QVariant MoneyWindow::pick(int caller, const QString &name)
{
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    const std::optional<FinderPick> picked = dialog.Show(caller);
    if (!picked)
        return {};
    for (const HandBackValue &value : picked->values)
        if (name.isEmpty() || value.name == name)
            return value.value;
    return {};
}

// Relies on the editing state that the OpenableWindow reads through the callback given in the
// constructor.
bool MoneyWindow::refusesToClose() const
{
    return m_openable->RefusesToClose(m_context.messages, m_business);
}

void MoneyWindow::closeEvent(QCloseEvent *event)
{
    if (refusesToClose()) {
        // In Qt an ignored close event keeps the window open, so a draft being edited is not lost.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
