/*
 * Two modal lookup windows whose widgets pass the operator's input on and show the answer; the
 * rules sit in the Finder, which the dialog holds by reference, and in the BranchPicker that each
 * picker window makes for itself. A finder use runs through begin, the modal loop and take, which
 * turns the Finder's answer into accept, reject or staying open. The picker window passes chosen
 * indexes on and closes only when Confirm agrees. The outcome of both is read after the modal loop
 * ends.
 */
#include "common/frame/lookup_dialogs.h"

#include "common/frame/branch_picker.h"
#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// The finder must outlive the dialog: the reference is kept and the model is built on the address
// of its results. The grid gets that model only in showResults, so begin has to run before the
// window shows rows.
FinderDialog::FinderDialog(Finder &finder, QWidget *parent)
    : QDialog(parent)
    , m_finder(finder)
{
    setWindowTitle(QStringLiteral("查询"));
    E_found = new QLineEdit;
    E_found->setObjectName(QStringLiteral("E_found"));
    E_found->setPlaceholderText(QStringLiteral("输入查询内容，按 Enter 键执行查询"));
    di2 = NamedToolButton("di2", QStringLiteral("查询"));
    C_all = new QCheckBox(QStringLiteral("过滤停用"));
    C_all->setObjectName(QStringLiteral("C_all"));
    b1 = NamedToolButton("b1", QStringLiteral("新增"));
    BtnOK = NamedToolButton("BtnOK", QStringLiteral("选择"));
    BtnPost = NamedToolButton("BtnPost", QStringLiteral("退出"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询内容")));
    for (QWidget *widget :
         std::initializer_list<QWidget *>{E_found, di2, C_all, b1, BtnOK, BtnPost})
        bar->addWidget(widget);

    G_found = new DataGrid;
    G_found->setObjectName(QStringLiteral("G_found"));
    m_model = new DatasetModel(&finder.results(), this);
    m_model->setReadOnly(true);
    G_found->setReadOnly(true);
    auto *status = new QStatusBar;
    status->addWidget(new QLabel(QStringLiteral("当前操作示:")));
    status->addWidget(new QLabel(QStringLiteral("双击可选择(上下键:移动光标行)")));

    // The widgets above are made without a parent; putting their layouts under this one makes the
    // dialog their parent, so they are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(G_found, 1);
    layout->addWidget(status);
    resize(760, 460);

    // textEdited comes from the operator's typing only, so the clear in begin and the setText
    // after Enter do not reach TextChanged.
    connect(E_found, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_finder.TextChanged(text); });
    connect(E_found, &QLineEdit::returnPressed, this, [this] {
        const std::optional<FinderPick> pick = m_finder.Enter(E_found->text());
        // The Finder may hold another search text after Enter, so the box is refilled from it
        // before take decides whether the window closes.
        E_found->setText(m_finder.searchText());
        take(pick);
    });
    connect(di2, &QToolButton::clicked, this, [this] { m_finder.Search(E_found->text()); });
    connect(C_all, &QCheckBox::clicked, this, [this](bool on) { m_finder.setHideDisabled(on); });
    connect(b1, &QToolButton::clicked, this, [this] {
        // The choice is stored before the window closes. reject hides the dialog, but exec returns
        // only after this handler, so the command runs while Show is still on the stack and Show
        // then returns no pick.
        m_add = m_finder.Add();
        reject();
        const QString command = FinderAddCommand(m_add);
        if (!command.isEmpty() && m_runCommand)
            m_runCommand(command);
    });
    connect(BtnOK, &QToolButton::clicked, this, [this] { take(m_finder.Pick()); });
    OnPick(G_found, this, [this] { take(m_finder.Pick()); });
    DownEntersList(E_found, G_found);
    connect(BtnPost, &QToolButton::clicked, this, &QDialog::reject);
}

// The order matters: Finder::Begin sets the caller first, then the columns, the tick box and the
// "新增" button are read from the Finder for that caller.
void FinderDialog::begin(int caller)
{
    // The window is reused, so without this reset a cancelled use would return the pick of the one
    // before.
    m_pick.reset();
    m_add = FinderAdd::Nothing;
    E_found->clear();
    m_finder.Begin(caller);
    showResults();
    C_all->setChecked(m_finder.hideDisabled());
    C_all->setEnabled(m_finder.hideDisabledEnabled());
    b1->setVisible(m_finder.offersAdd());
    E_found->setFocus();
}

// The result of exec is not needed: take stores a pick only as it accepts, so m_pick stays empty
// after a reject.
std::optional<FinderPick> FinderDialog::Show(int caller)
{
    begin(caller);
    exec();
    return m_pick;
}

void FinderDialog::showResults()
{
    // Each kind has columns of its own, in the order of its select list.
    G_found->setModel(m_model);
    const QList<int> widths = m_finder.columnWidths();
    // A width of 0 or less leaves the column as the grid has it: widths 80, 0, 120 set columns 0
    // and 2 and skip column 1.
    for (int column = 0; column < widths.size(); ++column)
        if (widths[column] > 0)
            G_found->setColumnWidth(column, widths[column]);
}

// A pick is kept and closes the window; no pick closes it only when the Finder says so, otherwise
// it stays open for another try.
void FinderDialog::take(std::optional<FinderPick> pick)
{
    if (pick) {
        m_pick = std::move(pick);
        accept();
    } else if (m_finder.closes()) {
        reject();
    }
}

void FinderDialog::keyPressEvent(QKeyEvent *event)
{
    // F1 ticks "过滤停用" and returns to the search box.
    if (event->key() == Qt::Key_F1) {
        // setChecked does not emit clicked, so the handler on C_all stays silent and the Finder
        // has to be told separately.
        C_all->setChecked(true);
        m_finder.setHideDisabled(true);
        E_found->setFocus();
        return;
    }
    // Enter belongs to the search box and the grid, not to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Other keys keep the dialog's own handling, so Escape still rejects.
    QDialog::keyPressEvent(event);
}

BranchPickerDialog::BranchPickerDialog(Session &session, DataModule &dm, Messages &messages,
                                       int mode, QLabel *scopeLabel, QWidget *parent)
    : QDialog(parent)
    , m_picker(std::make_unique<BranchPicker>(session, dm, messages, mode))
    , m_scopeLabel(scopeLabel)
{
    setWindowTitle(QStringLiteral("机构和仓库选择"));
    branches = new QComboBox;
    branches->setObjectName(QStringLiteral("branches"));
    branches->addItems(m_picker->branches());
    // A combo box selects its first entry when filled; -1 undoes that, so no branch appears chosen
    // before ChooseBranch has run.
    branches->setCurrentIndex(-1);
    warehouses = new QComboBox;
    warehouses->setObjectName(QStringLiteral("warehouses"));
    warehouses->setEnabled(m_picker->warehousesEnabled());
    for (QComboBox *list : {branches, warehouses})
        list->setMinimumWidth(180);
    auto *b1 = NamedToolButton("b1", QStringLiteral("确定筛选条件"));
    auto *b2 = NamedToolButton("b2", QStringLiteral("取消筛选"));
    auto *hint = new QLabel(m_picker->hint());
    hint->setObjectName(QStringLiteral("hint"));
    hint->setVisible(!m_picker->hint().isEmpty());

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("机构仓库：")));
    row->addWidget(branches, 1);
    row->addWidget(warehouses, 1);
    layout->addLayout(row);
    layout->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b1);
    buttons->addWidget(b2);
    layout->addLayout(buttons);

    // ChooseBranch goes first because the warehouse list is read from the picker afterwards.
    // activated fires for the operator's choice only, so refilling the second box does not call
    // ChooseWarehouse.
    connect(branches, &QComboBox::activated, this, [this](int branch) {
        m_picker->ChooseBranch(branch);
        warehouses->clear();
        warehouses->addItems(m_picker->warehouses());
        warehouses->setCurrentIndex(-1);
    });
    connect(warehouses, &QComboBox::activated, this,
            [this](int warehouse) { m_picker->ChooseWarehouse(warehouse); });
    connect(b1, &QToolButton::clicked, this, [this] {
        QString caption;
        // A refused confirmation leaves the window open with the focus on the branch box.
        if (!m_picker->Confirm(&caption)) {
            branches->setFocus();
            return;
        }
        if (m_scopeLabel && !caption.isEmpty())
            m_scopeLabel->setText(caption);
        accept();
    });
    connect(b2, &QToolButton::clicked, this, &QDialog::reject);
}

BranchPickerDialog::~BranchPickerDialog() = default;

std::optional<PickedBranch> BranchPickerDialog::picked() const
{
    // The picker may already hold a choice when the operator cancels, so the dialog's result
    // decides whether it counts.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return m_picker->picked();
}

int OpenBranchPicker(Session &session, DataModule &dm, Messages &messages, int mode,
                     QLabel *scopeLabel, QWidget *parent)
{
    BranchPickerDialog dialog(session, dm, messages, mode, scopeLabel, parent);
    dialog.setWindowState(Qt::WindowMaximized);
    return dialog.exec();
}

std::optional<PickedBranch> PickBranch(Session &session, DataModule &dm, Messages &messages,
                                       int mode, QWidget *parent)
{
    // No label is passed, so the confirmed branch reaches the caller only as the returned value.
    BranchPickerDialog dialog(session, dm, messages, mode, nullptr, parent);
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
    return dialog.picked();
}
