/*
 * Builds the notes window and passes its clicks to m_rules, which holds the list and the edit
 * state. Fields of the current note reach the panel through a ControlBinder; the long text 事务 is
 * carried by hand between the list and the task box. Handlers run their rule call inside
 * RunGuarded, and those that can start or end editing then call showState(), so the enabled
 * controls follow m_rules.isEditing() and no flag of the window's own. One pair of buttons serves
 * two states: b2 adds or saves, b3 modifies or cancels.
 */
#include "payroll/office/daily_notes_window.h"

#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/ui/empty_date_box.h"
#include "common/ui/form_helpers.h"
#include "common/ui/gbk_limit.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

TZNotefrm::TZNotefrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                     QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_report(report)
    , m_rules(session, dm, messages)
{
    setObjectName(QStringLiteral("ZNotefrm"));
    setWindowTitle(QStringLiteral("日常事务记录"));
    setWindowState(Qt::WindowMaximized);
    // The lookup field added next reads Q_user, so that dataset is opened first.
    dm.EnsureOpen(dm.Q_user);
    Dataset &list = m_rules.list();
    // 录入人员 is no stored column: it shows the 操作员 of the Q_user row whose 编号 equals the note's 经手人.
    list.addLookupField(QStringLiteral("录入人员"), QStringLiteral("经手人"), &dm.Q_user,
                        QStringLiteral("编号"), QStringLiteral("操作员"));
    // This opening happens before the list's signals are connected below, so nothing fills the
    // task box from it; the showTask() call at the end of the constructor does.
    RunGuarded(messages, [this] { m_rules.OpenNotes(); });
    const QList<QPair<const char *, const char *>> labels = {
        {"日期", "录入日期"}, {"标题", "需求客户"}, {"联系", "联系方式"}, {"备注", "其它备注"}};
    for (const auto &[field, label] : labels)
        list.setDisplayLabel(QString::fromUtf8(field), QString::fromUtf8(label));

    b1 = NamedToolButton("b1", QStringLiteral("退出"));
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b5 = NamedToolButton("b5", QStringLiteral("打印"));
    b10 = NamedToolButton("b10", QStringLiteral("查询"));
    c1 = new QRadioButton(QStringLiteral("未完成"));
    c2 = new QRadioButton(QStringLiteral("已完成"));
    c3 = new QRadioButton(QStringLiteral("显示全部"));
    // Matches the rules' starting filter, DoneFilter::Open. setChecked() raises no clicked signal,
    // so c4Click would not run from here in any case.
    c1->setChecked(true);
    mode = new QComboBox;
    // The position is the search mode: b10Click passes currentIndex() straight to SearchNotes, so
    // the order must stay that of DailyNoteRules::SearchMode. 按联系方式查询 is index 2, which is
    // Contact.
    mode->addItems({QStringLiteral("按所有记录查询"), QStringLiteral("按需求客户查询"),
                    QStringLiteral("按联系方式查询"), QStringLiteral("按需求事务查询")});
    f1 = new QLineEdit;
    f1->setObjectName(QStringLiteral("f1"));
    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{b1, b2, b3, b4, b5, c1, c2, c3, mode})
        bar->addWidget(w);
    bar->addWidget(f1, 1);
    bar->addWidget(b10);
    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b2, &QToolButton::clicked, this, &TZNotefrm::b2Click);
    connect(b3, &QToolButton::clicked, this, &TZNotefrm::b3Click);
    connect(b4, &QToolButton::clicked, this, &TZNotefrm::b4Click);
    connect(b5, &QToolButton::clicked, this, &TZNotefrm::b5Click);
    connect(b10, &QToolButton::clicked, this, &TZNotefrm::b10Click);
    // clicked comes once for the button the user chose. toggled would also come from the button
    // being switched off and apply the filter twice.
    for (QRadioButton *radio : {c1, c2, c3})
        connect(radio, &QRadioButton::clicked, this, &TZNotefrm::c4Click);
    // Searches at each keystroke, except in the 互联网 deployment, where only b10 starts a search.
    // textEdited comes from typing alone, so the f1->clear() in b10Click does not start another
    // search.
    connect(f1, &QLineEdit::textEdited, this, [this] {
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            b10Click();
    });

    day = new QDateEdit;
    doneDay = new QDateEdit;
    for (QDateEdit *edit : {day, doneDay}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        ShowMissingDateAsEmpty(edit);
    }
    handler = new QLineEdit;
    // The name is the result of a lookup and can't be typed; it changes when the note's 经手人 does.
    handler->setReadOnly(true);
    e2 = new QLineEdit;
    e2->setObjectName(QStringLiteral("e2"));
    // The limit counts GBK bytes, not characters: 40 bytes hold 20 Chinese characters or 40 ASCII
    // letters.
    LimitGbkBytes(e2, 40);
    category = new ChoiceBox(DailyNoteRules::Categories);
    contact = new QLineEdit;
    LimitGbkBytes(contact, 60);
    remark = new QLineEdit;
    LimitGbkBytes(remark, 50);
    done = new QCheckBox(QStringLiteral("已经完成"));
    task = new QPlainTextEdit;
    task->setObjectName(QStringLiteral("task"));
    task->setTabChangesFocus(true); // a tab has no place in the note; Tab moves on
    LimitGbkBytes(task, 500);
    // The task box is not bound here. The textChanged handler and showTask() below do the binder's
    // work for 事务.
    auto *binder = new ControlBinder(&list, this);
    binder->bind(day, QStringLiteral("日期"));
    binder->bind(handler, QStringLiteral("录入人员"));
    binder->bind(e2, QStringLiteral("标题"));
    binder->bind(category, QStringLiteral("类别"));
    binder->bind(contact, QStringLiteral("联系"));
    binder->bind(doneDay, QStringLiteral("完成日期"));
    binder->bind(done, QStringLiteral("完成"));
    binder->bind(remark, QStringLiteral("备注"));
    // The controls showState() enables only while editing. handler is left out because it is
    // read-only throughout, and task because it is switched by setReadOnly, which keeps a long
    // text scrollable and selectable outside editing.
    m_panel = {day, e2, category, contact, doneDay, done, remark};
    connect(category, &QComboBox::activated, e2, [this] { e2->setFocus(); });
    connect(e2, &QLineEdit::textEdited, this, &TZNotefrm::e2Change);
    // textChanged also comes when showTask() fills the box. The isEditing() test keeps mere
    // browsing from writing to the list, and the comparison drops the echo of a text the row
    // already holds.
    connect(task, &QPlainTextEdit::textChanged, this, [this] {
        if (m_rules.isEditing() &&
            m_rules.list().asString(QStringLiteral("事务")) != task->toPlainText())
            RunGuarded(m_messages, [this] {
                m_rules.list().setValue(QStringLiteral("事务"), task->toPlainText());
            });
    });
    // The three events after which the box may show another row's text or a discarded one: moving
    // to a row, opening the list again, and cancelling an edit.
    connect(&list, &Dataset::afterScroll, this, &TZNotefrm::showTask);
    connect(&list, &Dataset::afterOpen, this, &TZNotefrm::showTask);
    connect(&list, &Dataset::afterCancel, this, &TZNotefrm::showTask);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("录入日期"), day);
    form->addRow(QStringLiteral("录入人员"), handler);
    form->addRow(QStringLiteral("需求客户"), e2);
    g2 = new DataGrid;
    g2->setObjectName(QStringLiteral("g2"));
    auto *customers = new DatasetModel(&m_rules.customers(), this);
    customers->setColumnFields({QStringLiteral("名称"), QStringLiteral("联系人"),
                                QStringLiteral("电话"), QStringLiteral("地址")});
    customers->setReadOnly(true);
    g2->setModel(customers);
    g2->setReadOnly(true);
    g2->setMinimumHeight(140);
    // Stays hidden until e2Change finds a pick list for the typed customer; g2DblClick and the end
    // of editing hide it again.
    g2->hide();
    OnPick(g2, this, &TZNotefrm::g2DblClick);
    form->addRow(g2);
    form->addRow(QStringLiteral("类别"), category);
    form->addRow(QStringLiteral("联系方式"), contact);
    form->addRow(QStringLiteral("完成日期"), doneDay);
    form->addRow(QString(), done);
    form->addRow(QStringLiteral("其它备注"), remark);
    form->addRow(QStringLiteral("事务内容"), task);
    auto *panel = new QGroupBox(QStringLiteral("日常事务"));
    panel->setLayout(form);
    panel->setFixedWidth(300);

    auto *model = new DatasetModel(&list, this);
    model->setColumnFields({QStringLiteral("日期"), QStringLiteral("类别"), QStringLiteral("标题"),
                            QStringLiteral("事务"), QStringLiteral("联系"), QStringLiteral("完成"),
                            QStringLiteral("完成日期"), QStringLiteral("备注"),
                            QStringLiteral("录入人员")});
    model->setFlagFields({QStringLiteral("完成")});
    model->setReadOnly(true);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    g1->setFillField(QStringLiteral("事务"));
    auto *body = new QHBoxLayout;
    body->addWidget(panel);
    body->addWidget(g1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
    // Must come after all controls exist, since showState() and showTask() touch the buttons, both
    // grids, the panel and the task box.
    showState();
    showTask();
    ApplyWindowConventions(this);
}

