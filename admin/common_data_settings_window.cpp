/*
 * Builds a dialog of two tab pages, shows the one that the session's FormMode selects, and carries
 * values between the widgets and CommonDataSettings, which holds the rules and the database work.
 * The constructor builds both pages once; showEvent then picks the page and loads it again on each
 * show. On the settings page loadSettings fills the boxes and b4Click reads them back. On the
 * items page addItem or editItem puts an item into m_editedItem, confirmItem saves it, and
 * showItems rebuilds the tree. Exceptions thrown while loading, saving or deleting are caught here
 * and shown through Messages.
 */
#include "admin/common_data_settings_window.h"

#include "admin/admin_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its concrete type, so that a widget can be created, named and
// assigned to its member in one expression.
template <class Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A spin box clamps what it is given to its range, so a stored term of 12000 days would show as
// 9999.
QSpinBox *daysBox(const char *name)
{
    auto *box = named(new QSpinBox, name);
    box->setRange(0, 9999);
    return box;
}

// Fills a look-up box with its choices (a blank one for "none") and selects `current`.
void fillChoices(QComboBox *box, const QList<Choice> &choices, int current)
{
    // The settings are loaded again on each show, so without this the rows would be added a second
    // time.
    box->clear();
    box->addItem(QString(), 0);
    for (const Choice &choice : choices)
        box->addItem(choice.name, choice.key);
    // findData gives -1 for a key that is not in the list, and max turns that into 0, the blank
    // row. A current key of 0 finds the blank row itself, since that row carries the key 0.
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

// Reads the key that fillChoices stored with the selected row. The blank row gives 0, and so does
// a box with nothing selected, because an invalid QVariant converts to 0.
int chosenKey(const QComboBox *box)
{
    return box->currentData().toInt();
}

} // namespace

