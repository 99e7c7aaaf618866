/*
 * Shows the operators beside the log and turns clicks and typed text into calls on OperationLog.
 * The grids are bound to the datasets inside m_logic, so a handler only has to call the rule that
 * refills the log. Each call runs through RunGuarded with the window's messages.
 */
#include "admin/operation_log_window.h"

#include "admin/admin_widgets.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Tuseractionfrm::Tuseractionfrm(Session &session, DataModule &dm, Messages &messages,
                               QWidget *parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("操作员操作流程"));
    auto *bar = new QToolBar;
    b3 = AddToolButton(bar, "b3", "显示全部");
    b5 = AddToolButton(bar, "b5", "删除全部记录");
    b6 = AddToolButton(bar, "b6", "打印操作流程");
    b6->setEnabled(false); // it never did anything
    b7 = AddToolButton(bar, "b7", "退出");
    bar->addWidget(new QLabel(QStringLiteral("请输入查找单号：")));
    e_1 = new QLineEdit;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_1->setMaximumWidth(200);
    bar->addWidget(e_1);
    RzToolButton1 = AddToolButton(bar, "RzToolButton1", "查询记录");

    // Both grids read datasets that are members of m_logic; refilling one of these changes what
    // its grid shows, without any copying here.
    m_operators = ReadOnlyGrid("g1", &m_logic.operators, this);
    m_log = ReadOnlyGrid("g2", &m_logic.log, this);
    m_log->setFillField(QStringLiteral("操作流程"));
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_operators, 1);
    lists->addWidget(m_log, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(lists);

    connect(b3, &QToolButton::clicked, this,
            [this] { RunGuarded(m_messages, [this] { m_logic.ShowAll(); }); });
    // The result is not needed: ClearAll reloads the log itself when it succeeds and leaves it as
    // it was otherwise.
    connect(b5, &QToolButton::clicked, this,
            [this] { RunGuarded(m_messages, [this] { m_logic.ClearAll(); }); });
    connect(b7, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // One handler for the button and the Enter key, so both search alike.
    const auto search = [this] { RunGuarded(m_messages, [this] { m_logic.Search(e_1->text()); }); };
    connect(RzToolButton1, &QToolButton::clicked, this, search);
    connect(e_1, &QLineEdit::returnPressed, this, search);
    // The name is taken from the dataset's current row, not from the clicked index, so this relies
    // on the click having made that row current.
    connect(m_operators, &QAbstractItemView::clicked, this, [this] {
        RunGuarded(m_messages, [this] {
            m_logic.ShowOperator(m_logic.operators.value(QStringLiteral("操作员")).toString());
        });
    });
    // Opened after the grids are bound and before the columns are fitted, because the widths are
    // measured on the loaded rows.
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    m_operators->fitColumnsToContents();
    m_log->fitColumnsToContents();
}
