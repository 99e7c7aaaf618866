/*
 * Puts two windows on top of CompanySettings: one shows and edits the company record, the other
 * lists the branches and edits one of them at a time. Both start read-only, and a button switches
 * the boxes to editing. The windows only carry values between boxes and records; checks,
 * transactions and refusal messages belong to m_logic, and the exceptions caught around its calls
 * are shown as messages. In the branch window the current row of m_list decides which branch the
 * boxes show, except during an edit, when m_editing keeps scrolling from overwriting them.
 */
#include "admin/company_settings_window.h"

#include "admin/admin_widgets.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box is made without a parent; the layout it is added to gives it to the window, which then
// deletes it.
QLineEdit *settingsBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QCheckBox *settingsTick(const char *name, const char *caption)
{
    // Captions are Chinese literals and must be read as UTF-8, while the object names are plain
    // ASCII, for which Latin-1 is enough.
    auto *tick = new QCheckBox(QString::fromUtf8(caption));
    tick->setObjectName(QString::fromLatin1(name));
    return tick;
}

const QString EditingStyle = QStringLiteral("color: red");

} // namespace

TMainfilefrm::TMainfilefrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("企业基本资料设置"));
    e1 = settingsBox("e1");
    e3 = settingsBox("e3");
    e4 = settingsBox("e4");
    e5 = settingsBox("e5");
    c1 = settingsTick("c1", "开启可用刷卡式登陆");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), e1);
    form->addRow(QStringLiteral("公司地址"), e3);
    form->addRow(QStringLiteral("公司电话"), e4);
    form->addRow(QStringLiteral("负责人"), e5);
    form->addRow(QString(), c1);

    B2 = new QPushButton(QStringLiteral("修改"));
    B2->setObjectName(QStringLiteral("B2"));
    B1 = new QPushButton(QStringLiteral("退出"));
    B1->setObjectName(QStringLiteral("B1"));
    XPButton1 = new QPushButton(QStringLiteral("设置企业架构"));
    XPButton1->setObjectName(QStringLiteral("XPButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(XPButton1);
    buttons->addStretch();
    buttons->addWidget(B2);
    buttons->addWidget(B1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(B2, &QPushButton::clicked, this, &TMainfilefrm::B2Click);
    connect(B1, &QPushButton::clicked, this, [this] { CloseOwnWindow(this); });
    // The dialog lives on the stack of this handler: exec() returns only when it is closed, so it
    // and its CompanySettings last exactly as long as they are needed.
    connect(XPButton1, &QPushButton::clicked, this, [this] {
        Tqyjgfrm branches(m_session, m_dm, m_messages, this);
        branches.exec();
    });
    // A failed load is reported but does not stop the window from opening: the boxes stay empty,
    // and setEditing(false) below still makes them read-only.
    try {
        const CompanyRecord record = m_logic.LoadCompany();
        e1->setText(record.company);
        e3->setText(record.address);
        e4->setText(record.phone);
        e5->setText(record.head);
        c1->setChecked(record.cardLogin);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    setEditing(false);
}

// The read-only flag set here is also the window's only record of its mode: B2Click reads it back
// from e1, so e1 must stay among these boxes.
void TMainfilefrm::setEditing(bool editing)
{
    B2->setText(editing ? QStringLiteral("确定") : QStringLiteral("修改"));
    B2->setStyleSheet(editing ? EditingStyle : QString());
    for (QLineEdit *box : {e1, e3, e4, e5})
        box->setReadOnly(!editing);
    c1->setEnabled(editing);
}

// One button with two roles: the first click opens the boxes, the second saves them.
void TMainfilefrm::B2Click()
{
    if (e1->isReadOnly()) {
        setEditing(true);
        e1->setFocus();
        return;
    }
    try {
        // The braces fill CompanyRecord in the order its fields are declared: company, address,
        // phone, head, cardLogin. Reordering the struct would silently put texts into the wrong
        // fields, since four of them are strings.
        m_logic.SaveCompany({e1->text(), e3->text(), e4->text(), e5->text(), c1->isChecked()});
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        // Leaving before setEditing(false) keeps the window in edit mode with the typed texts, so
        // the save can be tried again.
        return;
    }
    setEditing(false);
}

Tqyjgfrm::Tqyjgfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_messages(messages)
    , m_logic(session, dm, messages)
    , m_list(dm.Connection1())
{
    setWindowTitle(QStringLiteral("分支机构设置"));
    auto *bar = new QToolBar;
    b2 = AddToolButton(bar, "b2", "新增");
    b3 = AddToolButton(bar, "b3", "修改");
    b4 = AddToolButton(bar, "b4", "删除");
    b5 = AddToolButton(bar, "b5", "退出");

    m_list.setSql(QStringLiteral("select autoid,shop from 企业体系 order by autoid"));
    m_list.setDisplayLabel(QStringLiteral("autoid"), QStringLiteral("编号"));
    m_list.setDisplayLabel(QStringLiteral("shop"), QStringLiteral("架构名称"));
    g1 = ReadOnlyGrid("g1", &m_list, this);
    g1->setFillField(QStringLiteral("shop"));
    // An edit belongs to the row it was started on, so the grid may change rows only while nothing
    // is edited.
    g1->setMayLeaveRow([this] { return m_editing == Editing::None; });

    e0 = settingsBox("e0");
    // The number is never typed. setEditing leaves this box out, because save and b4Click read the
    // branch id back from it.
    e0->setReadOnly(true);
    e1 = settingsBox("e1");
    e2 = settingsBox("e2");
    e3 = settingsBox("e3");
    e4 = settingsBox("e4");
    RzDBCheckBox1 = settingsTick("RzDBCheckBox1", "共享商品资料");
    RzDBCheckBox2 = settingsTick("RzDBCheckBox2", "共享客户资料");
    RzDBCheckBox3 = settingsTick("RzDBCheckBox3", "共享供应商资料");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("机构编号"), e0);
    form->addRow(QStringLiteral("架构名称"), e1);
    form->addRow(QStringLiteral("企业地址"), e2);
    form->addRow(QStringLiteral("企业电话"), e3);
    form->addRow(QStringLiteral("负责人"), e4);
    for (QCheckBox *tick : {RzDBCheckBox1, RzDBCheckBox2, RzDBCheckBox3})
        form->addRow(QString(), tick);

    auto *body = new QHBoxLayout;
    body->addWidget(g1, 1);
    body->addLayout(form, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(body);

    connect(b2, &QToolButton::clicked, this, &Tqyjgfrm::b2Click);
    connect(b3, &QToolButton::clicked, this, &Tqyjgfrm::b3Click);
    connect(b4, &QToolButton::clicked, this, &Tqyjgfrm::b4Click);
    connect(b5, &QToolButton::clicked, this, &QDialog::reject);
    connect(&m_list, &Dataset::afterScroll, this, &Tqyjgfrm::showCurrent);
    // m_editing is still None from its initialiser here, so the showCurrent inside reload fills
    // the boxes with the first data.
    reload(0);
    setEditing(Editing::None);
    resize(640, 360);
}

// Reopens the list and moves to branch `id`; 0 means no particular row. The closing showCurrent
// also runs after a failure and does not depend on a scroll signal, so the boxes are refreshed
// either way.
void Tqyjgfrm::reload(int id)
{
    try {
        m_list.open();
        if (id != 0)
            m_list.locate(QStringLiteral("autoid"), id);
        g1->fitColumnsToContents();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showCurrent();
}

void Tqyjgfrm::showCurrent()
{
    // A scroll signal during an edit must not replace what has been typed.
    if (m_editing != Editing::None)
        return;
    // Starts as an empty record with id 0. If the list is empty or the branch is not found it
    // stays so, the boxes are cleared and e0 is left empty, which b3Click and b4Click take as "no
    // branch".
    BranchRecord shown;
    const int id =
        m_list.isOpen() && !m_list.isEmpty() ? m_list.asInt(QStringLiteral("autoid")) : 0;
    try {
        // m_list selects only autoid and shop; address, phone, name and the sharing ticks come
        // from a fresh read of the branches, matched by id.
        for (const BranchRecord &branch : m_logic.Branches()) {
            if (branch.id == id)
                shown = branch;
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    e0->setText(shown.id ? QString::number(shown.id) : QString());
    e1->setText(shown.shop);
    e2->setText(shown.address);
    e3->setText(shown.phone);
    e4->setText(shown.name);
    RzDBCheckBox1->setChecked(shown.sharesGoods);
    RzDBCheckBox2->setChecked(shown.sharesCustomers);
    RzDBCheckBox3->setChecked(shown.sharesSuppliers);
}

void Tqyjgfrm::setEditing(Editing editing)
{
    m_editing = editing;
    // The mode is also written to the shared session, where other code can read it: 1 while
    // browsing, 0 for both New and Modify.
    m_session.FormMode = editing == Editing::None ? 1 : 0;
    const bool on = editing != Editing::None;
    // SetEditButtons2: the first two buttons read 确定/取消 while a row is edited.
    b2->setText(on ? QStringLiteral("确定") : QStringLiteral("新增"));
    b3->setText(on ? QStringLiteral("取消") : QStringLiteral("修改"));
    // Delete, exit and the grid are off during an edit, so b2 and b3 are the buttons left to
    // finish it.
    b4->setEnabled(!on);
    b5->setEnabled(!on);
    g1->setEnabled(!on);
    for (QLineEdit *box : {e1, e2, e3, e4})
        box->setReadOnly(!on);
    for (QCheckBox *tick : {RzDBCheckBox1, RzDBCheckBox2, RzDBCheckBox3})
        tick->setEnabled(on);
}

void Tqyjgfrm::b2Click()
{
    // During any edit, New or Modify, this button is the save button; only from browsing does it
    // start a new branch.
    if (m_editing != Editing::None) {
        save();
        return;
    }
    setEditing(Editing::New);
    for (QLineEdit *box : {e0, e1, e2, e3, e4})
        box->clear();
    for (QCheckBox *tick : {RzDBCheckBox1, RzDBCheckBox2, RzDBCheckBox3})
        tick->setChecked(false);
    e1->setFocus();
}

void Tqyjgfrm::b3Click()
{
    if (m_editing != Editing::None) {
        // The mode must go back to None first: showCurrent returns at once during an edit, and the
        // abandoned texts would stay in the boxes.
        setEditing(Editing::None);
        showCurrent();
        return;
    }
    if (e0->text().isEmpty())
        return;
    setEditing(Editing::Modify);
    e1->setFocus();
}

void Tqyjgfrm::save()
{
    // A new branch is sent with id 0, which SaveBranch takes as an insert; a changed one carries
    // the number shown in e0.
    const BranchRecord record{m_editing == Editing::New ? 0 : e0->text().toInt(),
                              e1->text(),
                              e2->text(),
                              e3->text(),
                              e4->text(),
                              RzDBCheckBox1->isChecked(),
                              RzDBCheckBox2->isChecked(),
                              RzDBCheckBox3->isChecked()};
    CompanySettings::Box focus = CompanySettings::Box::None;
    int id = 0;
    try {
        id = m_logic.SaveBranch(record, focus);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    if (id == 0) {
        // Indexed by CompanySettings::Box, whose values run None 0, Shop 1, Address 2, Phone 3,
        // Name 4: a refused phone gives boxes[3], which is e3. None maps to the null entry and
        // moves no focus. A change to the enum's order must be made here too.
        QLineEdit *boxes[] = {nullptr, e1, e2, e3, e4};
        if (QLineEdit *box = boxes[int(focus)])
            box->setFocus();
        return;
    }
    // Editing ends before the reload, otherwise showCurrent would ignore the saved row. It also
    // enables the grid again, which could not take the focus while disabled.
    setEditing(Editing::None);
    reload(id);
    g1->setFocus();
}

void Tqyjgfrm::b4Click()
{
    if (e0->text().isEmpty())
        return;
    try {
        // False means refused or declined, and the list is left alone. After a deletion there is
        // no row to return to, hence reload(0).
        if (m_logic.DeleteBranch(e0->text().toInt()))
            reload(0);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}