// Copies 事务 of the current row into the task box; a closed or empty list gives an empty box, so
// the text of a row that is gone does not linger.
void TZNotefrm::showTask()
{
    const Dataset &list = m_rules.list();
    const QString text =
        list.isOpen() && !list.isEmpty() ? list.asString(QStringLiteral("事务")) : QString();
    // setPlainText() moves the cursor to the start and clears the undo history, so an unchanged
    // text is left alone.
    if (task->toPlainText() != text)
        task->setPlainText(text);
}

// Sets every control that depends on editing from m_rules.isEditing(). It changes no data and can
// be called at any time, also after a rule call that was refused.
void TZNotefrm::showState()
{
    const bool editing = m_rules.isEditing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, b4, b5);
    b4->setEnabled(!editing);
    b5->setEnabled(!editing);
    // With the grid disabled the user can't move to another row while the current one is being
    // edited.
    g1->setEnabled(!editing);
    for (QWidget *control : m_panel)
        control->setEnabled(editing);
    task->setReadOnly(!editing);
    if (!editing)
        g2->hide();
}

// Outside editing this starts a new note, while editing it saves the current one. A refused save
// leaves the controls to the final showState(), which reads the state the rules are really in.
void TZNotefrm::b2Click()
{
    RunGuarded(m_messages, [this] {
        if (!m_rules.isEditing()) {
            if (m_rules.New()) {
                // showState() goes before setFocus(), because a disabled control takes no focus
                // and category is disabled until editing starts.
                showState();
                showTask();
                category->setFocus();
            }
            return;
        }
        QString focus;
        // A refused save names the column at fault in focus. Only 类别 and 标题 lead to a control;
        // with another or an empty name the focus stays where it is.
        if (!m_rules.SaveNote(focus)) {
            if (focus == QStringLiteral("类别"))
                category->setFocus();
            else if (focus == QStringLiteral("标题"))
                e2->setFocus();
        }
    });
    showState();
}

