/*
 * Builds the window for projects: quick-query buttons, a search row, the record's fields, and
 * below the list a grid of follow-ups with an entry panel. The handlers gather input and pass it
 * to ProjectRules, which holds the editing states and does the database work. showState() then
 * reads those states back and enables or locks the controls. Order matters in the constructor: the
 * follow-up block is made before the project list is shown, and its grid gets the model only
 * afterwards.
 */
#include "service/projects/project_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"
#include "service/projects/project_rules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int ReminderDelayMs = 3000;

} // namespace

// The base takes over the ProjectRules created here, and projects() relies on that exact type.
TZswapfrm::TZswapfrm(const WindowContext &context, QWidget *parent)
    : RecordWindow(context.session, context.messages, context.report,
                   std::make_unique<ProjectRules>(context.session, context.dm, context.messages),
                   QStringLiteral("工程进度管理/工程跟进回访"), true, parent)
{
    setObjectName(QStringLiteral("TZswapfrm"));
    DataModule &dm = context.dm;
    ProjectRules &projectRules = projects();
    // Each lambda copies its query, since the loop variable is gone when the button is clicked.
    // The rules are held by reference, which works because they belong to this window.
    for (const auto &[name, caption, query] :
         {std::tuple{"quickOpen", "全部未完成工程查询", ProjectQuickQuery::Open},
          std::tuple{"quickOverdue", "超时未完成工程查询", ProjectQuickQuery::Overdue},
          std::tuple{"quickAppointments", "超时未完成约会查询", ProjectQuickQuery::AppointmentDue},
          std::tuple{"quickUnvisited", "已完成未回访查询", ProjectQuickQuery::Unvisited}})
        addToolButton(name, QString::fromUtf8(caption),
                      [&projectRules, query] { projectRules.QuickQuery(query); });

    auto *kinds = new QButtonGroup(this);
    byCustomer = searchControl(new QRadioButton(QStringLiteral("客户名称或联系人")));
    byProject = searchControl(new QRadioButton(QStringLiteral("工程项目或客户需求")));
    kinds->addButton(byCustomer);
    kinds->addButton(byProject);
    byCustomer->setChecked(true);
    statusBox = searchControl(new QComboBox);
    statusBox->setObjectName(QStringLiteral("statusBox"));
    // The entries must keep the order of ProjectStatus, because search() casts the index: entry 2,
    // 已取消, becomes ProjectStatus::Cancelled. A new state has to be added at the same place in
    // both.
    statusBox->addItems({QStringLiteral("未完成"), QStringLiteral("已完成"),
                         QStringLiteral("已取消"), QStringLiteral("全部资料")});
    statusBox->setCurrentIndex(int(ProjectStatus::All));
    searchText = searchControl(new QLineEdit(ProjectSearchHint));
    searchText->setObjectName(QStringLiteral("searchText"));
    b6 = searchControl(NamedToolButton("b6", QStringLiteral("查询")));
    searchRow()->addStretch();
    connect(b6, &QToolButton::clicked, this, [this] { search(); });
    connect(searchText, &QLineEdit::returnPressed, this, [this] { search(); });

    // Shared by the employee fields of the project form; 移交部门 is looked up without it.
    const auto employees = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    const QString id = QStringLiteral("编号");
    const QString name = QStringLiteral("名字");
    addReadOnly(QStringLiteral("工程单号"), QStringLiteral("单号"));
    addDate(QStringLiteral("接单日期"), QStringLiteral("接单时间"));
    addLookup(QStringLiteral("接单人员"), QStringLiteral("接单人员"), dm.Q_Employee, id, name,
              employees);
    addLine(QStringLiteral("客户名称"), QStringLiteral("客户"))->setMaxLength(100);
    addLine(QStringLiteral("联 系 人"), QStringLiteral("联系人"))->setMaxLength(30);
    addLine(QStringLiteral("联系方式"), QStringLiteral("联系"))->setMaxLength(50);
    addLine(QStringLiteral("工程项目"), QStringLiteral("项目"), 2)->setMaxLength(100);
    addDate(QStringLiteral("规定到期时间"), QStringLiteral("规定时间"));
    addMemo(QStringLiteral("工程需求"), QStringLiteral("需求"), 200, 3);
    addLookup(QStringLiteral("移交部门"), QStringLiteral("移交部门"), dm.Q_Department, id,
              QStringLiteral("部门名称"));
    addLookup(QStringLiteral("移交人员"), QStringLiteral("移交人员"), dm.Q_Employee, id, name,
              employees);
    addDate(QStringLiteral("移交日期"), QStringLiteral("移交时间"));
    addLine(QStringLiteral("工程进度"), QStringLiteral("进度"), 3)->setMaxLength(100);
    // Completed and cancelled are two separate flags here; ProjectChecks() refuses the pair when
    // the project is saved.
    addFlag(QStringLiteral("已完成"), QStringLiteral("完成"));
    addFlag(QStringLiteral("已取消"), QStringLiteral("取消"));
    addFlag(QStringLiteral("已回访"), QStringLiteral("跟进"));
    // The captions say 结单, but the fields are 完成时间 and 销单人员, which hold the closing day and
    // employee of completed and cancelled projects alike.
    addDate(QStringLiteral("结单日期"), QStringLiteral("完成时间"));
    addLookup(QStringLiteral("结单人员"), QStringLiteral("销单人员"), dm.Q_Employee, id, name,
              employees);
    addDate(QStringLiteral("回访日期"), QStringLiteral("跟进时间"));
    addLookup(QStringLiteral("回访人员"), QStringLiteral("跟进人员"), dm.Q_Employee, id, name,
              employees);
    addMemo(QStringLiteral("跟进意见"), QStringLiteral("跟进意见"), 100, 2);
    // These employees may be missing from a saved project, so they can be emptied again. 接单人员 is
    // required by ProjectChecks() and gets no such button.
    addClearButton(QStringLiteral("移交人员"), "clearAssignee", {QStringLiteral("移交人员")});
    addClearButton(QStringLiteral("销单人员"), "clearCloser", {QStringLiteral("销单人员")});
    addClearButton(QStringLiteral("跟进人员"), "clearVisitor", {QStringLiteral("跟进人员")});
    firstField = QStringLiteral("接单人员");

    addBelowList(makeFollowUps(dm), 1);
    // Leaving the row would fire the list's afterScroll, and the reload of the follow-ups would
    // cancel an entry in progress. So the list stays put while either the project or a follow-up
    // is being edited.
    grid->setMayLeaveRow(
        [this] { return !rules().isEditing() && !projects().isEnteringFollowUp(); });
    listModel()->setFlagFields(
        {QStringLiteral("完成"), QStringLiteral("取消"), QStringLiteral("跟进")});
    // Painted from the rows read: a project due today or earlier is red whatever its state.
    listModel()->setRowForeground([this](int row) -> QVariant {
        // Read by row index, because the row being painted needn't be the current one.
        const QDate deadline = rules().list().valueAt(row, QStringLiteral("规定时间")).toDate();
        // Without isValid() a project lacking a deadline would be red too, since a null QDate
        // compares below any valid one. With today the 10th, the 10th is red and the 11th isn't.
        if (deadline.isValid() && deadline <= session().CurrentDate)
            return QColor(Qt::red);
        return {};
    });
    showList({{QStringLiteral("接单时间"), QStringLiteral("接单日期")},
              {QStringLiteral("客户"), QStringLiteral("客户名称")},
              {QStringLiteral("项目"), QStringLiteral("工程项目")},
              {QStringLiteral("联系人"), {}},
              {QStringLiteral("完成"), {}},
              {QStringLiteral("跟进"), QStringLiteral("回访")}});
    // The grid takes its columns when it gets the model: once the follow-ups have been read.
    g2->setModel(m_followUpModel);
    g2->fitColumnsToContents();
    // Passing this as the context drops the call if the window is destroyed before the delay is
    // over.
    QTimer::singleShot(ReminderDelayMs, this, [this] { remind(); });
}

