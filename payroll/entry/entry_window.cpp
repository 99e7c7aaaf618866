/*
 * Drives the payroll entry window: an employee finder on the left and four tabs that share it. A
 * found or clicked employee is copied into the draft of the tab in front, while each tab keeps its
 * own draft, list and search, reached through Index(page). The draft is what gets saved: readPage
 * pulls the typed boxes into it, the entry rules change it, and writePage shows it again. Code
 * that changes a draft and then calls writePage must call readPage first, or typed text is lost.
 * Saves go through EntrySaver, searches, totals and deletions through EntryListRules.
 */
#include "payroll/entry/entry_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "common/ui/department_tree.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/stored_pictures.h"
#include "core/data/dataset_model.h"
#include "core/data/dialect.h"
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
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Tab positions are turned into pages through this array, while Index(page) is also used directly
// as a tab position, so the order here must match the one Index follows.
constexpr EntryPage TabOrder[] = {EntryPage::TimeWork, EntryPage::PieceWork, EntryPage::Bonus,
                                  EntryPage::Penalty};

// A QDateEdit always holds some date, so its minimum stands for none. The invalid QDate returned
// for it makes the date check of a save fail; writePage does the reverse.
QDate DateOf(const QDateEdit *box)
{
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

// Stops at 3 when none of the first three buttons is checked, without looking at the fourth. The
// values of SearchKind must follow the order of the buttons.
SearchKind ChosenKind(const TJjsjfrm::Page &w)
{
    int kind = 0;
    while (kind < 3 && !w.searchKinds[kind]->isChecked())
        ++kind;
    return static_cast<SearchKind>(kind);
}

DateKind ChosenDates(const TJjsjfrm::Page &w)
{
    return w.workDate->isChecked() ? DateKind::WorkDate : DateKind::EntryDate;
}

} // namespace

