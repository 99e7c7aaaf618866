/*
 * Builds the boxes, pick list and result list of one entry page and connects their signals to the
 * window. buildPage fills a local Page, lets buildListPanel add the list half, and returns it by
 * value, so handlers look the page up in `pages` when they run instead of keeping a reference to
 * the local one. The handlers for a picked row or a changed category call readPage, then set the
 * draft's fields, then call writePage, so that typed figures survive. Handlers that change a draft
 * run inside RunGuarded. limitBoxes works on the stored page and so can only follow buildPage.
 */
#include "payroll/entry/entry_window.h"

#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/ui/department_tree.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/empty_date_box.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "core/data/result_columns.h"
#include "payroll/entry/entry_window_parts.h"
#include "payroll/entry/pick_panel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

QLineEdit *Box(const QString &name, bool readOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    return box;
}

namespace {

QDateEdit *DateBox(const QString &name, const QDate &day)
{
    auto *box = new QDateEdit(day);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date shows empty: a page whose date was cleared asks for one.
    box->setMinimumDate(QDate(1900, 1, 1));
    ShowMissingDateAsEmpty(box);
    return box;
}

// A read-only box with the button beside it that drops its list down.
QWidget *WithButton(QLineEdit *box, QToolButton *&button)
{
    // The button's name follows the box's, `e5` giving `e5Button`, so the box must have its name
    // before it comes here. `button` is a reference to the page's own pointer, which is therefore
    // set once this function returns and can be connected right after.
    button = NamedToolButton((box->objectName() + QStringLiteral("Button")).toLatin1().constData(),
                             QStringLiteral("…"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(button);
    auto *both = new QWidget;
    both->setLayout(row);
    return both;
}

// The list columns of each page, with their titles.
QList<std::pair<const char *, const char *>> ListColumns(EntryPage page)
{
    // Each pair is the field in the page's result and the title shown for it: on the time-work
    // page 数量 is titled 计工数量. buildListPanel takes the column order from here, so moving a pair
    // moves the column.
    switch (page) {
    case EntryPage::TimeWork:
        return {{"录入单号", "录入号"},   {"雇员编号", "雇员编号"}, {"雇员姓名", "雇员姓名"},
                {"工作部门", "工作部门"}, {"计工类别", "计工"},     {"输入日期", "输入日期"},
                {"工作日期", "工作日期"}, {"数量", "计工数量"},     {"单位", "单位"},
                {"工资", "计工工资"},     {"金额", "小计工资"}};
    case EntryPage::PieceWork:
        return {{"所属部门", "所属部门"}, {"员工姓名", "员工姓名"}, {"工序名称", "工序名称"},
                {"日期", "生产日期"},     {"数量", "数量"},         {"单件工价", "单件工价"},
                {"金额", "金额"}};
    case EntryPage::Penalty:
        return {{"所属部门", "所属部门"}, {"雇员名字", "雇员"}, {"扣罚项目", "扣罚项目"},
                {"备注", "备注"},         {"数量", "数量"},     {"单位", "单位"},
                {"扣罚", "扣罚"},         {"金额", "金额"},     {"扣罚日期", "扣罚日期"}};
    case EntryPage::Bonus:
        // Bonus uses the return after the switch, which gives every path through the function a
        // return value.
        break;
    }
    return {{"所属部门", "所属部门"}, {"雇员名字", "雇员"}, {"奖励项目", "奖励项目"},
            {"备注", "备注"},         {"数量", "数量"},     {"单位", "单位"},
            {"奖励", "奖励"},         {"金额", "金额"},     {"奖励日期", "奖励日期"}};
}

// What differs between the pages' boxes: the names of date, quantity and price (after the
// page's letter), and the column of the page's table its price is stored in.
struct PageBoxes {
    const char *date, *quantity, *price;
    const char *priceColumn;
};

const PageBoxes &PageBoxesOf(EntryPage page)
{
    // The rows stand in the order of EntryPage's numbers, because Index(page) is the subscript: 奖励
    // comes third and 扣罚 fourth, the reverse of the switch in ListColumns. A new page or a changed
    // enum order needs the same change here, in workDates and in the four-element arrays of the
    // class.
    static const PageBoxes boxes[] = {{"3", "4", "5", "工资"},
                                      {"3", "6", "7", "单件工价"},
                                      {"7", "11", "12", "奖励"},
                                      {"7", "11", "12", "扣罚"}};
    return boxes[Index(page)];
}

} // namespace

// Text that does not parse as an amount counts as 0, just like an empty box. A caller that must
// tell these apart has to look at the text itself.
Money MoneyOf(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

void ShowFormatted(QLineEdit *box, int decimals)
{
    // With two decimals `3.5` becomes `3.50`, and an empty box becomes `0.00`.
    const QString shown = MoneyOf(box).toString(decimals);
    // setText does not raise textEdited, so formatting a box does not set off the handlers that
    // recalculate while typing. Leaving an equal text alone also keeps the cursor position and the
    // undo history.
    if (box->text() != shown)
        box->setText(shown);
}

void TJjsjfrm::limitBoxes(EntryPage page)
{
    // Each box takes what the column it is stored in holds; quantities with the two decimals
    // the page shows.
    Database &db = *m_dm.Connection1();
    // Reads the stored page, so `pages` must already hold what buildPage returned. Number,
    // quantity and price exist on all four pages and are used without a null check.
    const Page &w = pages[Index(page)];
    const EntryPageRule &rule = PageRule(page);
    // Looks the column up in the page's own table, so a column name used on several pages, such as
    // 数量, can have a different limit on each.
    const auto column = [&](const QString &name) { return TableColumnRule(db, rule.table, name); };
    LimitToColumn(w.number, column(rule.numberColumn));
    LimitToColumn(w.quantity, column(QStringLiteral("数量")).withAtMostDecimals(QuantityDecimals));
    LimitToColumn(
        w.price,
        column(QString::fromUtf8(PageBoxesOf(page).priceColumn)).withAtMostDecimals(PriceDecimals));
    // pieces and perPiece are made together on the piece-work page, so one check covers both.
    if (w.pieces) {
        LimitToColumn(w.pieces,
                      column(QStringLiteral("单位1")).withAtMostDecimals(QuantityDecimals));
        LimitToColumn(w.perPiece,
                      column(QStringLiteral("单位2")).withAtMostDecimals(QuantityDecimals));
    }
    // Only the penalty and bonus pages have a note box.
    if (w.note)
        LimitToColumn(w.note, column(QStringLiteral("备注")));
}

TJjsjfrm::Page TJjsjfrm::buildPage(EntryPage page)
{
    Page w;
    // This letter and the number from PageBoxesOf make up the object name: the price box is `k5`
    // for time work, `e7` for piece work, `m12` for penalties and `n12` for bonuses. The letter
    // keeps penalty and bonus boxes apart, as their numbers are the same.
    const QString p = page == EntryPage::TimeWork    ? QStringLiteral("k")
                      : page == EntryPage::PieceWork ? QStringLiteral("e")
                      : page == EntryPage::Penalty   ? QStringLiteral("m")
                                                     : QStringLiteral("n");
    const QDate today = m_session.CurrentDate;
    // Date, quantity and price carry the names the save's checks focus.
    const PageBoxes &names = PageBoxesOf(page);
    w.number = Box(p + QStringLiteral("Number"));
    auto *numberButton = new QPushButton(QStringLiteral("自动获取单号"));
    w.name = Box(p + QStringLiteral("Name"), true);
    w.employeeNo = Box(p + QStringLiteral("EmployeeNo"), true);
    w.date = DateBox(p + QString::fromLatin1(names.date), today);
    w.quantity = Box(p + QString::fromLatin1(names.quantity));
    w.price = Box(p + QString::fromLatin1(names.price));
    w.amount = new QLabel;
    w.amount->setObjectName(p + QStringLiteral("Amount"));
    w.keep = new QCheckBox(page == EntryPage::TimeWork ? QStringLiteral("批量录入")
                                                       : QStringLiteral("自动复制资料"));
    w.save = new QPushButton(QStringLiteral("录入"));
    w.save->setObjectName(p + QStringLiteral("Save"));
    auto *form = new QGridLayout;
    form->setContentsMargins(2, 2, 2, 2);
    int row = 0;
    // Puts a label and its box in grid columns 0 and 1, or in 2 and 3 when `column` is 1. Only a
    // right-hand pair moves `row` on, so a left-hand pair needs a right-hand partner or a separate
    // step of `row`; otherwise the next left-hand pair lands in the same cells.
    const auto add = [&](const QString &label, QWidget *box, int column = 0) {
        form->addWidget(new QLabel(label), row, column * 2);
        form->addWidget(box, row, column * 2 + 1);
        if (column == 1)
            ++row;
    };
    add(QStringLiteral("录入单号:"), w.number);
    add({}, numberButton, 1);
    add(QStringLiteral("录入雇员:"), w.name);
    add(QStringLiteral("雇员编号:"), w.employeeNo, 1);
    const bool items = page == EntryPage::Penalty || page == EntryPage::Bonus;
    // Time work and piece work get 奖励 here as well, but only the penalty and bonus pages use the
    // word.
    const QString word =
        page == EntryPage::Penalty ? QStringLiteral("扣罚") : QStringLiteral("奖励");
    if (page != EntryPage::TimeWork) {
        w.departmentName = Box(p + QStringLiteral("Department"), true);
        add(QStringLiteral("所属部门:"), w.departmentName);
        add(page == EntryPage::PieceWork ? QStringLiteral("生产日期：")
                                         : word + QStringLiteral("日期："),
            w.date, 1);
    } else {
        auto *kinds = new QHBoxLayout;
        const char *names[] = {"计日", "计时", "加班"};
        for (int i = 0; i < 3; ++i) {
            w.kinds[i] = new QRadioButton(QString::fromUtf8(names[i]));
            kinds->addWidget(w.kinds[i]);
        }
        // Ticked before the handlers are connected: the page is not in `pages` yet, so writePage
        // must not be started from here.
        w.kinds[0]->setChecked(true);
        for (int i = 0; i < 3; ++i)
            connect(w.kinds[i], &QRadioButton::toggled, this, [this, i](bool on) {
                // A change of kind toggles two buttons, one off and one on, and only the one
                // turned on counts. Toggles that arrive while m_writing is set are left out, so
                // they neither change the draft nor start another writePage.
                if (!on || m_writing)
                    return;
                RunGuarded(m_messages, [this, i] {
                    // The buttons count from 0 and the kinds from 1: 计日 gives 1, 计时 2 and 加班 3.
                    ChangeTimeWorkKind(draft(EntryPage::TimeWork), i + 1);
                    writePage(EntryPage::TimeWork);
                });
            });
        auto *kindBox = new QWidget;
        kindBox->setLayout(kinds);
        add(QStringLiteral("请选择计工方式:"), kindBox);
        add(QStringLiteral("请输入计工日期:"), w.date, 1);
    }
    if (page == EntryPage::PieceWork) {
        w.operation = Box(QStringLiteral("e5"), true);
        w.operationSearch = Box(QStringLiteral("f20"));
        w.operationSearch->setPlaceholderText(QStringLiteral("工序查询"));
        add(QStringLiteral("生产工序："), WithButton(w.operation, w.pickButton));
        add(QStringLiteral("工序查询："), w.operationSearch, 1);
        w.pieces = Box(QStringLiteral("e20"));
        w.perPiece = Box(QStringLiteral("e21"));
        add(QStringLiteral("件单位："), w.pieces);
        add(QStringLiteral("数量/每件"), w.perPiece, 1);
        add(QStringLiteral("计件数量："), w.quantity);
        add(QStringLiteral("单件工价："), w.price, 1);
        w.picks = new PickPanel(
            m_dm, m_messages, QStringLiteral("G_2"),
            {{"编号", "工序号"}, {"工序名称", "工序名称"}, {"计件价格", "计件价格"}}, false);
        DownEntersList(w.operationSearch, w.picks->grid);
        connect(w.operationSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
            // Emptying the box starts no search, so the list keeps the rows it had.
            if (!text.isEmpty())
                RunGuarded(m_messages, [this] { loadOperations(); });
        });
        connect(w.pickButton, &QToolButton::clicked, this, [this] {
            PickPanel *picks = pages[Index(EntryPage::PieceWork)].picks;
            // While the draft has no department (0) the button can only close the list, not open
            // it.
            if (draft(EntryPage::PieceWork).department == 0)
                picks->hide();
            else
                picks->toggle();
        });
        connect(w.picks, &PickPanel::taken, this, [this] {
            RunGuarded(m_messages, [this] {
                Page &piece = pages[Index(EntryPage::PieceWork)];
                const Dataset &chosen = piece.picks->rows();
                // Brings what has been typed into the draft before the draft changes. Without it
                // writePage would put older draft values back over, say, a quantity that had not
                // been read yet.
                readPage(EntryPage::PieceWork);
                EntryDraft &d = draft(EntryPage::PieceWork);
                d.operation = chosen.asInt(QStringLiteral("编号"));
                d.operationName = chosen.asString(QStringLiteral("工序名称"));
                d.price = chosen.asMoney(QStringLiteral("计件价格"));
                writePage(EntryPage::PieceWork);
                piece.pieces->setFocus();
            });
        });
        // The handlers copy `box`, since the loop variable is gone by the time a signal arrives.
        for (QLineEdit *box : {w.pieces, w.perPiece}) {
            connect(box, &QLineEdit::textEdited, this,
                    [this] { RunGuarded(m_messages, [this] { showPieceQuantity(); }); });
            connect(box, &QLineEdit::editingFinished, this,
                    [box] { ShowFormatted(box, QuantityDecimals); });
        }
    } else if (items) {
        w.category = new QComboBox;
        w.category->setObjectName(p + QStringLiteral("8"));
        w.item = Box(p + QStringLiteral("9"), true);
        w.note = Box(p + QStringLiteral("10"));
        add(word + QStringLiteral("类别："), w.category);
        add(word + QStringLiteral("项目："), WithButton(w.item, w.pickButton), 1);
        add(page == EntryPage::Penalty ? QStringLiteral("扣罚数量：") : QStringLiteral("数量："),
            w.quantity);
        add(word + QStringLiteral("金额："), w.price, 1);
        add(word + QStringLiteral("备注："), w.note);
        w.picks =
            new PickPanel(m_dm, m_messages,
                          page == EntryPage::Penalty ? QStringLiteral("g4") : QStringLiteral("g5"),
                          {{"项目", "项目"}, {"金额", "金额"}, {"备注", "备注"}}, true);
        // activated is raised when the operator chooses an entry, even the one already shown, and
        // not when code sets the index. Filling the box from code therefore does not clear the
        // chosen item.
        connect(w.category, &QComboBox::activated, this, [this, page](int index) {
            RunGuarded(m_messages, [this, page, index] {
                EntryDraft &d = draft(page);
                readPage(page);
                d.category = pages[Index(page)].category->itemData(index).toInt();
                d.categoryName = pages[Index(page)].category->itemText(index);
                // The item and its note go with the old category, 0 standing for no item. Quantity
                // and price stay in the draft as readPage left them.
                d.item = 0;
                d.itemName.clear();
                d.note.clear();
                writePage(page);
                loadItems(page);
            });
        });
        connect(w.pickButton, &QToolButton::clicked, w.picks, &PickPanel::toggle);
        connect(w.picks, &PickPanel::taken, this, [this, page] {
            RunGuarded(m_messages, [this, page] {
                readPage(page);
                const Dataset &chosen = pages[Index(page)].picks->rows();
                // The query behind the list has to return 编号 too, although the panel shows only
                // 项目, 金额 and 备注.
                ChoosePenaltyOrBonusItem(page, draft(page), chosen.asInt(QStringLiteral("编号")),
                                         chosen.asString(QStringLiteral("项目")),
                                         chosen.asMoney(QStringLiteral("金额")),
                                         chosen.asString(QStringLiteral("备注")));
                writePage(page);
                pages[Index(page)].note->setFocus();
            });
        });
    } else {
        add(QStringLiteral("请输入计工工时:"), w.quantity);
        add(QStringLiteral("请输入计工工资:"), w.price, 1);
    }
    w.unit = new QLabel;
    w.rateUnit = new QLabel;
    // On the penalty and bonus pages the note is a left-hand box without a partner, so `row` still
    // points at its line and the unit label would land on top of the note's caption. The other two
    // pages end with a right-hand box and are already on a free row.
    if (form->itemAtPosition(row, 0)) // a half-filled row
        ++row;
    form->addWidget(w.unit, row, 0);
    form->addWidget(w.rateUnit, row, 1);
    ++row;
    const QString amountCaption = page == EntryPage::Penalty ? QStringLiteral("本次扣罚雇员工资")
                                  : page == EntryPage::Bonus ? QStringLiteral("本次奖励雇员工资")
                                                             : QStringLiteral("本次录入雇员工资");
    add(amountCaption, w.amount);
    auto *saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->addWidget(w.keep);
    saveRow->addWidget(w.save);
    auto *saveBox = new QWidget;
    saveBox->setLayout(saveRow);
    add({}, saveBox, 1);
    // The figures that follow a box follow it as it is typed; the box itself takes its format
    // when it is left, so that typing goes on where the operator types.
    for (QLineEdit *box : {w.quantity, w.price})
        connect(box, &QLineEdit::textEdited, this,
                [this, page] { RunGuarded(m_messages, [this, page] { showAmount(page); }); });
    // Copies the pointer out of `w`, which no longer exists when the signal arrives; the box
    // itself lives on as a child of the page.
    connect(w.quantity, &QLineEdit::editingFinished, this,
            [box = w.quantity] { ShowFormatted(box, QuantityDecimals); });
    connect(w.price, &QLineEdit::editingFinished, this,
            [box = w.price] { ShowFormatted(box, PriceDecimals); });
    connect(numberButton, &QPushButton::clicked, this, [this, page] {
        RunGuarded(m_messages, [this, page] {
            // The proposed number goes only into the box, where the operator can still change it;
            // the draft is not touched here.
            pages[Index(page)].number->setText(QString::number(m_saver.ProposeNumber(page)));
        });
    });
    connect(w.save, &QPushButton::clicked, this,
            [this, page] { RunGuarded(m_messages, [this, page] { Save(page); }); });

    // The widgets made so far have no parent. setLayout hands them to this panel, and the later
    // setLayout call passes the panel on to w.widget, which leaves here without a parent and has
    // to be placed by the caller.
    auto *entryPanel = new QWidget;
    entryPanel->setLayout(form);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(entryPanel);
    // The list sits between the boxes and the results, so opening it takes room from the results
    // instead of covering them. The time-work page has none.
    if (w.picks) {
        column->addWidget(w.picks);
        DropsDown(w.picks->grid, w.pickButton, [picks = w.picks] { picks->hide(); });
    }
    column->addWidget(buildListPanel(page, w), 1);
    w.widget = new QWidget;
    w.widget->setLayout(column);
    return w;
}

// Works on the Page being built, because `pages` does not hold it yet. The dataset, by contrast,
// is already the window's own and is reached through m_lists.
QWidget *TJjsjfrm::buildListPanel(EntryPage page, Page &w)
{
    const QDate today = m_session.CurrentDate;
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("请选择查询方式:")));
    const char *names[] = {"姓名", "工号", "部门", "录入单号"};
    for (int i = 0; i < 4; ++i) {
        w.searchKinds[i] = new QRadioButton(QString::fromUtf8(names[i]));
        kinds->addWidget(w.searchKinds[i]);
    }
    w.searchKinds[0]->setChecked(true);
    w.searchText = new QLineEdit;
    w.from = DateBox({}, today);
    w.to = DateBox({}, today);
    // 录入单号 searches without dates.
    connect(w.searchKinds[3], &QRadioButton::toggled, this, [from = w.from, to = w.to](bool on) {
        from->setEnabled(!on);
        to->setEnabled(!on);
    });
    static const char *workDates[] = {"工作日期", "工作日期", "奖励日期", "扣罚日期"};
    w.workDate = new QRadioButton(QString::fromUtf8(workDates[Index(page)]));
    w.entryDate = new QRadioButton(QStringLiteral("录入日期"));
    // All six radio buttons of this half end up under one parent, where Qt would let only one of
    // them be ticked. The two groups keep the choices apart, so that ticking 部门 does not untick
    // 录入日期.
    auto *dateGroup = new QButtonGroup(this);
    dateGroup->addButton(w.workDate);
    dateGroup->addButton(w.entryDate);
    w.workDate->setChecked(true);
    auto *kindGroup = new QButtonGroup(this);
    for (QRadioButton *tick : w.searchKinds)
        kindGroup->addButton(tick);
    w.query = NamedToolButton("query", QStringLiteral("查询"));
    w.remove = NamedToolButton("remove", QStringLiteral("删除"));
    w.exit = NamedToolButton("exit", QStringLiteral("退出"));
    w.print = NamedToolButton("print", QStringLiteral("打印明细"));
    w.total = new QLineEdit;
    w.total->setReadOnly(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("请输入查询内容:")));
    searchRow->addWidget(w.searchText, 1);
    searchRow->addWidget(w.from);
    searchRow->addWidget(w.to);
    searchRow->addWidget(w.workDate);
    searchRow->addWidget(w.entryDate);
    searchRow->addWidget(w.query);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(w.exit);
    toolbar->addWidget(w.remove);
    toolbar->addWidget(w.print);
    toolbar->addStretch();
    toolbar->addWidget(new QLabel(QStringLiteral("本次查询工资总额：")));
    toolbar->addWidget(w.total);
    Dataset &rows = m_lists[Index(page)];
    QStringList fields;
    for (const auto &[field, title] : ListColumns(page)) {
        fields << QString::fromUtf8(field);
        rows.setDisplayLabel(QString::fromUtf8(field), QString::fromUtf8(title));
    }
    // A view does not take ownership of its model, so the window is made the parent that frees it.
    auto *model = new DatasetModel(&rows, this);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    w.grid = new DataGrid;
    w.grid->setModel(model);
    w.grid->setReadOnly(true);
    // Turns a method that takes the page into a slot, so that Query, Delete and Print share one
    // guard. `page` and `action` are copied because the slot is called long after this lambda has
    // returned. The slot takes no argument, which drops the flag that clicked sends.
    const auto guarded = [this, page](void (TJjsjfrm::*action)(EntryPage)) {
        return [this, page, action] {
            RunGuarded(m_messages, [this, page, action] { (this->*action)(page); });
        };
    };
    connect(w.query, &QToolButton::clicked, this, guarded(&TJjsjfrm::Query));
    // Enter in the search box runs the same query as the button.
    connect(w.searchText, &QLineEdit::returnPressed, this, guarded(&TJjsjfrm::Query));
    connect(w.remove, &QToolButton::clicked, this, guarded(&TJjsjfrm::Delete));
    connect(w.print, &QToolButton::clicked, this, guarded(&TJjsjfrm::Print));
    connect(w.exit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(toolbar);
    column->addLayout(kinds);
    column->addLayout(searchRow);
    column->addWidget(w.grid, 1);
    // Has no parent until buildPage adds it to the page's column.
    auto *panel = new QWidget;
    panel->setLayout(column);
    return panel;
}