// Both pages are built whatever the FormMode is, because showEvent calls endItemEdit, which
// touches the widgets of the items page even when the settings page is shown.
TGdatafrm::TGdatafrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("公共数据设置"));
    m_pages = new QTabWidget;
    m_pages->addTab(settingsPage(), QStringLiteral("基本数据设置"));
    m_pages->addTab(itemsPage(), QStringLiteral("其它收入和支出"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

QWidget *TGdatafrm::settingsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    h2 = named(new QSpinBox, "h2");
    // The machine number starts at 1, so a stored 0 would be displayed as 1.
    h2->setRange(1, 99);
    h1 = named(new QLineEdit, "h1");
    // The network type is only displayed; b4Click does not read it back.
    h1->setReadOnly(true);
    h7 = named(new QComboBox, "h7");
    h3 = named(new QComboBox, "h3");
    h6 = named(new QComboBox, "h6");
    h4 = named(new QComboBox, "h4");
    h5 = named(new QComboBox, "h5");
    RzDBLookupComboBox1 = named(new QComboBox, "RzDBLookupComboBox1");
    h9 = daysBox("h9");
    h10 = daysBox("h10");
    h8 = daysBox("h8");
    c1 = named(new QCheckBox(QStringLiteral("是否允许负数库存出仓")), "c1");
    c2 = named(new QCheckBox(QStringLiteral("局域网打印共享主机报表")), "c2");
    c3 = named(new QCheckBox(QStringLiteral("录入商品自动助记码-推荐")), "c3");
    a1 = named(new QComboBox, "a1");
    a2 = named(new QComboBox, "a2");
    RzDBLookupComboBox2 = named(new QComboBox, "RzDBLookupComboBox2");
    RzDBCheckBox1 = named(new QCheckBox(QStringLiteral("收款完毕后是否自动打印")), "RzDBCheckBox1");
    RzDBCheckBox2 = named(new QCheckBox(QStringLiteral("默认销售是条形码输入")), "RzDBCheckBox2");
    RzDBCheckBox3 =
        named(new QCheckBox(QStringLiteral("小票2次打印、不选只打印1次")), "RzDBCheckBox3");

    int row = 0;
    // Puts a caption, its field and, if a name is given, a clear button on the next grid row. The
    // button selects row 0, the blank choice of fillChoices, so b4Click then reads key 0; nothing
    // is stored until that click. A clear name may be passed only with a combo box, since the cast
    // gives null for other widgets.
    const auto addRow = [&](const char *caption, QWidget *field, const char *clearName = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        grid->addWidget(field, row, 1);
        if (clearName) {
            auto *clear = named(new QToolButton, clearName);
            clear->setText(QStringLiteral("取消默认设置并清空"));
            auto *box = qobject_cast<QComboBox *>(field);
            connect(clear, &QToolButton::clicked, box, [box] { box->setCurrentIndex(0); });
            grid->addWidget(clear, row, 2);
        }
        ++row;
    };
    addRow("本程序应用机号设置", h2);
    addRow("本程序默认网络设置", h1);
    addRow("本机构应用账户设置", h7, "SpeedButton4");
    addRow("本机构默认员工设置", h3, "SB1");
    addRow("本机构默认仓库设置", h6, "SpeedButton3");
    addRow("本机构默认客户设置", h4, "SpeedButton1");
    addRow("本机构默认供货商设置", h5, "SpeedButton2");
    addRow("本机构默认部门设置", RzDBLookupComboBox1, "SpeedButton5");
    addRow("客户收款限期(天)", h9);
    addRow("采购付款限期(天)", h10);
    addRow("维修默认限期(天)", h8);
    // addRow has already advanced row, so row - 1 is the line of h8. This must stay directly after
    // that call, or another caption would be hidden along with the repair term.
    m_repairLabel = qobject_cast<QLabel *>(grid->itemAtPosition(row - 1, 0)->widget());
    for (QCheckBox *tick : {c1, c2, c3})
        grid->addWidget(tick, row++, 1);
    addRow("本程序POS默认客户设置", a1);
    addRow("本程序POS默认仓库设置", a2);
    addRow("本程序POS应用账户设置", RzDBLookupComboBox2);
    for (QCheckBox *tick : {RzDBCheckBox1, RzDBCheckBox2, RzDBCheckBox3})
        grid->addWidget(tick, row++, 1);
    b4 = named(new QPushButton(QStringLiteral("确定修改")), "b4");
    auto *close = named(new QPushButton(QStringLiteral("退出")), "b5_1");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b4);
    buttons->addWidget(close);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(b4, &QPushButton::clicked, this, &TGdatafrm::b4Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget *TGdatafrm::itemsPage()
{
    auto *page = new QWidget;
    auto *bar = new QToolBar;
    RzToolButton1 = AddToolButton(bar, "RzToolButton1", "新增同级科目");
    RzToolButton2 = AddToolButton(bar, "RzToolButton2", "新增下级科目");
    RzToolButton3 = AddToolButton(bar, "RzToolButton3", "修改");
    b5 = AddToolButton(bar, "b5", "删除");
    b6 = AddToolButton(bar, "b6", "转到其它开支");
    RzToolButton4 = AddToolButton(bar, "RzToolButton4", "退出");
    m_tree = named(new QTreeWidget, "tree");
    m_tree->setHeaderLabels({QStringLiteral("科目编号"), QStringLiteral("科目名称"),
                             QStringLiteral("说明"), QStringLiteral("余额方向")});
    e20 = named(new QLineEdit, "e20");
    // The limit counts QString characters, not bytes of the stored text.
    e20->setMaxLength(40);
    e21 = named(new QLineEdit, "e21");
    e21->setMaxLength(50);
    XPButton1 = named(new QPushButton(QStringLiteral("确定输入")), "XPButton1");
    XPButton2 = named(new QPushButton(QStringLiteral("取消输入")), "XPButton2");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("科目名称"), e20);
    form->addRow(QStringLiteral("说明"), e21);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(XPButton1);
    buttons->addWidget(XPButton2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(m_tree);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The flag tells addItem where the new item goes: false beside the selected one, true beneath
    // it.
    connect(RzToolButton1, &QToolButton::clicked, this, [this] { addItem(false); });
    connect(RzToolButton2, &QToolButton::clicked, this, [this] { addItem(true); });
    connect(RzToolButton3, &QToolButton::clicked, this, &TGdatafrm::editItem);
    connect(b5, &QToolButton::clicked, this, &TGdatafrm::deleteItem);
    // m_income is read at the click, not when the connection is made, so each click switches to
    // the other list.
    connect(b6, &QToolButton::clicked, this, [this] { showItems(!m_income); });
    connect(RzToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(XPButton1, &QPushButton::clicked, this, &TGdatafrm::confirmItem);
    connect(XPButton2, &QPushButton::clicked, this, &TGdatafrm::endItemEdit);
    return page;
}

// FormMode must be set before the dialog is shown. Mode 1 opens the settings; any other value
// opens the items page, with expenses for 3 and income otherwise. Loading here replaces what was
// typed but not confirmed at an earlier opening.
void TGdatafrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool settings = m_session.FormMode == 1;
    m_pages->setTabVisible(0, settings);
    m_pages->setTabVisible(1, !settings);
    m_pages->setCurrentIndex(settings ? 0 : 1);
    // The dialog may have been closed in the middle of an item edit, which leaves the tree and the
    // tool bar disabled; this enables them again.
    endItemEdit();
    if (settings)
        loadSettings();
    else
        showItems(m_session.FormMode != 3);
}

// Both records are read before the first widget changes, so a failure there leaves the page as it
// was. A failure in a later Choices call leaves the boxes above it filled and those below it
// unchanged.
void TGdatafrm::loadSettings()
{
    try {
        const LocalSettings machine = m_logic.LoadMachine();
        const BranchDefaults branch = m_logic.LoadBranch();
        using Lookup = CommonDataSettings::Lookup;
        h2->setValue(machine.comid);
        h2->setEnabled(m_logic.machineNoEditable());
        h1->setText(machine.type);
        // The current key is passed twice: to Choices so that its row is among those offered, and
        // to fillChoices so that it is selected.
        fillChoices(h7, m_logic.Choices(Lookup::Bank, branch.bankid), branch.bankid);
        fillChoices(h3, m_logic.Choices(Lookup::Employee, branch.empid), branch.empid);
        fillChoices(h6, m_logic.Choices(Lookup::Warehouse, branch.wareid), branch.wareid);
        fillChoices(h4, m_logic.Choices(Lookup::Customer, branch.cusid), branch.cusid);
        fillChoices(h5, m_logic.Choices(Lookup::Supplier, branch.provid), branch.provid);
        fillChoices(RzDBLookupComboBox1, m_logic.Choices(Lookup::Department, branch.deparid),
                    branch.deparid);
        h9->setValue(branch.skqx);
        h10->setValue(branch.fkqx);
        h8->setValue(branch.wxqx);
        // A hidden box keeps its value, so b4Click still hands back the loaded repair term when
        // the edition does not show it.
        h8->setVisible(m_logic.repairTermShown());
        m_repairLabel->setVisible(m_logic.repairTermShown());
        c1->setChecked(branch.fssellint);
        c2->setChecked(branch.gxbaostr);
        c3->setChecked(branch.spzjmint);
        // These three boxes offer the same kinds of rows as h4, h6 and h7 but take their keys from
        // this computer's record, not from the branch.
        fillChoices(a1, m_logic.Choices(Lookup::Customer, machine.cusid), machine.cusid);
        fillChoices(a2, m_logic.Choices(Lookup::Warehouse, machine.wareid), machine.wareid);
        fillChoices(RzDBLookupComboBox2, m_logic.Choices(Lookup::Bank, machine.bankid),
                    machine.bankid);
        // Any non-zero value shows as a tick; b4Click hands back only whether the box is ticked.
        RzDBCheckBox1->setChecked(machine.posdyid != 0);
        RzDBCheckBox2->setChecked(machine.postmid != 0);
        RzDBCheckBox3->setChecked(machine.posdycs != 0);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Collects the widgets into the two records and leaves all checking to Save. A look-up box left
// blank arrives there as key 0.
void TGdatafrm::b4Click()
{
    LocalSettings machine;
    machine.comid = h2->value();
    machine.cusid = chosenKey(a1);
    machine.wareid = chosenKey(a2);
    machine.bankid = chosenKey(RzDBLookupComboBox2);
    machine.posdyid = RzDBCheckBox1->isChecked();
    machine.postmid = RzDBCheckBox2->isChecked();
    machine.posdycs = RzDBCheckBox3->isChecked();
    BranchDefaults branch;
    branch.bankid = chosenKey(h7);
    branch.empid = chosenKey(h3);
    branch.wareid = chosenKey(h6);
    branch.cusid = chosenKey(h4);
    branch.provid = chosenKey(h5);
    branch.deparid = chosenKey(RzDBLookupComboBox1);
    branch.skqx = h9->value();
    branch.fkqx = h10->value();
    branch.wxqx = h8->value();
    branch.fssellint = c1->isChecked();
    branch.gxbaostr = c2->isChecked();
    branch.spzjmint = c3->isChecked();
    // Starts at None so that a refusal which names no box moves no cursor.
    CommonDataSettings::Box focus = CommonDataSettings::Box::None;
    try {
        if (!m_logic.Save(machine, branch, focus) && focus == CommonDataSettings::Box::TillCustomer)
            a1->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Rebuilds the whole tree from the database, so the earlier selection is lost and the first
// top-level item becomes current. m_income is set first because later saves and reloads use it.
void TGdatafrm::showItems(bool income)
{
    m_income = income;
    b6->setText(income ? QStringLiteral("转到其它开支") : QStringLiteral("转到其它收入"));
    m_tree->clear();
    // Maps a code to its node while the tree is built. An item goes beneath its parent only if the
    // parent came earlier in the list: one with parent 502 is placed under 502 if that code is
    // already here, and at the top level otherwise.
    QHash<qint64, QTreeWidgetItem *> placed;
    try {
        for (const SubjectItem &item : m_logic.Items(income)) {
            QTreeWidgetItem *parent = placed.value(item.parent);
            auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            node->setText(0, QString::number(item.code));
            node->setText(1, item.name);
            node->setText(2, item.note);
            // The balance side is not part of SubjectItem; it follows from the list, credit for
            // income and debit for expenses.
            node->setText(3, income ? QStringLiteral("贷") : QStringLiteral("借"));
            // The parent code has no column of its own, so it is kept as hidden data for
            // currentItem, and from there for new siblings.
            node->setData(0, Qt::UserRole, item.parent);
            placed.insert(item.code, node);
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    m_tree->expandAll();
    // In an empty tree topLevelItem gives null and nothing becomes current, which currentItem
    // reports as code 0.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->resizeColumnToContents(0);
}

// Puts the item together again from the texts and hidden data that showItems stored. With no
// current node it returns a default item, whose code 0 the callers take as nothing selected.
SubjectItem TGdatafrm::currentItem() const
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return {};
    return {node->text(0).toLongLong(), node->data(0, Qt::UserRole).toLongLong(), node->text(1),
            node->text(2)};
}

// Only obtains a code and opens the boxes; the item is stored when confirmItem runs. An exception
// leaves code at 0 and so ends the same way as a refusal.
void TGdatafrm::addItem(bool child)
{
    const SubjectItem current = currentItem();
    if (current.code == 0)
        return;
    qint64 code = 0;
    try {
        code = child ? m_logic.NewChild(current) : m_logic.NewSibling(current);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    if (code == 0)
        return;
    m_itemIsNew = true;
    // A child hangs under the selected item, a sibling shares its parent. With code 10 under
    // parent 5 selected, a child gets parent 10 and a sibling parent 5.
    m_editedItem = {code, child ? current.code : current.parent, {}, {}};
    e20->clear();
    e21->clear();
    // The boxes must be enabled before setFocus, because a disabled widget does not take the
    // focus.
    setItemEditing(true);
    e20->setFocus();
}

void TGdatafrm::editItem()
{
    const SubjectItem current = currentItem();
    if (current.code == 0)
        return;
    m_itemIsNew = false;
    // Keeps the code and parent of the item, which confirmItem passes on unchanged with the new
    // name and note.
    m_editedItem = current;
    e20->setText(current.name);
    e21->setText(current.note);
    setItemEditing(true);
    e20->setFocus();
}

// On a refusal or an exception the method returns early, so the boxes stay open with the typed
// text and the user can correct it. Only a successful save ends the edit and reloads the list.
void TGdatafrm::confirmItem()
{
    SubjectItem item = m_editedItem;
    item.name = e20->text();
    item.note = e21->text();
    CommonDataSettings::Box focus = CommonDataSettings::Box::None;
    try {
        if (!m_logic.SaveItem(item, m_itemIsNew, m_income, focus)) {
            if (focus == CommonDataSettings::Box::ItemName)
                e20->setFocus();
            return;
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    endItemEdit();
    showItems(m_income);
}

// Also serves as the cancel action. m_editedItem keeps its old value, which does no harm because
// addItem and editItem set it again before the confirm button is enabled.
void TGdatafrm::endItemEdit()
{
    e20->clear();
    e21->clear();
    setItemEditing(false);
}

// Locking the tree and tool bar keeps the selection and m_income from being changed by the user
// between the start of an edit and confirmItem.
void TGdatafrm::setItemEditing(bool editing)
{
    // The boxes while an item is edited, the tree and the tool bar otherwise.
    for (QWidget *box : {static_cast<QWidget *>(e20), static_cast<QWidget *>(e21),
                         static_cast<QWidget *>(XPButton1), static_cast<QWidget *>(XPButton2)})
        box->setEnabled(editing);
    m_tree->setEnabled(!editing);
    for (QToolButton *tool : {RzToolButton1, RzToolButton2, RzToolButton3, b5, b6, RzToolButton4})
        tool->setEnabled(!editing);
}

void TGdatafrm::deleteItem()
{
    const SubjectItem current = currentItem();
    if (current.code == 0)
        return;
    try {
        // A false result means that nothing was deleted, so the tree and its selection are left
        // alone.
        if (m_logic.DeleteItem(current))
            showItems(m_income);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}