TJjsjfrm::TJjsjfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                   QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_report(report)
    , m_saver(session, *dm.Connection1(), messages)
    , m_listRules(session, *dm.Connection1(), messages)
    , m_employees(dm.Connection1())
{
    setObjectName(QStringLiteral("Jjsjfrm"));
    setWindowTitle(QStringLiteral("计件数据录入"));
    ApplyWindowConventions(this);
    // Finder
    ch1 = new QRadioButton(QStringLiteral("工号"));
    ch10 = new QRadioButton(QStringLiteral("姓名"));
    ch2 = new QRadioButton(QStringLiteral("部门"));
    ch1->setChecked(true);
    auto *ticks = new QHBoxLayout;
    for (QRadioButton *tick : {ch1, ch10, ch2})
        ticks->addWidget(tick);
    f2 = Box(QStringLiteral("f2"));
    f2Button = NamedToolButton("f2Button", QStringLiteral("…"));
    auto *search = new QHBoxLayout;
    search->addWidget(f2, 1);
    search->addWidget(f2Button);
    m_employees.setDisplayLabel(QStringLiteral("编号"), QStringLiteral("员工号"));
    auto *employeeModel = new DatasetModel(&m_employees, this);
    employeeModel->setColumnFields(
        {QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("入职部门")});
    employeeModel->setReadOnly(true);
    G_1 = new DataGrid;
    G_1->setObjectName(QStringLiteral("G_1"));
    G_1->setModel(employeeModel);
    G_1->setReadOnly(true);
    card = new QLabel;
    card->setObjectName(QStringLiteral("card"));
    photo = new QLabel;
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(96, 112);
    photo->setScaledContents(true);
    auto *cardRow = new QHBoxLayout;
    cardRow->addWidget(card, 1);
    cardRow->addWidget(photo);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("请选择输入方式:")));
    left->addLayout(ticks);
    left->addWidget(new QLabel(QStringLiteral("请输入查询内容:")));
    left->addLayout(search);
    Tree2 = new DepartmentTree(dm, messages);
    left->addWidget(Tree2, 1);
    left->addWidget(G_1, 1);
    left->addLayout(cardRow);
    auto *leftPanel = new QWidget;
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(250);
    // Pages
    RzPageControl2 = new QTabWidget;
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    // The steps build on each other: the list needs its connection before openList, the draft its
    // date before writePage shows it, and limitBoxes and writePage need the widgets from
    // buildPage. The finder and tab signals are connected only after this loop, so filling the
    // pages does not set off their handlers.
    for (EntryPage page : TabOrder) {
        m_lists[Index(page)].setConnection(dm.Connection1());
        m_drafts[Index(page)].date = session.CurrentDate;
        pages[Index(page)] = buildPage(page);
        RunGuarded(messages, [this, page] { limitBoxes(page); });
        static const char *captions[] = {"计天/计时/加班录入", "计件数据录入", "奖励数据录入",
                                         "考勤扣罚录入"};
        RzPageControl2->addTab(pages[Index(page)].widget, QString::fromUtf8(captions[Index(page)]));
        writePage(page);
        m_searches[Index(page)] = EntryListRules::Today(session);
        openList(page);
    }
    // currentChanged is not connected yet, so this switch runs no handler. Piece work has no
    // categories to load, and the bonus and penalty tabs load theirs when they come to the front.
    RzPageControl2->setCurrentIndex(Index(EntryPage::PieceWork));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(leftPanel);
    layout->addWidget(RzPageControl2, 1);
    // Below the main window's menus on a 1024 × 768 screen, title bar and all.
    setFixedSize(1000, 600);

    connect(f2, &QLineEdit::textChanged, this,
            [this] { RunGuarded(m_messages, [this] { Find(FinderTrigger::Typing); }); });
    connect(f2, &QLineEdit::returnPressed, this,
            [this] { RunGuarded(m_messages, [this] { Find(FinderTrigger::Enter); }); });
    connect(f2Button, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] {
            // 姓名 and 部门 drop the department tree down; 工号 hides it (or searches, online).
            Find(FinderTrigger::Button);
            if (!ch1->isChecked())
                Tree2->toggle();
            else if (m_session.DeploymentType != u"互联网")
                Tree2->hide();
        });
    });
    DropsDown(Tree2, f2Button);
    // Changing the text fires textChanged, so a picked department goes straight to Find as if it
    // had been typed. Under the other two ticks a pick leaves the box alone.
    connect(Tree2, &DepartmentTree::picked, this, [this](int, const QString &name) {
        if (ch2->isChecked())
            f2->setText(name);
    });
    // The click also copies the row that is already current, for example to take the same employee
    // again after a save has cleared the page. Moves to another row are handled by afterScroll
    // below.
    connect(G_1, &QAbstractItemView::clicked, this, [this] {
        RunGuarded(m_messages, [this] {
            if (!IsEmptyData(m_messages, m_employees))
                copyEmployee();
        });
    });
    connect(&m_employees, &Dataset::afterScroll, this, [this] {
        RunGuarded(m_messages, [this] {
            copyEmployee();
            showPhoto();
        });
    });
    // The categories are read again each time one of these two tabs comes to the front, so changes
    // to the category table show up without reopening the window.
    connect(RzPageControl2, &QTabWidget::currentChanged, this, [this] {
        RunGuarded(m_messages, [this] {
            const EntryPage page = currentPage();
            if (page == EntryPage::Penalty || page == EntryPage::Bonus)
                loadCategories(page);
        });
    });
}

// currentIndex is -1 while the tab widget has no pages; max turns that into the first page instead
// of an index before the array.
EntryPage TJjsjfrm::currentPage() const
{
    return TabOrder[std::max(0, RzPageControl2->currentIndex())];
}

