/*
 * Shows the chart of accounts as one tree per subject class and edits the current item in a modal
 * dialog. Selecting a tree item moves the cursor of that page's SubjectRules dataset, so the
 * buttons act on the dataset's current row and pass no key. New and modify first start an edit in
 * the rules and open the editor only if that succeeded; the editor writes into the same row, then
 * ends through Save or Cancel. Afterwards the tree is rebuilt from the dataset and the current row
 * is selected again.
 */
#include "masterdata/organisation/subject_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/routines/data_module.h"
#include "masterdata/organisation/register_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TGSubchangefrm::TGSubchangefrm(SubjectRules &rules, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_rules(rules)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("TGSubchangefrm"));
    Dataset &row = rules.list();
    // The binder ties the inputs to the live row of the rules, so no separate copy from widgets to
    // dataset is needed before Save. It is a child of the dialog and goes with it.
    auto *binder = new ControlBinder(&row, this);
    connect(binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });
    e1 = new QLineEdit;
    e2 = new QLineEdit;
    e4 = new QLineEdit;
    e3 = new QComboBox;
    binder->bind(e1, QStringLiteral("科目编号"));
    binder->bind(e2, QStringLiteral("科目名称"));
    binder->bind(e4, QStringLiteral("说明"));
    // The combo box writes 科目编号 of the chosen parent into 所属科目 and shows its 科目名称; its choices
    // come from rules.parents(), which is limited to the same class.
    binder->bind(e3, QStringLiteral("所属科目"), &rules.parents(), QStringLiteral("科目编号"),
                 QStringLiteral("科目名称"));
    c1 = new QRadioButton(QStringLiteral("借"));
    c2 = new QRadioButton(QStringLiteral("贷"));
    b1 = NamedToolButton("b1", QStringLiteral("确定"));
    b2 = NamedToolButton("b2", QStringLiteral("取消"));
    const std::pair<QWidget *, const char *> names[] = {{e1, "e1"}, {e2, "e2"}, {e3, "e3"},
                                                        {e4, "e4"}, {c1, "c1"}, {c2, "c2"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    // The rules must already be in an edit here: editing() answers None otherwise, and the default
    // branch below would then show the modify title.
    const bool modify = rules.editing() == SubjectRules::Editing::Modify;
    switch (rules.editing()) {
    case SubjectRules::Editing::Sibling:
        setWindowTitle(QStringLiteral("新增同级科目"));
        break;
    case SubjectRules::Editing::Child:
        setWindowTitle(QStringLiteral("新增下级科目"));
        break;
    default:
        setWindowTitle(QStringLiteral("修改科目"));
    }
    // A new item's code may be typed, its parent is where it was added; a modified item keeps
    // its code and may move within its class.
    binder->setReadOnly(e1, modify);
    binder->setReadOnly(e3, !modify);
    (row.asString(QStringLiteral("余额方向")) == QStringLiteral("贷") ? c2 : c1)->setChecked(true);
    // Connected after the initial setChecked, so opening the editor does not write to the row.
    // Listening to c1 alone is enough: the two buttons end up under the same parent and exclude
    // each other, so choosing 贷 switches c1 off and stores 贷.
    connect(c1, &QRadioButton::toggled, this, [this](bool on) {
        m_rules.list().setValue(QStringLiteral("余额方向"),
                                on ? QStringLiteral("借") : QStringLiteral("贷"));
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("科目代码"), e1);
    form->addRow(QStringLiteral("科目名称"), e2);
    form->addRow(QStringLiteral("所属科目"), e3);
    form->addRow(QStringLiteral("科目说明"), e4);
    auto *side = new QHBoxLayout;
    side->addWidget(c1);
    side->addWidget(c2);
    side->addStretch();
    form->addRow(QStringLiteral("余额方向"), side);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b1);
    buttons->addWidget(b2);
    // Installing the layout on the dialog gives the widgets made without a parent above their
    // owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(b1, &QToolButton::clicked, this, [this] { confirm(); });
    connect(b2, &QToolButton::clicked, this, &TGSubchangefrm::reject);
}

// Saves through the rules and closes only on success. On a refusal or an exception the dialog
// stays open with the edit still running, so the operator can correct the input and try again.
void TGSubchangefrm::confirm()
{
    try {
        QString focus;
        if (m_rules.Save(focus)) {
            accept();
            return;
        }
        // Save names the refused field in focus. It stays empty when the operator answers No to
        // the question in checkRow, and then the focus does not move.
        if (focus == QStringLiteral("科目编号"))
            e1->setFocus();
        else if (focus == QStringLiteral("科目名称"))
            e2->setFocus();
        else if (focus == QStringLiteral("所属科目"))
            e3->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Qt also routes Escape and the window's close button through reject, so overriding it ends the
// edit in the rules on those ways out as well as on b2.
void TGSubchangefrm::reject()
{
    m_rules.Cancel();
    QDialog::reject();
}

TMSubjectfrm::TMSubjectfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
{
    setWindowTitle(QStringLiteral("会计科目管理"));
    auto *bar = new QToolBar;
    b2 = NamedToolButton("b2", QStringLiteral("新增同级科目"));
    b3 = NamedToolButton("b3", QStringLiteral("新增下级科目"));
    b4 = NamedToolButton("b4", QStringLiteral("修改"));
    b5 = NamedToolButton("b5", QStringLiteral("删除"));
    b0 = NamedToolButton("b0", QStringLiteral("退出"));
    for (QToolButton *button : {b2, b3, b4, b5})
        bar->addWidget(button);
    bar->addSeparator();
    bar->addWidget(b0);

    pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("pages"));
    // Each pass adds one entry to m_rules, m_trees and pages, so a tab index addresses all three.
    // Keep them in step: current(), currentTree() and buildTree() rely on it.
    for (const SubjectClass &subjectClass : SubjectClasses()) {
        m_rules.push_back(std::make_unique<SubjectRules>(session, dm, messages, subjectClass.code));
        auto *tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("科目编号"), QStringLiteral("科目名称"),
                               QStringLiteral("说明"), QStringLiteral("余额方向")});
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The reference captured below stays valid while m_rules grows, because the vector moves
        // the unique_ptr and not the SubjectRules it owns.
        SubjectRules &rules = *m_rules.back();
        // Keeps the dataset on the item the operator selected. During an edit the cursor must stay
        // on the row being edited, so the move is skipped.
        connect(tree, &QTreeWidget::currentItemChanged, this, [&rules](QTreeWidgetItem *item) {
            if (item && !rules.isEditing())
                rules.list().locate(QStringLiteral("科目编号"), item->data(0, Qt::UserRole));
        });
        m_trees << tree;
        pages->addTab(tree, subjectClass.caption);
        // A page that fails to open reports its error and the loop goes on, so the other classes
        // remain usable.
        try {
            rules.Open();
        } catch (const std::exception &error) {
            messages.ShowError(error);
        }
        buildTree(m_trees.size() - 1);
    }
    auto showPage = [this] {
        for (QToolButton *button : {b2, b3, b4, b5})
            button->setEnabled(!current().isReadOnly());
    };
    connect(pages, &QTabWidget::currentChanged, this, showPage);
    // The dialog opens on the last page. That is class 9, whose rules are read-only, so the four
    // editing buttons start disabled until another tab is chosen.
    pages->setCurrentIndex(pages->count() - 1);
    showPage();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(pages, 1);

    connect(b2, &QToolButton::clicked, this, [this] { edit(current().NewSibling()); });
    connect(b3, &QToolButton::clicked, this, [this] { edit(current().NewChild()); });
    connect(b4, &QToolButton::clicked, this, [this] { edit(current().Modify()); });
    connect(b5, &QToolButton::clicked, this, [this] {
        try {
            if (current().Delete())
                buildTree(pages->currentIndex());
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
    });
    connect(b0, &QToolButton::clicked, this, &QDialog::reject);
}

TMSubjectfrm::~TMSubjectfrm() = default;

QSize TMSubjectfrm::sizeHint() const
{
    return {760, 560};
}

SubjectRules &TMSubjectfrm::current()
{
    return *m_rules.at(pages->currentIndex());
}

QTreeWidget *TMSubjectfrm::currentTree()
{
    return m_trees.at(pages->currentIndex());
}

// Refills the tree of one page and selects the item whose key in Qt::UserRole matches the
// dataset's current row, so a saved item is selected after an edit.
void TMSubjectfrm::buildTree(int page)
{
    SubjectRules &rules = *m_rules.at(page);
    QTreeWidget *tree = m_trees.at(page);
    // Blocks currentItemChanged until the method returns; otherwise filling and selecting would
    // call locate and move the dataset's cursor while it is being read.
    const QSignalBlocker quiet(tree);
    FillTreeFromParents(tree, rules.list(), QStringLiteral("科目编号"), QStringLiteral("所属科目"),
                        {QStringLiteral("科目编号"), QStringLiteral("科目名称"),
                         QStringLiteral("说明"), QStringLiteral("余额方向")});
    if (rules.list().isEmpty())
        return;
    const QVariant key = rules.list().value(QStringLiteral("科目编号"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole) == key)
            tree->setCurrentItem(*it);
}

// Takes the result of NewSibling, NewChild or Modify; false means that no edit began and the
// editor must not open. exec() blocks until the editor closes, and the tree is rebuilt after a
// cancel too.
void TMSubjectfrm::edit(bool started)
{
    if (!started)
        return;
    TGSubchangefrm editor(current(), m_messages, this);
    editor.exec();
    buildTree(pages->currentIndex());
    currentTree()->setFocus();
}
