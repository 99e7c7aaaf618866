/*
 * Shows the rights window and passes its clicks to OperatorRights, whose datasets feed the four
 * grids through models. The first showing opens the lists and fills the branch box; after that,
 * scrolling signals from the datasets keep the grids and the operator label current. Two buttons
 * change meaning with the state: b2 adds an operator or saves the edit, b3 starts the edit or
 * cancels it. After either ends or begins an edit, refreshButtons brings the controls into line
 * with FormMode and the logic's state.
 */
#include "admin/operator_rights_window.h"

#include "admin/admin_widgets.h"
#include "admin/operator_management_window.h"
#include "admin/pass_code_window.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DisabledField = QStringLiteral("停用");
const QString NameField = QStringLiteral("操作员");

// Only the row being modified can be changed, and only its name and its 停用 tick box.
class OperatorListModel : public DatasetModel {
public:
    // The logic is held by reference and asked at each call of flags, so the model needs no notice
    // when an edit starts or ends.
    OperatorListModel(Dataset *dataset, const OperatorRights &logic, QObject *parent)
        : DatasetModel(dataset, parent)
        , m_logic(logic)
    {
        setFlagFields({DisabledField});
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags result = DatasetModel::flags(index);
        const QString field = columnField(index.column());
        // The model's row number is compared with the dataset's record number, so only the current
        // record can qualify. In the other cells the edit and tick flags are removed while the
        // rest, such as being selectable, stay.
        if (m_logic.isModifying() && index.row() == dataset()->recNo() &&
            (field == DisabledField || field == NameField))
            return result;
        return result & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }

private:
    const OperatorRights &m_logic;
};

DataGrid *grid(const char *name, DatasetModel *model)
{
    auto *view = new DataGrid;
    view->setObjectName(QString::fromLatin1(name));
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Typing and double-clicks open no editor at first. Only g1 gets other triggers later, from
    // refreshButtons.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setModel(model);
    return view;
}

// The given parent owns the model, since setting it on a view does not transfer ownership.
DatasetModel *readOnlyModel(Dataset *dataset, const QStringList &fields, QObject *parent)
{
    auto *model = new DatasetModel(dataset, parent);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    return model;
}

} // namespace

