/*
 * Lays out the login controls and passes each user action to LoginLogic, then shows what the logic
 * answers. run() prepares the logic, fills the controls and enters the modal loop; a click on an
 * account set fills them again. Filling the operator box from code would look like a choice by the
 * user, so its signals are blocked there. After an action refreshState reads the prompt and the
 * state of the OK button back from the logic, which holds the state of the login.
 */
#include "common/login/login_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TLoginFrm::TLoginFrm(LoginLogic &logic, QWidget *parent)
    : QDialog(parent)
    , e_username(new QComboBox(this))
    , e_password(new QLineEdit(this))
    , e_dm(new QLineEdit(this))
    , SB1(new QToolButton(this))
    , Button2(new QPushButton(QStringLiteral("确定"), this))
    , XPButton2(new QPushButton(QStringLiteral("取消"), this))
    , g4(new QTableView(this))
    , l5(new QLabel(this))
    , m_logic(logic)
    , m_sets(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TLoginFrm"));
    e_username->setObjectName(QStringLiteral("e_username"));
    e_password->setObjectName(QStringLiteral("e_password"));
    e_dm->setObjectName(QStringLiteral("e_dm"));
    SB1->setObjectName(QStringLiteral("SB1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    XPButton2->setObjectName(QStringLiteral("XPButton2"));
    g4->setObjectName(QStringLiteral("g4"));
    l5->setObjectName(QStringLiteral("l5"));

    e_username->setMaxVisibleItems(20);
    e_password->setEchoMode(QLineEdit::Password);
    e_dm->setEchoMode(QLineEdit::Password);
    e_dm->setMaxLength(25);
    SB1->setText(QStringLiteral("检查"));
    SB1->setFocusPolicy(Qt::NoFocus); // Enter in the pass-code box does the same
    Button2->setAutoDefault(false);
    XPButton2->setAutoDefault(false);

    m_sets->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("建账日期")});
    g4->setModel(m_sets);
    g4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g4->setSelectionBehavior(QAbstractItemView::SelectRows);
    g4->setSelectionMode(QAbstractItemView::SingleSelection);
    g4->setTabKeyNavigation(false); // Tab leaves the list; the arrows move in it
    g4->verticalHeader()->hide();
    g4->horizontalHeader()->setStretchLastSection(true);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("通行代码:"), this), 0, 0);
    form->addWidget(e_dm, 0, 1);
    form->addWidget(SB1, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("操作员:"), this), 1, 0);
    form->addWidget(e_username, 1, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("密  码:"), this), 2, 0);
    form->addWidget(e_password, 2, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(XPButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(g4);
    layout->addWidget(l5);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("初始密码为空，不用输入直接进入系统。"), this));
    layout->addWidget(new QLabel(
        QStringLiteral("系统管理员的默认通行代码是 1000，请登陆后及时修改密码和通行代码。"), this));
    layout->addLayout(buttons);

    // The order a login is typed in; the account-set list, picked by mouse, comes last.
    setTabOrder(e_dm, e_username);
    setTabOrder(e_username, e_password);
    setTabOrder(e_password, Button2);
    setTabOrder(Button2, XPButton2);
    setTabOrder(XPButton2, g4);

    // Fires for changes made by code as well as by the user, which is why fillControls and
    // passCodeEntered block the box's signals.
    connect(e_username, &QComboBox::currentTextChanged, this, &TLoginFrm::operatorPicked);
    // Unlike the signal above, activated comes only from a choice by the user, so filling the box
    // does not move the focus.
    connect(e_username, &QComboBox::activated, this, [this] { e_password->setFocus(); });
    connect(SB1, &QToolButton::clicked, this, &TLoginFrm::passCodeEntered);
    connect(e_dm, &QLineEdit::returnPressed, this, &TLoginFrm::passCodeEntered);
    connect(Button2, &QPushButton::clicked, this, &TLoginFrm::logIn);
    // logIn is called directly here, not through the button, so the disabled state has to be
    // checked by hand.
    connect(e_password, &QLineEdit::returnPressed, this, [this] {
        if (Button2->isEnabled())
            logIn();
    });
    connect(XPButton2, &QPushButton::clicked, this, &TLoginFrm::reject);
    // The model is filled in the order of accountSets(), so a row of the view is also the index
    // the logic expects. Picking a set replaces the operators, hence the full refill.
    connect(g4, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_logic.pickAccountSet(index.row());
        fillControls();
    });
}

