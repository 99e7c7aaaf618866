/*
 * The dialog for choosing what survives an initialisation and for running it, reopening it or
 * backing up first. Clicks on the boxes go to m_keep, which applies the dependencies, and showKeep
 * then copies the result back to the screen, so m_keep and not the boxes is what Initialise
 * receives. After initialising or reopening, the state label is read again from the database.
 */
#include "admin/data_initialisation_window.h"

#include "admin/admin_widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TZQtywfrm::TZQtywfrm(Session &session, DataModule &dm, Messages &messages,
                     Installation installation, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_installation(std::move(installation))
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("系统数据初始化和局部删除数据"));
    auto *bar = new QToolBar;
    QToolButton *b8 = AddToolButton(bar, "b8", "执行初始化操作");
    QToolButton *b4 = AddToolButton(bar, "b4", "恢复初始化设置");
    QToolButton *b3 = AddToolButton(bar, "b3", "备份数据库");
    QToolButton *b0 = AddToolButton(bar, "b0", "退出");
    l1 = new QLabel;
    l1->setObjectName(QStringLiteral("l1"));

    // Each row ties a member pointer, still unset, to its caption and its flag in KeepChoices; the
    // loop below creates the box and stores it through `box`. The row order is the order on the
    // screen.
    const struct {
        QCheckBox **box;
        const char *name;
        const char *caption;
        bool KeepChoices::*choice;
    } boxes[] = {
        {&c1, "c1", "商品资料", &KeepChoices::goods},
        {&c2, "c2", "客户资料", &KeepChoices::customers},
        {&c3, "c3", "供货商资料", &KeepChoices::suppliers},
        {&c5, "c5", "企业体系-选择此项可以保留所有分机构、部门、职位设置等（员工资料须选取此项）",
         &KeepChoices::branches},
        {&c4, "c4", "员工资料", &KeepChoices::employees},
        {&c6, "c6", "联系资料", &KeepChoices::contacts},
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(l1);
    layout->addWidget(new QLabel(
        QStringLiteral("重要提示：执行初始化操作将会删除所有以前的业务数据，请慎重选择。")));
    layout->addWidget(new QLabel(QStringLiteral("请选择你要保留的数据")));
    for (const auto &entry : boxes) {
        *entry.box = new QCheckBox(QString::fromUtf8(entry.caption));
        (*entry.box)->setObjectName(QString::fromLatin1(entry.name));
        layout->addWidget(*entry.box);
        // Copied out of the row because the table is local to the constructor, while the handler
        // runs long after it has returned.
        const auto choice = entry.choice;
        // clicked comes only from the user, not from setChecked, so the redraw in showKeep does
        // not lead back into this handler.
        connect(*entry.box, &QCheckBox::clicked, this, [this, choice](bool ticked) {
            m_keep.clickKeep(choice, ticked);
            showKeep();
        });
    }
    call = new QCheckBox(
        QStringLiteral("全部不选取，删除所有资料重新做账（所有数据将不保留需重新录入）"));
    call->setObjectName(QStringLiteral("call"));
    layout->addWidget(call);
    connect(call, &QCheckBox::clicked, this, [this](bool ticked) {
        m_keep.clickNone(ticked);
        showKeep();
    });

    connect(b8, &QToolButton::clicked, this, [this] {
        // Stays false when Initialise refuses, is declined or throws, and then the program keeps
        // running.
        bool initialised = false;
        RunGuarded(m_messages, [&] { initialised = m_logic.Initialise(m_keep); });
        if (initialised)
            QCoreApplication::exit(0); // the next login starts from the opened books
        // QCoreApplication::exit only asks the event loop to end and returns here, so the label is
        // refreshed in every case.
        showState();
    });
    connect(b4, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] { m_logic.Reopen(); });
        showState();
    });
    connect(b3, &QToolButton::clicked, this, [this] {
        BackUpAccountSet(m_session, m_dm, m_messages, m_installation, m_backupScreen);
    });
    connect(b0, &QToolButton::clicked, this, &QDialog::reject);
    // Comes after all seven boxes have been created, since showKeep writes to each of them.
    showKeep();
    showState();
}

// Redraws the whole set because one click can change several flags: ticking employees also ticks
// branches and clears `call`.
void TZQtywfrm::showKeep()
{
    c1->setChecked(m_keep.goods);
    c2->setChecked(m_keep.customers);
    c3->setChecked(m_keep.suppliers);
    c5->setChecked(m_keep.branches);
    c4->setChecked(m_keep.employees);
    c6->setChecked(m_keep.contacts);
    call->setChecked(m_keep.none);
}

void TZQtywfrm::showState()
{
    // If reading the state throws, setText is not reached and the label keeps its previous text.
    RunGuarded(m_messages, [this] { l1->setText(m_logic.stateText()); });
}
