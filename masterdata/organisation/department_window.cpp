/*
 * Builds the department window: the shared register with a department tree, the staff of the
 * current department and its positions added below. The department list drives the rest. A click
 * in the tree moves the list, its scroll signal reloads positions and staff, and opening, posting
 * or deleting rebuilds the tree. Positions have their own rules object and buttons, so a
 * department edit and a position edit are separate states, and code that moves or reloads rows has
 * to mind both.
 */
#include "masterdata/organisation/department_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

// m_rules is a reference to the object the base class owns, taken after the base is constructed;
// the cast holds because that object was created here as a DepartmentRules.
TDeparfrm::TDeparfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : RegisterWindow(session, messages, std::make_unique<DepartmentRules>(session, dm, messages),
                     QStringLiteral("部门管理"), {},
                     {RegisterBox::of("编号", "编号", RegisterBox::Type::ReadOnly),
                      RegisterBox{QStringLiteral("所属部门"), QStringLiteral("所属部门"),
                                  RegisterBox::Type::Choice, &dm.Q_Department,
                                  QStringLiteral("编号"), QStringLiteral("部门名称")},
                      RegisterBox::of("部门名称", "部门名称"), RegisterBox::of("负责人", "负责人"),
                      RegisterBox::of("部门电话", "部门电话"),
                      RegisterBox::of("所属机构", "shopid", RegisterBox::Type::Branch)},
                     parent)
    , m_rules(static_cast<DepartmentRules &>(rules()))
    , m_positions(session, dm, messages)
{
    Tree1 = new QTreeWidget;
    Tree1->setObjectName(QStringLiteral("Tree1"));
    Tree1->setHeaderLabel(QStringLiteral("部门"));
    // The staff list is open before its grid takes the columns.
    m_rules.LoadStaff();
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    auto *staffModel = new DatasetModel(&m_rules.staff(), this);
    staffModel->setColumnFields({QStringLiteral("编号"), QStringLiteral("名字"),
                                 QStringLiteral("性别"), QStringLiteral("职位"),
                                 QStringLiteral("学历"), QStringLiteral("入职时间"),
                                 QStringLiteral("联系电话")});
    staffModel->setReadOnly(true);
    g1->setModel(staffModel);
    g1->setReadOnly(true);
    staffCount = new QLabel;
    staffCount->setObjectName(QStringLiteral("staffCount"));
    auto *staffColumn = new QVBoxLayout;
    staffColumn->addWidget(g1, 1);
    staffColumn->addWidget(staffCount);
    g2 = new DataGrid;
    g2->setObjectName(QStringLiteral("g2"));
    auto *positionModel = new DatasetModel(&m_positions.list(), this);
    positionModel->setColumnFields({QStringLiteral("职务")});
    positionModel->setReadOnly(true);
    g2->setModel(positionModel);
    n1 = NamedToolButton("n1", QStringLiteral("新增"));
    n2 = NamedToolButton("n2", QStringLiteral("修改"));
    n3 = NamedToolButton("n3", QStringLiteral("删除"));
    m1 = new QLineEdit;
    m1->setObjectName(QStringLiteral("m1"));
    auto *positionBinder = new ControlBinder(&m_positions.list(), this);
    positionBinder->bind(m1, QStringLiteral("职务"));
    auto *positionBar = new QHBoxLayout;
    positionBar->addWidget(new QLabel(QStringLiteral("设置部门职位")));
    for (QWidget *widget : std::initializer_list<QWidget *>{n1, n2, n3, m1})
        positionBar->addWidget(widget);
    auto *positionColumn = new QVBoxLayout;
    positionColumn->addLayout(positionBar);
    positionColumn->addWidget(g2, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(Tree1, 1);
    lower->addLayout(staffColumn, 2);
    lower->addLayout(positionColumn, 1);
    // The cast relies on the base class having installed a box layout; it isn't checked at run
    // time.
    static_cast<QBoxLayout *>(layout())->addLayout(lower, 2);

    // Each item carries its department's 编号 under Qt::UserRole. The click is ignored during a
    // department edit, so the list stays on the row being edited.
    connect(Tree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (!m_rules.isEditing())
            m_rules.list().locate(QStringLiteral("编号"), item->data(0, Qt::UserRole));
    });
    // Reloading during an edit would replace the position rows under a half-entered one, so both
    // edit states are checked. An empty list has no 编号 to load by.
    connect(&m_rules.list(), &Dataset::afterScroll, this, [this] {
        if (m_rules.isEditing() || m_positions.isEditing() || m_rules.list().isEmpty())
            return;
        m_positions.Load(m_rules.list().asInt(QStringLiteral("编号")));
        showStaff();
    });
    // The tree is a copy of the list, not a live view, so it's rebuilt whole after each event that
    // can change the rows.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterPost, &Dataset::afterDelete})
        connect(&m_rules.list(), signal, this, [this] { buildTree(); });
    // Reports a std::exception to the operator and then refreshes the position buttons, whether
    // the action succeeded or not.
    auto guarded = [this](auto action) {
        return [this, action] {
            try {
                action();
            } catch (const std::exception &error) {
                this->messages().ShowError(error);
            }
            showPositionState();
        };
    };
    connect(n1, &QToolButton::clicked, this, guarded([this] {
                if (!m_positions.isEditing()) {
                    m_positions.New(m_rules.list().asInt(QStringLiteral("编号")));
                    m1->setFocus();
                    // Leaves only the action; the wrapper still calls showPositionState, which
                    // makes m1 writable for the new row.
                    return;
                }
                QString focus;
                m_positions.Save(focus);
            }));
    connect(n2, &QToolButton::clicked, this, guarded([this] {
                if (m_positions.isEditing())
                    m_positions.Cancel();
                else
                    m_positions.Modify();
            }));
    connect(n3, &QToolButton::clicked, this, guarded([this] { m_positions.Delete(); }));
    // The signals above were connected only now, so whatever the list did while the base class was
    // built went unheard. These calls make the first display.
    buildTree();
    if (!m_rules.list().isEmpty())
        m_positions.Load(m_rules.list().asInt(QStringLiteral("编号")));
    showPositionState();
    showStaff();
}

