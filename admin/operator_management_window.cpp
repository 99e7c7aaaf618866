/*
 * Puts the operator dialog's boxes on two tab pages and leaves the rules to OperatorManagement.
 * Showing the dialog picks the page from FormMode, so the opener sets FormMode first. The OK
 * button copies the page's boxes into a struct, calls the logic and writes the texts it kept or
 * cleared back into the boxes. Success closes the dialog, a refusal moves the cursor to the box
 * the logic named, and an exception is shown with the dialog still open.
 */
#include "admin/operator_management_window.h"

#include "core/data/db_error.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The box is created without a parent; adding it to a form row hands it to that page, which then
// deletes it.
QLineEdit *passwordBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(15);
    return box;
}

} // namespace

TLoginChangeFrm::TLoginChangeFrm(Session &session, DataModule &dm, Messages &messages,
                                 QString legacyPrefix, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_messages(messages)
    , m_logic(session, dm, messages, std::move(legacyPrefix))
{
    setWindowTitle(QStringLiteral("操作员管理"));
    m_pages = new QTabWidget;

    auto *passwordPage = new QWidget;
    auto *passwordForm = new QFormLayout(passwordPage);
    // Filled by showEvent from the session, so it shows whose password is about to change and
    // takes no typing.
    e1 = new QLineEdit;
    e1->setObjectName(QStringLiteral("e1"));
    e1->setReadOnly(true);
    e2 = passwordBox("e2");
    e3 = passwordBox("e3");
    e4 = passwordBox("e4");
    passwordForm->addRow(QStringLiteral("操作员"), e1);
    passwordForm->addRow(QStringLiteral("旧口令"), e2);
    passwordForm->addRow(QStringLiteral("新口令"), e3);
    passwordForm->addRow(QStringLiteral("确认口令"), e4);
    m_pages->addTab(passwordPage, QStringLiteral("修改密码"));

    auto *operatorPage = new QWidget;
    auto *operatorForm = new QFormLayout(operatorPage);
    a0 = new QComboBox;
    a0->setObjectName(QStringLiteral("a0"));
    a1 = new QLineEdit;
    a1->setObjectName(QStringLiteral("a1"));
    a1->setMaxLength(10);
    a2 = passwordBox("a2");
    a3 = passwordBox("a3");
    operatorForm->addRow(QStringLiteral("所属企业机构"), a0);
    operatorForm->addRow(QStringLiteral("操作员名字"), a1);
    operatorForm->addRow(QStringLiteral("操作口令"), a2);
    operatorForm->addRow(QStringLiteral("确认口令"), a3);
    m_pages->addTab(operatorPage, QStringLiteral("新增操作员"));

    b1 = new QPushButton(QStringLiteral("确定"));
    b1->setObjectName(QStringLiteral("b1"));
    // Enter in one of the line edits presses this button, so it confirms the page.
    b1->setDefault(true);
    b2 = new QPushButton(QStringLiteral("取消"));
    b2->setObjectName(QStringLiteral("b2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b1);
    buttons->addWidget(b2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(b1, &QPushButton::clicked, this, &TLoginChangeFrm::confirm);
    connect(b2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoginChangeFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page is chosen at each showing, not in the constructor, because FormMode may have
    // changed in between. The other tab is hidden, so the operator cannot switch to a page that
    // confirm would not act on.
    const bool newOperator = m_logic.page() == OperatorManagement::Page::NewOperator;
    m_pages->setCurrentIndex(newOperator ? 1 : 0);
    m_pages->setTabVisible(0, !newOperator);
    m_pages->setTabVisible(1, newOperator);
    // A closed dialog object keeps its texts; without this, passwords from an earlier showing
    // would still be in the boxes.
    for (QLineEdit *box : {e2, e3, e4, a1, a2, a3})
        box->clear();
    if (newOperator) {
        try {
            // addItems appends, so a second showing would list the branches twice without the
            // clear. If branchNames throws, the list stays empty and the dialog still appears.
            a0->clear();
            a0->addItems(m_logic.branchNames());
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
        a0->setFocus();
    } else {
        e1->setText(m_session.OperatorName);
        e2->setFocus();
    }
}

// Asks for the page again, so FormMode must keep its value until the dialog has closed.
void TLoginChangeFrm::confirm()
{
    // Qt does not support exceptions that leave a slot, so they end here; the dialog stays open
    // for another try.
    try {
        if (m_logic.page() == OperatorManagement::Page::NewOperator)
            addOperator();
        else
            changePassword();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

void TLoginChangeFrm::changePassword()
{
    // The logic changes these copies, not the boxes. When it throws, the lines below are skipped
    // and the typed passwords remain.
    OperatorManagement::PasswordBoxes boxes{e2->text(), e3->text(), e4->text()};
    OperatorManagement::Box focus = OperatorManagement::Box::None;
    const bool saved = m_logic.ChangePassword(boxes, focus);
    e2->setText(boxes.oldPassword);
    e3->setText(boxes.newPassword);
    e4->setText(boxes.confirmPassword);
    if (saved)
        accept();
    else
        focusBox(focus);
}

void TLoginChangeFrm::addOperator()
{
    OperatorManagement::NewOperatorBoxes boxes{a0->currentText(), a1->text(), a2->text(),
                                               a3->text()};
    OperatorManagement::Box focus = OperatorManagement::Box::None;
    const bool saved = m_logic.AddOperator(boxes, focus);
    // The branch is not written back: the chosen entry of a0 stays as it was after a refusal.
    a1->setText(boxes.name);
    a2->setText(boxes.password);
    a3->setText(boxes.confirmPassword);
    if (saved)
        accept();
    else
        focusBox(focus);
}

// Box::None has no target, and the focus then stays where it is. Without a default branch a
// compiler can warn when Box gains a value that is not handled here.
void TLoginChangeFrm::focusBox(OperatorManagement::Box box)
{
    using Box = OperatorManagement::Box;
    QWidget *target = nullptr;
    switch (box) {
    case Box::OldPassword:
        target = e2;
        break;
    case Box::NewPassword:
        target = e3;
        break;
    case Box::ConfirmPassword:
        target = e4;
        break;
    case Box::Branch:
        target = a0;
        break;
    case Box::Name:
        target = a1;
        break;
    case Box::Password:
        target = a2;
        break;
    case Box::PasswordConfirm:
        target = a3;
        break;
    case Box::None:
        break;
    }
    if (target)
        target->setFocus();
}