ProjectRules &TZswapfrm::projects() const
{
    // The unchecked cast holds because the constructor hands the base a ProjectRules; giving it
    // another rules class would break this.
    return static_cast<ProjectRules &>(rules());
}

// Makes the follow-up grid with its buttons and, beside it, the entry panel, both on the same
// dataset. The model is only stored in m_followUpModel, for the constructor to set on the grid
// later. The returned block has no parent yet; the caller places it.
QWidget *TZswapfrm::makeFollowUps(DataModule &dm)
{
    Dataset &followUps = projects().followUps();
    auto *block = new QWidget;
    auto *layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *listSide = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("工程跟进记录")));
    b7 = NamedToolButton("b7", QStringLiteral("新增"));
    b8 = NamedToolButton("b8", QStringLiteral("修改"));
    b9 = NamedToolButton("b9", QStringLiteral("删除"));
    for (QToolButton *button : {b7, b8, b9})
        buttons->addWidget(button);
    buttons->addStretch();
    listSide->addLayout(buttons);
    g2 = new DataGrid;
    g2->setObjectName(QStringLiteral("g2"));
    g2->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *model = new DatasetModel(&followUps, this);
    // The grid only displays; changes go through the panel, so the checks in SaveFollowUp() can't
    // be passed by.
    model->setReadOnly(true);
    followUps.setDisplayLabel(QStringLiteral("跟进"), QStringLiteral("跟进内容"));
    followUps.setDisplayLabel(QStringLiteral("跟进人"), QStringLiteral("跟进人员"));
    followUps.setDisplayLabel(QStringLiteral("下次日期"), QStringLiteral("下次跟进日期"));
    // Uses the looked-up 跟进人, so the column shows a name where 跟进人员 would show the stored number.
    model->setColumnFields({QStringLiteral("跟进"), QStringLiteral("跟进人"),
                            QStringLiteral("跟进日期"), QStringLiteral("下次日期")});
    m_followUpModel = model;
    // The panel is bound to the current follow-up, so the row must not change under a running
    // entry.
    g2->setMayLeaveRow([this] { return !projects().isEnteringFollowUp(); });
    listSide->addWidget(g2, 1);
    layout->addLayout(listSide, 3);

    followUpPanel = new QWidget;
    followUpPanel->setObjectName(QStringLiteral("followUpPanel"));
    auto *form = new QFormLayout(followUpPanel);
    // Links the panel's controls to the follow-up dataset, so what is typed is already in its row
    // when SaveFollowUp() checks it.
    auto *binder = new ControlBinder(&followUps, this);
    connect(binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { messages().ShowInfo(message); });
    auto *content = new QLineEdit;
    content->setMaxLength(100);
    binder->bind(content, QStringLiteral("跟进"));
    const auto date = [binder](const QString &field) {
        auto *edit = new QDateEdit;
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        binder->bind(edit, field);
        // The object name has to equal the field name: SaveFollowUp() reports a refused field by
        // that name, and newOrSaveFollowUp() looks the control up with it.
        edit->setObjectName(field);
        return edit;
    };
    auto *employee = new DropDownBox;
    employee->dropped = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    binder->bind(employee, QStringLiteral("跟进人员"), &dm.Q_Employee, QStringLiteral("编号"),
                 QStringLiteral("名字"));
    // Named after their fields for the same lookup; with another name, a refused save would no
    // longer move the focus here.
    content->setObjectName(QStringLiteral("跟进"));
    employee->setObjectName(QStringLiteral("跟进人员"));
    form->addRow(QStringLiteral("跟进内容"), content);
    form->addRow(QStringLiteral("跟进日期"), date(QStringLiteral("跟进日期")));
    form->addRow(QStringLiteral("跟进人员"), employee);
    form->addRow(QStringLiteral("下次跟进"), date(QStringLiteral("下次日期")));
    layout->addWidget(followUpPanel, 2);

    connect(b7, &QToolButton::clicked, this, [this] { newOrSaveFollowUp(); });
    connect(b8, &QToolButton::clicked, this, [this] { modifyOrCancelFollowUp(); });
    // Needs no showState() afterwards: deleting is possible only outside an entry and changes none
    // of the states that showState() reads.
    connect(b9, &QToolButton::clicked, this,
            [this] { RunGuarded(messages(), [this] { projects().DeleteFollowUp(); }); });
    return block;
}