// Enter on a focused button presses it, as Space does. The buttons are no default buttons, so
// that Enter in the pass-code box only checks the code.
void TLoginFrm::keyPressEvent(QKeyEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (button->isEnabled())
            button->click();
        // The key is used up even when the button is disabled, so it does not reach QDialog's own
        // handling of Enter.
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TLoginFrm::prepare()
{
    // On Terminate the controls stay unfilled, and run() returns without showing the dialog.
    if (m_logic.show() == LoginLogic::Prepared::Terminate)
        return false;
    fillControls();
    return true;
}

TLoginFrm::Outcome TLoginFrm::run()
{
    if (!prepare())
        return Outcome::Terminate;
    return exec() == QDialog::Accepted ? Outcome::LoggedIn : Outcome::Cancelled;
}

void TLoginFrm::fillControls()
{
    setWindowTitle(m_logic.caption());
    // Removing the rows keeps the column headings set in the constructor; clearing the whole model
    // would drop them.
    m_sets->removeRows(0, m_sets->rowCount());
    for (const AccountSetRow &set : m_logic.accountSets())
        m_sets->appendRow({new QStandardItem(set.name),
                           new QStandardItem(set.created.toString(QStringLiteral("yyyy-MM-dd")))});
    g4->setVisible(m_logic.accountSetsVisible());
    // The index is -1 when the account set in use is not in the catalog; then no row is selected.
    // Selecting from code does not emit clicked, so this does not lead back to pickAccountSet.
    if (m_logic.currentAccountSet() >= 0)
        g4->selectRow(m_logic.currentAccountSet());

    {
        // Clearing and adding both change the current text, and the first item added to an empty
        // box becomes current. Unblocked, that would look an operator up in the database whom
        // nobody chose; the index -1 then leaves the box without a choice.
        const QSignalBlocker blocker(e_username);
        e_username->clear();
        e_username->addItems(m_logic.operators());
        e_username->setCurrentIndex(-1);
    }
    // The operator is then found by pass code only.
    e_username->setEnabled(!m_logic.operatorBoxReadOnly());
    e_password->clear();
    e_dm->clear();
    e_dm->setFocus();
    refreshState();
}

void TLoginFrm::refreshState()
{
    l5->setText(m_logic.prompt());
    Button2->setEnabled(m_logic.okEnabled());
}

void TLoginFrm::operatorPicked(const QString &name)
{
    // The text becomes empty when the choice is taken back; there is no name to look up then.
    if (name.isEmpty())
        return;
    m_logic.pickOperator(name);
    refreshState();
}

void TLoginFrm::passCodeEntered()
{
    if (m_logic.lookUpPassCode(e_dm->text()) == LoginLogic::PassCode::Found) {
        // lookUpPassCode has already picked this operator in the logic. Without the blocker,
        // setting the box would run operatorPicked and read the same operator a second time.
        const QSignalBlocker blocker(e_username);
        e_username->setCurrentIndex(e_username->findText(m_logic.pickedOperator()));
        refreshState();
        e_password->setFocus();
        return;
    }
    refreshState();
    // The rejected code stays selected, so the next key typed replaces it.
    e_dm->setFocus();
    e_dm->selectAll();
}

void TLoginFrm::logIn()
{
    switch (m_logic.logIn(e_username->currentText(), e_password->text())) {
    case LoginLogic::Result::LoggedIn:
        // The dialog object can be shown again for a change of operator, so the password does not
        // stay in the box.
        e_password->clear();
        // The logic counts this login as done by now, so the caption is the one for changing the
        // operator.
        setWindowTitle(m_logic.caption());
        // Emitted before accept(), so directly connected receivers have the new captions before
        // exec() returns.
        emit loggedIn(m_logic.mainWindowCaption(), m_logic.statusText());
        accept();
        return;
    case LoginLogic::Result::NoOperator:
        e_dm->setFocus();
        return;
    case LoginLogic::Result::WrongPassword:
        e_password->setFocus();
        e_password->selectAll();
        // logIn may have picked the operator anew from the typed name, which changes the prompt.
        refreshState();
        return;
    case LoginLogic::Result::Refused:
        // The dialog stays open, so another account set or another try is possible.
        refreshState();
        return;
    case LoginLogic::Result::WindowsKept:
        // The window that stayed open has said why; its operator carries on.
        reject();
        return;
    }
}

void TLoginFrm::reject()
{
    // Escape and the window's close button arrive here too, so the logic drops its candidate
    // connection on these ways out as well.
    m_logic.cancel();
    QDialog::reject();
}