// While editing this button cancels, otherwise it starts modifying the current note. showTask()
// runs in both cases, so after a cancel the box returns to the text the row holds.
void TZNotefrm::b3Click()
{
    RunGuarded(m_messages, [this] {
        if (m_rules.isEditing())
            m_rules.Cancel();
        else if (m_rules.Modify())
            e2->setFocus();
    });
    showState();
    showTask();
}

void TZNotefrm::b4Click()
{
    RunGuarded(m_messages, [this] { m_rules.DeleteNote(); });
    showState();
}

void TZNotefrm::b5Click()
{
    // Print() may return no job, and then nothing is printed. The lambda lets PrintDocument ask
    // for a right by its number without knowing the session or the connection.
    RunGuarded(m_messages, [this] {
        if (std::optional<PrintJob> job = m_rules.Print(0))
            PrintDocument(
                m_report, m_session,
                [this](int right) {
                    return CheckRight(m_session, *m_dm.Connection1(), m_messages, right);
                },
                *job);
    });
}

// Reached from the button and from typing in f1. While a note is being edited the search is
// refused and the typed text removed, so the box doesn't show a search that never ran.
void TZNotefrm::b10Click()
{
    RunGuarded(m_messages, [this] {
        if (m_rules.isEditing()) {
            MsgInProgress(m_messages);
            f1->clear();
            return;
        }
        m_rules.SearchNotes(mode->currentIndex(), f1->text());
    });
    showState();
}

void TZNotefrm::c4Click()
{
    // The radio buttons share one parent and so exclude each other; when neither c1 nor c2 is
    // checked, c3 must be.
    RunGuarded(m_messages, [this] {
        m_rules.SetDoneFilter(c1->isChecked()   ? DailyNoteRules::DoneFilter::Open
                              : c2->isChecked() ? DailyNoteRules::DoneFilter::Done
                                                : DailyNoteRules::DoneFilter::All);
    });
}

void TZNotefrm::e2Change()
{
    // The result of PickListFor decides the visibility, so a text that gives no pick list also
    // hides one shown for an earlier text.
    RunGuarded(m_messages, [this] { g2->setVisible(m_rules.PickListFor(e2->text())); });
}

// Filling the customer from here raises no textEdited in e2, so the pick list does not open again.
// The focus goes to contact, which TakeCustomer() has just filled, for the user to check or
// complete.
void TZNotefrm::g2DblClick()
{
    RunGuarded(m_messages, [this] { m_rules.TakeCustomer(); });
    g2->hide();
    contact->setFocus();
}

// The rules decide whether the window may close: an empty refusal accepts the event, any other
// text is shown and the window stays open.
void TZNotefrm::closeEvent(QCloseEvent *event)
{
    const QString refusal = m_rules.closingRefusal();
    if (refusal.isEmpty()) {
        event->accept();
        return;
    }
    m_messages.ShowInfo(refusal);
    event->ignore();
}