// Runs the base first, then sets the controls that also depend on the follow-up entry. During an
// entry the panel is open, b7 and b8 stay usable as save and cancel, b9 is off, and the search and
// project list are locked. While a project is edited, the search and list are locked as well.
void TZswapfrm::showState()
{
    RecordWindow::showState();
    const bool projectEdited = rules().isEditing();
    const bool entering = projects().isEnteringFollowUp();
    // Comes before the setEnabled() calls below, so that those have the last word on the buttons.
    SetEditButtons2(entering ? 0 : 1, b7, b8, g2, b9);
    // A project being entered has no row yet to take follow-ups.
    const bool hasProject = rules().editState() != EditState::New;
    b7->setEnabled(hasProject);
    b8->setEnabled(hasProject);
    b9->setEnabled(hasProject && !entering);
    followUpPanel->setEnabled(entering);
    b6->setEnabled(!projectEdited && !entering);
    searchText->setEnabled(!projectEdited && !entering);
    grid->setEnabled(!projectEdited && !entering);
}

// ran stays false both when the search is refused and when it fails with an exception. The text is
// cleared only if an edit is in progress; after any other failure it stays, so the operator can
// try again.
void TZswapfrm::search()
{
    bool ran = false;
    RunGuarded(messages(), [&] {
        ran = projects().SearchProjects(
            byCustomer->isChecked() ? ProjectText::CustomerOrContact : ProjectText::ProjectOrNeeds,
            ProjectStatus(statusBox->currentIndex()), searchText->text());
    });
    if (!ran && (rules().isEditing() || projects().isEnteringFollowUp()))
        searchText->clear();
}