void TJjsjfrm::Find(FinderTrigger trigger)
{
    const FinderTick tick = ch1->isChecked()    ? FinderTick::Number
                            : ch10->isChecked() ? FinderTick::Name
                                                : FinderTick::Department;
    const auto query = FinderStatement(m_dm.Connection1()->dialect(), tick, trigger,
                                       m_session.DeploymentType == u"互联网", f2->text());
    // With no statement for this combination of tick, trigger and text, the employees found before
    // stay listed.
    if (!query)
        return;
    try {
        m_dm.RunSql(m_employees, query->sql, query->params);
        // Only Enter moves the focus. Doing so on Typing would take the keyboard away from the
        // search box in the middle of a word.
        if (trigger == FinderTrigger::Enter && !m_employees.isEmpty() &&
            currentPage() == EntryPage::TimeWork)
            pages[Index(EntryPage::TimeWork)].date->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// Fills the tab in front only; the other drafts keep their own employee. A closed or empty result
// returns early, so a search without a hit leaves the page as it was.
void TJjsjfrm::copyEmployee()
{
    if (!m_employees.isOpen() || m_employees.isEmpty())
        return;
    const EmployeeRow row{m_employees.asInt(QStringLiteral("编号")),
                          m_employees.asString(QStringLiteral("名字")),
                          m_employees.asString(QStringLiteral("入职部门")),
                          m_employees.asInt(QStringLiteral("部门代码")),
                          m_employees.asInt(QStringLiteral("工种代码")),
                          m_employees.asMoney(QStringLiteral("日薪")),
                          m_employees.asMoney(QStringLiteral("时薪")),
                          m_employees.asMoney(QStringLiteral("加班费")),
                          m_employees.asMoney(QStringLiteral("基本工资"))};
    // The four texts go into a single arg call, which fills %2 to %5 together. With chained calls,
    // a %3 inside a name would be taken for a placeholder.
    card->setText(
        QStringLiteral("工    号: %1\n雇员姓名: %2\n性    别: %3\n所属部门: %4\n籍贯地址: %5")
            .arg(row.number)
            .arg(row.name, m_employees.asString(QStringLiteral("性别")), row.departmentName,
                 m_employees.asString(QStringLiteral("籍贯"))));
    const EntryPage page = currentPage();
    // The boxes are read first because writePage rewrites them: a date just typed would otherwise
    // be replaced by the draft's older one. loadOperations comes last, as it needs the department
    // that CopyEmployeeToPage has put into the draft.
    readPage(page);
    CopyEmployeeToPage(page, row, draft(page));
    writePage(page);
    if (page == EntryPage::PieceWork)
        loadOperations();
}

// The pixmap starts out null and is set on every path, so an empty list or an unreadable picture
// removes the previous employee's photo instead of leaving it beside the wrong name.
void TJjsjfrm::showPhoto()
{
    QPixmap picture;
    if (m_employees.isOpen() && !m_employees.isEmpty()) {
        try {
            picture.loadFromData(StoredPicture(*m_dm.Connection1(), QStringLiteral("雇员"),
                                               m_employees.asInt(QStringLiteral("编号"))));
        } catch (const std::exception &) {
            picture = QPixmap(); // a picture that cannot be read shows none
        }
    }
    photo->setPixmap(picture);
}

// Reads only what is typed or ticked. Employee, operation, category and item are not read back,
// since the draft holds their numbers while the page shows names. The pointers pieces and note are
// null on pages without those boxes.
void TJjsjfrm::readPage(EntryPage page)
{
    const Page &w = pages[Index(page)];
    EntryDraft &d = draft(page);
    d.date = DateOf(w.date);
    d.quantity = MoneyOf(w.quantity);
    d.price = MoneyOf(w.price);
    d.keep = w.keep->isChecked();
    if (w.pieces) {
        d.pieces = MoneyOf(w.pieces);
        d.perPiece = MoneyOf(w.perPiece);
    }
    if (w.note)
        d.note = w.note->text();
}

void TJjsjfrm::writePage(EntryPage page)
{
    // Stays true while the widgets are being filled and drops before showAmount. An early return
    // added in between would leave it set.
    m_writing = true;
    const Page &w = pages[Index(page)];
    const EntryDraft &d = draft(page);
    w.name->setText(d.employeeName);
    w.employeeNo->setText(d.employee ? QString::number(d.employee) : QString());
    if (w.departmentName)
        w.departmentName->setText(d.departmentName);
    w.date->setDate(d.date.isValid() ? d.date : w.date->minimumDate());
    w.quantity->setText(d.quantity.toString(QuantityDecimals));
    w.price->setText(d.price.toString(PriceDecimals));
    if (w.pieces) {
        w.pieces->setText(d.pieces.toString(QuantityDecimals));
        w.perPiece->setText(d.perPiece.toString(QuantityDecimals));
        w.operation->setText(d.operationName);
    }
    if (w.category) {
        // Only the cleared state is carried over to the box; with a category other than 0 its
        // selection is left alone.
        if (d.category == 0)
            w.category->setCurrentIndex(-1);
        w.item->setText(d.itemName);
        w.note->setText(d.note);
    }
    w.unit->setText(page == EntryPage::PieceWork ? QString() : EntryUnit(page, d));
    w.rateUnit->setText(page == EntryPage::TimeWork ? TimeWorkRateLabel(d.kind) : QString());
    m_writing = false;
    showAmount(page);
}

// Works on a copy of the draft, so the pay shown follows the boxes while the draft itself waits
// for readPage. 8 hours at 12.50 show ￥100.00.
void TJjsjfrm::showAmount(EntryPage page)
{
    const Page &w = pages[Index(page)];
    EntryDraft probe = draft(page);
    probe.quantity = MoneyOf(w.quantity);
    probe.price = MoneyOf(w.price);
    w.amount->setText(QStringLiteral("￥") + EntryAmount(probe).toString(2));
}

void TJjsjfrm::showPieceQuantity()
{
    // 计件数量 from 件单位 and 数量/每件 as they are typed; those keep what the operator types.
    const Page &w = pages[Index(EntryPage::PieceWork)];
    // The draft is not touched here. readPage later takes the quantity from this box, so the
    // rounded figure on display is the one that gets saved: 3 × 12.5 is stored as 37.5.
    w.quantity->setText(
        PieceQuantity(MoneyOf(w.pieces), MoneyOf(w.perPiece)).toString(QuantityDecimals));
    showAmount(EntryPage::PieceWork);
}

void TJjsjfrm::loadOperations()
{
    // The active operations of the employee's department, as typed into the search box.
    PickPanel *picks = pages[Index(EntryPage::PieceWork)].picks;
    const int department = draft(EntryPage::PieceWork).department;
    // Zero is the state of a page without an employee, as it is after a save.
    if (department == 0)
        return picks->hide();
    const FinderQuery query =
        OperationStatement(m_dm.Connection1()->dialect(), department,
                           pages[Index(EntryPage::PieceWork)].operationSearch->text());
    // An empty result keeps the panel hidden, whereas loadItems shows it whatever the count. When
    // Load returns false, the visibility stays as it was.
    if (picks->Load(query.sql, query.params))
        picks->setVisible(!picks->rows().isEmpty());
}

// One table serves both pages, split by 奖罚: 1 for bonuses, 0 for penalties. The number is stored
// as the data of each box entry, beside the name shown.
void TJjsjfrm::loadCategories(EntryPage page)
{
    QComboBox *box = pages[Index(page)].category;
    box->clear();
    try {
        // A category is chosen by its number, never looked up by its name.
        for (QSqlQuery rows = m_dm.Connection1()->exec(
                 QStringLiteral("select 编号,类别 from 工资分类表 where 奖罚=:bonus order by 编号"),
                 {{"bonus", page == EntryPage::Bonus ? 1 : 0}});
             m_dm.Connection1()->next(rows);)
            box->addItem(rows.value(1).toString(), rows.value(0));
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    // Qt selects the first entry added to an empty combo box, which would make that category look
    // chosen. This takes the selection back, after a failed query too.
    box->setCurrentIndex(-1);
}

void TJjsjfrm::loadItems(EntryPage page)
{
    // The active items of the category; none for no category.
    PickPanel *picks = pages[Index(page)].picks;
    const int category = draft(page).category;
    if (category == 0)
        return picks->hide();
    if (picks->Load(QStringLiteral("select 编号,项目,金额,备注 from 工资项目表 where "
                                   "类别=:category and 停用=0 order by 编号"),
                    {{"category", category}}))
        picks->show();
}

// Runs the search stored for the page, so a refresh after a save or delete keeps the operator's
// conditions. The total comes from a separate call with the same search, not from adding up the
// rows loaded. If either call throws, the old total text stays.
void TJjsjfrm::openList(EntryPage page)
{
    const EntrySearch &search = m_searches[Index(page)];
    try {
        m_dm.OpenPagedList(m_lists[Index(page)], EntryListRules::Select(page, search),
                           search.params, search.order, search.order);
        pages[Index(page)].total->setText(QStringLiteral("￥") +
                                          m_listRules.Total(page, search).toString(2));
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

// readPage comes first because EntrySaver checks and stores the draft, not the widgets. After a
// success the draft comes back with its number set and its fields cleared, and writePage shows
// that. After a refusal the page is not rewritten, so the typed text stays for correction.
void TJjsjfrm::Save(EntryPage page)
{
    readPage(page);
    QString focus;
    const bool saved = m_saver.Save(page, draft(page), focus);
    if (saved) {
        pages[Index(page)].number->setText(QString::number(draft(page).number));
        writePage(page);
        // The cleared draft has department 0, so loadOperations hides the panel until the next
        // employee is picked.
        if (page == EntryPage::PieceWork) {
            pages[Index(page)].operationSearch->clear();
            loadOperations();
        }
        // Reopening has to come before last(), which moves the cursor within the rows just read.
        openList(page);
        if (page == EntryPage::TimeWork || page == EntryPage::PieceWork)
            m_lists[Index(page)].last();
    }
    if (focus == u"f2")
        f2->setFocus();
    else if (focus == u"G_1")
        G_1->setFocus();
    else if (auto *widget = findChild<QWidget *>(focus))
        widget->setFocus();
}

void TJjsjfrm::Query(EntryPage page)
{
    const Page &w = pages[Index(page)];
    const auto search = m_listRules.Search(page, ChosenKind(w), ChosenDates(w),
                                           w.searchText->text(), w.from->date(), w.to->date());
    // A rejected search leaves the list and the stored search alone, so later refreshes go on
    // using the last accepted one.
    if (!search) {
        w.from->setFocus();
        return;
    }
    m_searches[Index(page)] = *search;
    openList(page);
}

void TJjsjfrm::Delete(EntryPage page)
{
    Dataset &rows = m_lists[Index(page)];
    if (IsEmptyData(m_messages, rows))
        return;
    // The names of the employee, date and description columns differ by page, so they are looked
    // up here. The list is reopened whether or not the row was deleted.
    const EntryListColumns &list = EntryListOf(page);
    m_listRules.Delete(page, rows.asInt(QStringLiteral("编号")), rows.asString(list.nameColumn),
                       rows.value(list.workDateColumn).toDate(), rows.asString(list.whatColumn));
    openList(page);
}

void TJjsjfrm::Print(EntryPage page)
{
    if (IsEmptyData(m_messages, m_lists[Index(page)]))
        return;
    const Page &w = pages[Index(page)];
    PrintJob job;
    job.templateName = EntryListOf(page).templateName;
    // The lists of all four pages are handed over, each under its own data name, although only the
    // page being printed has to contain rows.
    for (EntryPage listed : TabOrder)
        job.data.append({EntryListOf(listed).dataName, DatasetSource(&m_lists[Index(listed)])});
    job.variables = {
        {QStringLiteral("查询方式"),
         EntryListRules::SearchCaption(page, ChosenKind(w), ChosenDates(w))},
        {QStringLiteral("查询内容"), QStringLiteral("查询内容：") + w.searchText->text()},
        {QStringLiteral("开始日期"), w.from->text()},
        {QStringLiteral("结束日期"), w.to->text()},
        {QStringLiteral("总计工资"), w.total->text()}};
    try {
        PrintDocument(
            m_report, m_session, [](int) { return true; }, job);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}
