/*
 * Runs three pages over three datasets: pages 0 and 1 share the table 工资项目表, and page 2 edits
 * 工序价格. The page number picks the dataset, the widgets and the query. A row goes from append or
 * edit through Confirm to CatalogueRules, which checks, asks and saves, and showState then sets
 * the buttons from the state of the datasets. On the operations page m_batch opens the grid itself
 * for editing, and a changed row is saved when the cursor leaves it. showState touches the tabs
 * and all three pages, so the constructor calls it last.
 */
#include "payroll/items/wage_items_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"
#include "core/data/dialect.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The index of the operations page in m_lists and pages; the indexes 0 and 1 double as the 奖罚
// value in reload.
constexpr int Operations = 2;
const QString Busy = QStringLiteral("数据输入状态下不可查询，请先退出新增或修改状态!");

} // namespace

TGzflfrm::TGzflfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                   QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_report(report)
    , m_rules(session, *dm.Connection1(), messages)
{
    setObjectName(QStringLiteral("Gzflfrm"));
    setWindowTitle(QStringLiteral("工资项目分类"));
    ApplyWindowConventions(this);
    for (Dataset *lookup : {&dm.Q_Gzkflb, &dm.Q_Gzjjlb, &dm.Q_Department})
        dm.EnsureOpen(*lookup);
    m_lists[0].setConnection(dm.Connection1());
    m_lists[1].setConnection(dm.Connection1());
    m_lists[Operations].setConnection(dm.Connection1());
    m_lists[0].setUpdateTable(QStringLiteral("工资项目表"), {QStringLiteral("编号")});
    m_lists[1].setUpdateTable(QStringLiteral("工资项目表"), {QStringLiteral("编号")});
    m_lists[Operations].setUpdateTable(QStringLiteral("工序价格"), {QStringLiteral("编号")});
    m_lists[0].addLookupField(QStringLiteral("类别名称"), QStringLiteral("类别"), &dm.Q_Gzkflb,
                              QStringLiteral("编号"), QStringLiteral("类别"));
    m_lists[1].addLookupField(QStringLiteral("类别名称"), QStringLiteral("类别"), &dm.Q_Gzjjlb,
                              QStringLiteral("编号"), QStringLiteral("类别"));
    // 工种代码 holds the 编号 of a department here: it is matched against Q_Department, and Search joins
    // it to 部门资料.
    m_lists[Operations].addLookupField(QStringLiteral("所属部门"), QStringLiteral("工种代码"),
                                       &dm.Q_Department, QStringLiteral("编号"),
                                       QStringLiteral("部门名称"));
    for (int page = 0; page < 3; ++page)
        reload(page);
    tabs = new QTabWidget;
    tabs->addTab(buildPage(0), QStringLiteral("应扣罚工资项目"));
    tabs->addTab(buildPage(1), QStringLiteral("应发放奖金项目"));
    tabs->addTab(buildPage(Operations), QStringLiteral("计件工序录入"));
    tabs->setCurrentIndex(Operations);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(760, 560);
    showState();
}