Tuserqxfrm::Tuserqxfrm(Session &session, DataModule &dm, Messages &messages, QString legacyPrefix,
                       QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_legacyPrefix(std::move(legacyPrefix))
    , m_logic(session, dm, messages)
{
    // An accepted close deletes the window, so it must be created with new and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("操作员权限"));

    auto *topBar = new QToolBar;
    b2 = TextToolButton("b2", "新增");
    b3 = TextToolButton("b3", "修改");
    b4 = TextToolButton("b4", "删除");
    b5 = TextToolButton("b5", "恢复密码为默认值");
    RzToolButton3 = TextToolButton("RzToolButton3", "重新分配局域网机器号");
    RzToolButton4 = TextToolButton("RzToolButton4", "分配操作员操作代码");
    b1 = TextToolButton("b1", "退出");
    for (QToolButton *button : {b2, b3, b4, b5, RzToolButton3, RzToolButton4, b1})
        topBar->addWidget(button);

    auto *rightsBar = new QToolBar;
    a1 = TextToolButton("a1", "新增权限");
    a2 = TextToolButton("a2", "删除权限");
    a3 = TextToolButton("a3", "添加本组权限");
    a4 = TextToolButton("a4", "删除本组权限");
    RzToolButton2 = TextToolButton("RzToolButton2", "增加所有权限");
    RzToolButton1 = TextToolButton("RzToolButton1", "删除所有权限");
    for (QToolButton *button : {a1, a2, a3, a4, RzToolButton2, RzToolButton1})
        rightsBar->addWidget(button);

    // The headings are set on the datasets, not on the grids. The field names stay as the queries
    // deliver them, and the logic goes on reading by those names.
    m_logic.groups.setDisplayLabel(QStringLiteral("组别名称"), QStringLiteral("权限组别名称"));
    m_logic.catalogue.setDisplayLabel(QStringLiteral("编号"), QStringLiteral("权限代码"));
    m_logic.catalogue.setDisplayLabel(QStringLiteral("明细"), QStringLiteral("本组权限明细"));
    m_logic.catalogue.setDisplayLabel(QStringLiteral("排列"), QStringLiteral("序号"));
    m_logic.rights.setDisplayLabel(QStringLiteral("排列"), QStringLiteral("序号"));
    m_logic.rights.setDisplayLabel(QStringLiteral("权限明细"),
                                   QStringLiteral("操作员现有权限明细"));

    m_operatorModel = new OperatorListModel(&m_logic.operators, m_logic, this);
    m_operatorModel->setColumnFields({DisabledField, QStringLiteral("编号"), NameField});
    g1 = grid("g1", m_operatorModel);
    // PostModify saves the dataset's current row, so the cursor must not leave the row being
    // modified.
    g1->setMayLeaveRow([this] { return !m_logic.isModifying(); });
    g1->setFillField(NameField);
    G_1 = grid("G_1", readOnlyModel(&m_logic.groups, {QStringLiteral("组别名称")}, this));
    DBGridEh3 = grid("DBGridEh3", readOnlyModel(&m_logic.catalogue,
                                                {QStringLiteral("编号"), QStringLiteral("明细"),
                                                 QStringLiteral("说明"), QStringLiteral("排列")},
                                                this));
    DBGridEh3->setFillField(QStringLiteral("说明"));
    // Each group brings texts of its own: the catalogue's columns follow them.
    connect(DBGridEh3->model(), &QAbstractItemModel::modelReset, DBGridEh3,
            &DataGrid::fitColumnsToContents);
    DBGridEh2 = grid(
        "DBGridEh2",
        readOnlyModel(&m_logic.rights, {QStringLiteral("排列"), QStringLiteral("权限明细")}, this));

    m_operatorLabel = new QLabel;
    m_operatorLabel->setObjectName(QStringLiteral("operatorName"));
    e1 = new QComboBox;
    e1->setObjectName(QStringLiteral("e1"));
    e1->setEditable(true);
    C1 = new QCheckBox(QStringLiteral("包括所有停用"));
    C1->setObjectName(QStringLiteral("C1"));

    auto *branchRow = new QHBoxLayout;
    branchRow->addWidget(new QLabel(QStringLiteral("选择企业机构：")));
    branchRow->addWidget(e1, 1);
    branchRow->addWidget(C1);
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(branchRow);
    leftLayout->addWidget(g1, 2);
    leftLayout->addWidget(m_operatorLabel);
    leftLayout->addWidget(G_1, 1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(rightsBar);
    rightLayout->addWidget(DBGridEh3, 1);
    rightLayout->addWidget(DBGridEh2, 1);
    auto *splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(topBar);
    layout->addWidget(splitter, 1);

    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b2, &QToolButton::clicked, this, &Tuserqxfrm::stateButtonClicked);
    connect(b3, &QToolButton::clicked, this, &Tuserqxfrm::modifyButtonClicked);
    // Actions that only call one method of the logic go through runOnClick. The buttons with a
    // connection of their own open a dialog, close the window or depend on the edit state.
    runOnClick(b4, &OperatorRights::DeleteOperator);
    runOnClick(b5, &OperatorRights::ResetPassword);
    runOnClick(RzToolButton3, &OperatorRights::ClearMachineNumbers);
    connect(RzToolButton4, &QToolButton::clicked, this, &Tuserqxfrm::assignPassCode);
    runOnClick(a1, &OperatorRights::AddRight);
    runOnClick(a2, &OperatorRights::RemoveRight);
    runOnClick(a3, &OperatorRights::GrantGroup);
    runOnClick(a4, &OperatorRights::RevokeGroup);
    runOnClick(RzToolButton2, &OperatorRights::GrantAll);
    runOnClick(RzToolButton1, &OperatorRights::RevokeAll);
    // Picking a row does the same as the matching button, or, in the list of granted rights,
    // removes the picked right.
    OnPick(DBGridEh3, this, [this] { guarded([this] { m_logic.AddRight(); }); });
    OnPick(DBGridEh2, this, [this] { guarded([this] { m_logic.RemoveGrantedRight(); }); });
    // textActivated is sent for a choice by the user, not for texts set by code, so filling the
    // box in showEvent does not choose a branch again. The box is editable, so a typed name can
    // arrive here that no branch has; ChooseBranch refuses it.
    connect(e1, &QComboBox::textActivated, this,
            [this](const QString &name) { guarded([this, name] { m_logic.ChooseBranch(name); }); });
    connect(C1, &QCheckBox::toggled, this, [this](bool checked) {
        guarded([this, checked] { m_logic.SetIncludeDisabled(checked); });
    });
    // The logic connected its own handler to this signal in its constructor, and Qt calls slots in
    // the order of connection. The selected name is therefore already up to date when the label
    // reads it.
    connect(&m_logic.operators, &Dataset::afterScroll, this, &Tuserqxfrm::showSelectedOperator);
    connect(m_operatorModel, &DatasetModel::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });
}

QSize Tuserqxfrm::sizeHint() const
{
    // Room for the rights tool bar and the longest description of a right, and still inside
    // the main window's work area.
    return {960, 580};
}

// Takes a pointer to a method of the logic. The returned bool is dropped: the datasets show a
// success, and the logic itself gives the messages for a refusal.
void Tuserqxfrm::runOnClick(QToolButton *button, bool (OperatorRights::*action)())
{
    connect(button, &QToolButton::clicked, this,
            [this, action] { guarded([this, action] { (m_logic.*action)(); }); });
}