// Runs each time the current department changes. A failing load is reported and doesn't stop the
// method; columns are refitted because each department's contents differ in width.
void TDeparfrm::showStaff()
{
    RunGuarded(messages(), [this] { m_rules.LoadStaff(); });
    g1->fitColumnsToContents();
    // Counts the loaded rows, and LoadStaff leaves out those with 离职 set: 12 remaining people give
    // "本部门共 12 人".
    staffCount->setText(QStringLiteral("本部门共 %1 人").arg(m_rules.staff().recordCount()));
}

// Each row's 所属部门 names the 编号 of the row it hangs under.
void TDeparfrm::buildTree()
{
    FillTreeFromParents(Tree1, m_rules.list(), QStringLiteral("编号"), QStringLiteral("所属部门"),
                        {QStringLiteral("部门名称")});
}

// The tree is disabled during a position edit. A click would move the department list while the
// scroll handler skips its reload, leaving the old department's positions beside the new
// department.
void TDeparfrm::showPositionState()
{
    const bool editing = m_positions.isEditing();
    SetEditButtons1(editing ? 0 : 1, n1, n2, g2);
    n3->setEnabled(!editing);
    m1->setReadOnly(!editing);
    Tree1->setEnabled(!editing);
}

// The position edit is checked here because the base class doesn't know of m_positions; ignoring
// the event keeps the window open with the entry intact.
void TDeparfrm::closeEvent(QCloseEvent *event)
{
    if (m_positions.isEditing()) {
        messages().ShowInfo(QStringLiteral("业务正在进行,请先保存或取消-部门管理!"));
        event->ignore();
        return;
    }
    RegisterWindow::closeEvent(event);
}
