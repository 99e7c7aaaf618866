/*
 * Shows the job types in a read-only grid above a name box and a unit list bound to the same
 * dataset, which JobTypeRules owns. The three buttons hand their work to the rules, and showState
 * then sets captions and enabled controls from isEditing, so the window holds no entry flag of its
 * own. Errors from the rules are shown as messages, and closing is refused while a row is in
 * entry.
 */
#include "payroll/items/job_type_window.h"

#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TGgbgfrm::TGgbgfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_rules(session, dm, messages)
{
    setObjectName(QStringLiteral("Ggbgfrm"));
    setWindowTitle(QStringLiteral("编辑-工种"));
    ApplyWindowConventions(this);
    dm.EnsureOpen(dm.Q_qyjg);
    Dataset &list = m_rules.list();
    // The column 所属机构 shows the shop text of the unit whose autoid equals 部门; the branch box below
    // stores the same autoid.
    list.addLookupField(QStringLiteral("所属机构"), QStringLiteral("部门"), &dm.Q_qyjg,
                        QStringLiteral("autoid"), QStringLiteral("shop"));
    try {
        // A failed read is shown as a message, and the rest of the window is still built.
        m_rules.Load();
    } catch (const std::exception &error) {
        messages.ShowError(error);
    }
    auto *model = new DatasetModel(&list, this);
    model->setColumnFields({QStringLiteral("工种"), QStringLiteral("所属机构")});
    model->setReadOnly(true);
    G_1 = new DataGrid;
    G_1->setObjectName(QStringLiteral("G_1"));
    G_1->setModel(model);
    G_1->setReadOnly(true);
    name = new QLineEdit;
    branch = new QComboBox;
    auto *binder = new ControlBinder(&list, this);
    binder->bind(name, QStringLiteral("工种"));
    binder->bind(branch, QStringLiteral("部门"), &dm.Q_qyjg, QStringLiteral("autoid"),
                 QStringLiteral("shop"));
    b0 = new QPushButton(QStringLiteral("新增"));
    b1 = new QPushButton(QStringLiteral("修改"));
    b2 = new QPushButton(QStringLiteral("删除"));
    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("工种")));
    form->addWidget(name, 1);
    form->addWidget(new QLabel(QStringLiteral("所属机构")));
    form->addWidget(branch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {b0, b1, b2}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in the name box would
        // press one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(G_1, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(b0, &QPushButton::clicked, this, &TGgbgfrm::b0Click);
    connect(b1, &QPushButton::clicked, this, &TGgbgfrm::b1Click);
    connect(b2, &QPushButton::clicked, this, &TGgbgfrm::b2Click);
    showState();
}

void TGgbgfrm::showState()
{
    const bool editing = m_rules.isEditing();
    b0->setText(editing ? QStringLiteral("确定") : QStringLiteral("新增"));
    b1->setText(editing ? QStringLiteral("取消") : QStringLiteral("修改"));
    const QString colour = editing ? QStringLiteral("color: red") : QString();
    b0->setStyleSheet(colour);
    b1->setStyleSheet(colour);
    name->setEnabled(editing);
    branch->setEnabled(editing);
    // The grid is locked during entry so that the current row cannot be changed from it under the
    // bound boxes.
    G_1->setEnabled(!editing);
}

void TGgbgfrm::b0Click()
{
    try {
        if (m_rules.isEditing())
            m_rules.Save();
        else
            m_rules.New();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showState();
    // Holds after 新增 and also when a save leaves the row in entry. It has to follow showState,
    // since a disabled box takes no focus.
    if (m_rules.isEditing())
        name->setFocus();
}

void TGgbgfrm::b1Click()
{
    RunGuarded(m_messages, [this] {
        if (m_rules.isEditing())
            m_rules.Cancel();
        else
            m_rules.Modify();
    });
    showState();
}

void TGgbgfrm::b2Click()
{
    try {
        m_rules.Delete();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showState();
}

void TGgbgfrm::closeEvent(QCloseEvent *event)
{
    // MayClose tells the operator the reason itself, so nothing is shown here.
    if (m_rules.MayClose())
        event->accept();
    else
        event->ignore();
}