// One button for two steps: idle, it starts a new follow-up and aims the focus at 跟进; during an
// entry, it saves, and a refused check supplies the field to return to.
void TZswapfrm::newOrSaveFollowUp()
{
    QString focus;
    RunGuarded(messages(), [&] {
        if (!projects().isEnteringFollowUp()) {
            if (projects().NewFollowUp())
                focus = QStringLiteral("跟进");
        } else {
            projects().SaveFollowUp(focus);
        }
    });
    // Must precede setFocus(): the panel is disabled until an entry runs, and a disabled control
    // can't take the focus.
    showState();
    if (auto *control = followUpPanel->findChild<QWidget *>(focus))
        control->setFocus();
}

// The counterpart on b8: cancels a running entry, otherwise starts changing the current follow-up.
// showState() follows in either case, as both can switch the entry state.
void TZswapfrm::modifyOrCancelFollowUp()
{
    RunGuarded(messages(), [this] {
        if (projects().isEnteringFollowUp())
            projects().CancelFollowUp();
        else
            projects().ModifyFollowUp();
    });
    showState();
}

// Reads all reminders before showing the first. If reading fails, the list stays empty and no
// reminder is shown.
void TZswapfrm::remind()
{
    QStringList reminders;
    RunGuarded(messages(), [&] { reminders = projects().Reminders(); });
    for (const QString &reminder : reminders)
        messages().ShowInfo(reminder);
}
