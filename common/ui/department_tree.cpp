/*
 * Shows the departments as a pop-up tree that reports the picked row and hides itself. Each
 * opening fills the tree again from the data module's Q_Department, which is opened first if
 * necessary.
 */
#include "common/ui/department_tree.h"

#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"

DepartmentTree::DepartmentTree(DataModule &dm, Messages &messages, QWidget *parent)
    : QTreeWidget(parent)
    , m_dm(dm)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("Tree2"));
    setHeaderHidden(true);
    setColumnCount(1);
    hide();
    OnPick(this, this, [this](const QModelIndex &at) {
        // Hidden before the signal goes out, so receivers find the tree already closed.
        hide();
        emit picked(at.siblingAtColumn(0).data(Qt::UserRole).toInt(),
                    at.siblingAtColumn(0).data().toString());
    });
}

void DepartmentTree::toggle()
{
    if (isVisible())
        return hide();
    RunGuarded(m_messages, [this] {
        m_dm.EnsureOpen(m_dm.Q_Department);
        FillTreeFromParents(this, m_dm.Q_Department, QStringLiteral("编号"),
                            QStringLiteral("所属部门"), {QStringLiteral("部门名称")});
    });
    show();
}