// The common way for calls into the logic, so that they all report through the same Messages
// object.
void Tuserqxfrm::guarded(const std::function<void()> &action)
{
    RunGuarded(m_messages, action);
}

void Tuserqxfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the window again, for example after it was minimised or hidden, must not reset the
    // chosen branch and the cursor. The flag is set before the lists are opened, so a failed
    // opening is not repeated at the next showing.
    if (m_opened)
        return;
    m_opened = true;
    guarded([this] {
        m_logic.Open();
        const QStringList branches = m_logic.BranchNames();
        // An operator limited to one branch gets an empty list and a disabled box. The box is
        // editable, so setCurrentText can still show the own branch's name without a matching
        // entry.
        e1->setEnabled(!branches.isEmpty());
        e1->clear();
        e1->addItems(branches);
        e1->setCurrentText(m_session.CurrentBranchName);
    });
    // DBGridEh3 is left out because its columns are fitted at each reset of its model.
    for (DataGrid *list : {g1, G_1, DBGridEh2})
        list->fitColumnsToContents();
    // Sets the label even if opening the lists brought no scrolling signal.
    showSelectedOperator();
}

// An ignored event keeps the window open and so also prevents its deletion; CanClose has then told
// the operator why.
void Tuserqxfrm::closeEvent(QCloseEvent *event)
{
    if (m_logic.CanClose())
        event->accept();
    else
        event->ignore();
}

// While modifying, this click saves. A refused row leaves the edit on, and refreshButtons then
// sets the controls for the same state again.
void Tuserqxfrm::stateButtonClicked()
{
    if (m_logic.isModifying()) {
        guarded([this] { m_logic.PostModify(); });
        refreshButtons();
        return;
    }
    newOperator();
}

void Tuserqxfrm::modifyButtonClicked()
{
    guarded([this] {
        if (m_logic.isModifying())
            m_logic.CancelModify();
        else
            m_logic.BeginModify();
    });
    // Runs whatever the outcome, because it reads the actual state and not the click: after a
    // refused BeginModify the controls stay as they were.
    refreshButtons();
}

void Tuserqxfrm::newOperator()
{
    // Starts as false, so no dialog opens when PrepareNewOperator refuses or throws.
    bool mayAdd = false;
    guarded([this, &mayAdd] { mayAdd = m_logic.PrepareNewOperator(); });
    if (!mayAdd)
        return;
    // Created only after PrepareNewOperator has set FormMode to 2, which the dialog reads when
    // shown. OperatorDialogClosed follows for both results of exec, to set FormMode back and load
    // a new operator into the list.
    TLoginChangeFrm dialog(m_session, m_dm, m_messages, m_legacyPrefix, this);
    dialog.exec();
    guarded([this] { m_logic.OperatorDialogClosed(); });
}

void Tuserqxfrm::assignPassCode()
{
    guarded([this] {
        if (!m_logic.MayAssignPassCode())
            return;
        Dataset &row = m_logic.operators;
        // The dialog gets the values of the row that MayAssignPassCode has just checked. The list
        // is read again only when the dialog was accepted.
        TBmsrfrm dialog(m_dm, m_messages, row.asInt(QStringLiteral("编号")),
                        row.asString(NameField), row.asString(QStringLiteral("代码")), this);
        if (dialog.exec() == QDialog::Accepted)
            row.refresh();
    });
}

// Must be called after each change of the edit state, since nothing calls it by signal. All edit
// triggers are switched on during an edit, and the flags of OperatorListModel still limit typing
// to two cells of one row.
void Tuserqxfrm::refreshButtons()
{
    SetEditButtons2(m_session.FormMode, b2, b3, b5, b4);
    g1->setEditTriggers(m_logic.isModifying() ? QAbstractItemView::AllEditTriggers
                                              : QAbstractItemView::NoEditTriggers);
    // Choosing a branch, clearing the machine numbers and assigning pass codes wait until the edit
    // is over.
    for (QWidget *control :
         {static_cast<QWidget *>(e1), static_cast<QWidget *>(C1),
          static_cast<QWidget *>(RzToolButton3), static_cast<QWidget *>(RzToolButton4)})
        control->setEnabled(!m_logic.isModifying());
    // Has to come after the loop, which enables e1 again at the end of an edit, also for an
    // operator who may not change the branch.
    if (m_session.AllBranchesFlag == 0)
        e1->setEnabled(false);
}

// Takes the name from the logic and not from the row, so the label keeps the stored name while a
// new one is being typed.
void Tuserqxfrm::showSelectedOperator()
{
    m_operatorLabel->setText(m_logic.selectedOperatorName());
}