// The page number is also the value of 奖罚: page 0 reads the rows with 奖罚=0, page 1 those with
// 奖罚=1. An error is shown and not passed on, so one list that cannot be read does not stop the
// constructor from building the pages.
void TGzflfrm::reload(int page)
{
    try {
        if (page == Operations)
            m_dm.RunSql(m_lists[page],
                        QStringLiteral("select * from 工序价格 order by 工种代码,工序名称,编号"));
        else
            m_dm.RunSql(
                m_lists[page],
                QStringLiteral("select * from 工资项目表 where 奖罚=:kind order by 类别,编号"),
                {{"kind", page}});
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Builds one page and wires its buttons with the page number captured by value, so the shared
// handlers know which dataset to use. The copy, batch, search and print controls exist once and
// are created only in the Operations branch. showState uses b9, so that page has to be built
// before it runs.
QWidget *TGzflfrm::buildPage(int page)
{
    Page &w = pages[page];
    Dataset &rows = m_lists[page];
    w.exit = NamedToolButton("exit", QStringLiteral("退出"));
    w.confirm = NamedToolButton("confirm", QStringLiteral("新增"));
    w.modify = NamedToolButton("modify", QStringLiteral("修改"));
    w.remove = NamedToolButton("remove", QStringLiteral("删除"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(w.exit);
    auto *binder = new ControlBinder(&rows, this);
    auto *form = new QFormLayout;
    QStringList columns;
    if (page == Operations) {
        copy = NamedToolButton("copy", QStringLiteral("复制"));
        b9 = NamedToolButton("b9", QStringLiteral("批量修改"));
        printOperations = NamedToolButton("RzToolButton2", QStringLiteral("打印工序明细"));
        bar->addWidget(copy);
        bar->addWidget(b9);
        auto *name = new QLineEdit;
        // Confirm finds the box to focus by its object name, so this has to match the name the
        // rules return.
        name->setObjectName(QStringLiteral("e5"));
        auto *department = new QComboBox;
        department->setObjectName(QStringLiteral("e6"));
        auto *price = new QLineEdit;
        price->setObjectName(QStringLiteral("e7"));
        auto *mnemonic = new QLineEdit;
        auto *disabled = new QCheckBox(QStringLiteral("停用"));
        binder->bind(name, QStringLiteral("工序名称"));
        binder->bind(department, QStringLiteral("工种代码"), &m_dm.Q_Department,
                     QStringLiteral("编号"), QStringLiteral("部门名称"));
        binder->bind(price, QStringLiteral("计件价格"));
        binder->bind(mnemonic, QStringLiteral("助记码"));
        binder->bind(disabled, QStringLiteral("停用"));
        form->addRow(QStringLiteral("工序名称:"), name);
        form->addRow(QStringLiteral("所属部门:"), department);
        form->addRow(QStringLiteral("单件工价:"), price);
        form->addRow(QStringLiteral("助记码:"), mnemonic);
        form->addRow(disabled);
        f2 = new QLineEdit;
        f2->setPlaceholderText(QStringLiteral(" 工序或部门查询"));
        b12 = NamedToolButton("b12", QStringLiteral("查询"));
        connect(copy, &QToolButton::clicked, this,
                [this] { RunGuarded(m_messages, [this] { Copy(); }); });
        connect(b9, &QToolButton::clicked, this,
                [this] { RunGuarded(m_messages, [this] { ToggleBatch(); }); });
        connect(b12, &QToolButton::clicked, this, &TGzflfrm::Search);
        connect(printOperations, &QToolButton::clicked, this, &TGzflfrm::PrintOperations);
        connect(f2, &QLineEdit::returnPressed, this, &TGzflfrm::Search);
        columns = {QStringLiteral("停用"), QStringLiteral("助记码"), QStringLiteral("工序名称"),
                   QStringLiteral("所属部门"), QStringLiteral("计件价格")};
    } else {
        const QString word = page == 0 ? QStringLiteral("扣罚") : QStringLiteral("奖励");
        // Confirm searches the whole window by name, so the two item pages need different names:
        // e1 to e3 for penalties, r1 to r3 for bonuses.
        const QString prefix = page == 0 ? QStringLiteral("e") : QStringLiteral("r");
        auto *category = new QComboBox;
        category->setObjectName(prefix + u'1');
        auto *name = new QLineEdit;
        name->setObjectName(prefix + u'2');
        auto *amount = new QLineEdit;
        amount->setObjectName(prefix + u'3');
        auto *note = new QLineEdit;
        auto *disabled = new QCheckBox(QStringLiteral("停用"));
        binder->bind(category, QStringLiteral("类别"), page == 0 ? &m_dm.Q_Gzkflb : &m_dm.Q_Gzjjlb,
                     QStringLiteral("编号"), QStringLiteral("类别"));
        binder->bind(name, QStringLiteral("项目"));
        binder->bind(amount, QStringLiteral("金额"));
        binder->bind(note, QStringLiteral("备注"));
        binder->bind(disabled, QStringLiteral("停用"));
        form->addRow(word + QStringLiteral("类别:"), category);
        form->addRow(word + QStringLiteral("项目:"), name);
        form->addRow(QStringLiteral("金额"), amount);
        form->addRow(QStringLiteral("备注"), note);
        form->addRow(disabled);
        columns = {QStringLiteral("类别名称"), QStringLiteral("项目"), QStringLiteral("备注"),
                   QStringLiteral("金额")};
    }
    for (QToolButton *button : {w.confirm, w.modify, w.remove})
        bar->addWidget(button);
    if (page == Operations) {
        bar->addWidget(printOperations);
        bar->addWidget(f2, 1);
        bar->addWidget(b12);
    } else {
        bar->addStretch();
    }
    auto *model = new DatasetModel(&rows, this);
    model->setColumnFields(columns);
    // The operations model accepts edits, but its grid starts read-only and showState opens it in
    // batch only.
    model->setReadOnly(page != Operations);
    w.grid = new DataGrid;
    w.grid->setModel(model);
    w.grid->setReadOnly(true);
    // The form sits in one widget so that showState can enable or disable all its boxes with one
    // call.
    w.entry = new QWidget;
    w.entry->setLayout(form);
    auto *column = new QVBoxLayout;
    column->addLayout(bar);
    column->addWidget(w.entry);
    column->addWidget(w.grid, 1);
    auto *widget = new QWidget;
    widget->setLayout(column);
    connect(w.exit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(w.confirm, &QToolButton::clicked, this, [this, page] { Confirm(page); });
    connect(w.modify, &QToolButton::clicked, this, [this, page] { Modify(page); });
    connect(w.remove, &QToolButton::clicked, this, [this, page] { Delete(page); });
    if (page == Operations) {
        // In batch, a row left after an edit is saved through the confirm checks; a refused
        // row keeps the cursor.
        w.grid->setMayLeaveRow([this] {
            Dataset &rows = m_lists[Operations];
            if (!m_batch || !rows.isEditing())
                return true;
            // Starts false, so a save that is refused or throws counts as not saved and the cursor
            // stays on the row.
            bool saved = false;
            RunGuarded(m_messages, [this, &rows, &saved] {
                QString focus;
                saved = m_rules.SaveOperation(rows, focus, false);
            });
            return saved;
        });
    }
    return widget;
}

void TGzflfrm::reopenOperations()
{
    if (m_dm.Q_gzgz.isOpen())
        m_dm.Q_gzgz.refresh();
}

// True while a page has a row in ordinary entry. An operations row being edited in batch does not
// count, so it does not keep the window from being hidden.
bool TGzflfrm::inEntry() const
{
    for (const Dataset &rows : m_lists)
        if (rows.isEditing() && !(m_batch && &rows == &m_lists[Operations]))
            return true;
    return false;
}

// Derives the captions and enabled controls from the datasets and m_batch, so it has to run after
// each step that may change either. A batch edit counts as not editing: otherwise a refresh during
// the edit would disable the very grid being typed in.
void TGzflfrm::showState()
{
    for (int page = 0; page < 3; ++page) {
        const bool editing = m_lists[page].isEditing() && !(m_batch && page == Operations);
        Page &w = pages[page];
        w.confirm->setText(editing ? QStringLiteral("确定") : QStringLiteral("新增"));
        w.modify->setText(editing ? QStringLiteral("取消") : QStringLiteral("修改"));
        const QString colour = editing ? QStringLiteral("color: red") : QString();
        w.confirm->setStyleSheet(colour);
        w.modify->setStyleSheet(colour);
        w.remove->setEnabled(!editing);
        w.entry->setEnabled(editing);
        w.grid->setEnabled(!editing);
    }
    // Only one item page can be in entry at a time.
    tabs->setTabEnabled(0, !m_lists[1].isEditing());
    tabs->setTabEnabled(1, !m_lists[0].isEditing());
    b9->setText(m_batch ? QStringLiteral("取消批量") : QStringLiteral("批量修改"));
    pages[Operations].grid->setReadOnly(!m_batch);
}

// Serves the first button in both its roles: with no row in entry it appends one, otherwise it
// saves the row through the rules. The list is not reloaded after a save; only the data module's
// operation list is refreshed.
void TGzflfrm::Confirm(int page)
{
    Dataset &rows = m_lists[page];
    try {
        if (!rows.isEditing()) {
            rows.append();
            if (page == Operations) {
                // A new operation starts with price 0 and not disabled, so both columns have a
                // value even if the operator leaves them alone.
                rows.setValue(QStringLiteral("计件价格"), 0);
                rows.setValue(QStringLiteral("停用"), 0);
            }
        } else {
            QString focus;
            const bool saved = page == Operations ? m_rules.SaveOperation(rows, focus)
                                                  : m_rules.SaveItem(page == 0, rows, focus);
            // The focus name can be empty, as after a No to the question; the focus is then left
            // where it is.
            if (!saved && !focus.isEmpty())
                if (auto *box = findChild<QWidget *>(focus))
                    box->setFocus();
            if (saved)
                reopenOperations();
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showState();
}

// Starts an entry or cancels the one in progress. Item 3 is refused on the penalty page only,
// before edit() is called, so the row never enters the editing state.
void TGzflfrm::Modify(int page)
{
    Dataset &rows = m_lists[page];
    RunGuarded(m_messages, [this, page, &rows] {
        if (rows.isEditing()) {
            rows.cancel();
        } else if (!rows.isEmpty()) {
            if (page == 0 && rows.asInt(QStringLiteral("编号")) == 3)
                return MsgSystemData(m_messages);
            rows.edit();
        }
    });
    showState();
}

// The rules delete by key and are not given the dataset, so the list is read again afterwards.
// That read is the full query, so on the operations page it replaces a search result with the
// whole list. An empty list or a row in entry is passed over without a message.
void TGzflfrm::Delete(int page)
{
    Dataset &rows = m_lists[page];
    if (rows.isEmpty() || rows.isEditing())
        return;
    RunGuarded(m_messages, [this, page, &rows] {
        const int key = rows.asInt(QStringLiteral("编号"));
        const bool deleted =
            page == Operations ? m_rules.DeleteOperation(key) : m_rules.DeleteItem(page == 0, key);
        if (deleted) {
            reload(page);
            reopenOperations();
        }
    });
    showState();
}

void TGzflfrm::Copy()
{
    Dataset &rows = m_lists[Operations];
    if (!rows.isOpen() || rows.isEmpty())
        return;
    if (rows.isEditing()) {
        m_messages.ShowInfo(Busy);
        return;
    }
    // Read before Confirm, because the append makes the new row the current one.
    const QVariant name = rows.value(QStringLiteral("工序名称"));
    const QVariant price = rows.value(QStringLiteral("计件价格"));
    const QVariant department = rows.value(QStringLiteral("工种代码"));
    // No row is in entry at this point, so Confirm takes its append branch, and the values set
    // after it replace the default price. A source row with price 2.5 and 停用 1 gives a copy with
    // price 2.5 and 停用 0; 助记码 is not carried over.
    Confirm(Operations);
    rows.setValue(QStringLiteral("工序名称"), name);
    rows.setValue(QStringLiteral("计件价格"), price);
    rows.setValue(QStringLiteral("工种代码"), department);
}

void TGzflfrm::ToggleBatch()
{
    Dataset &rows = m_lists[Operations];
    // Leaving batch first saves the row still being edited, without the question. A refusal
    // returns before the flag changes, so batch stays on and the row can be corrected in the grid.
    if (m_batch && rows.isEditing()) {
        QString focus;
        if (!m_rules.SaveOperation(rows, focus, false))
            return;
    }
    m_batch = !m_batch;
    showState();
}

void TGzflfrm::Search()
{
    if (m_lists[Operations].isEditing()) {
        m_messages.ShowInfo(Busy);
        return;
    }
    try {
        // The join lets the text match a department name as well. Being an inner join, it leaves
        // out operations whose 工种代码 matches no department, which reload does list. The
        // two-argument arg fills both places of %1 and %2 in one pass, while the search pattern is
        // bound as :text.
        m_dm.RunSql(
            m_lists[Operations],
            QStringLiteral("select a.* from 工序价格 a join 部门资料 b on a.工种代码=b.编号 "
                           "where (a.工序名称 %1 :text%2 or b.部门名称 %1 :text%2) "
                           "order by a.工种代码,a.工序名称,a.编号")
                .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(f2->text()),
                     Dialect::likeEscape()),
            {{"text", Dialect::likeContains(f2->text())}});
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Both paths ignore the event, so Qt does not close the window, and its lists and batch mode are
// still there when it is shown again.
void TGzflfrm::closeEvent(QCloseEvent *event)
{
    if (inEntry()) {
        m_messages.ShowInfo(QStringLiteral("业务正在进行,请先保存或取消-工资项目管理!"));
        event->ignore();
        return;
    }
    // Closing hides the window; the command shows it again.
    event->ignore();
    hide();
}

void TGzflfrm::PrintOperations()
{
    if (IsEmptyData(m_messages, m_lists[Operations]))
        return;
    PrintJob job;
    job.templateName = QStringLiteral("员工计件工序明细表");
    // The report is given the dataset behind the grid, so after a search it gets the operations
    // found and not the whole table.
    job.data = {{QStringLiteral("计件工序明细"), DatasetSource(&m_lists[Operations])}};
    job.mode = PrintMode::Preview;
    job.commonVariables = false;
    try {
        PrintDocument(
            m_report, m_session, [](int) { return true; }, job);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}
