#include "payroll/entry/entry_window.h"

#include "core/app/data_module.h"
#include "core/app/standard_messages.h"
#include "core/data/dataset_model.h"
#include "core/data/dialect.h"
#include "core/frame/named_button.h"
#include "core/grid/data_grid.h"
#include "core/report/print_document.h"
#include "core/report/report_source.h"
#include "core/ui/department_tree.h"
#include "core/ui/stored_pictures.h"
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

constexpr EntryPage TabOrder[] = {EntryPage::TimeWork, EntryPage::PieceWork, EntryPage::Bonus,
                                  EntryPage::Penalty};

int Index(EntryPage page)
{
    return static_cast<int>(page);
}

Money MoneyOf(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

QLineEdit *Box(const QString &name, bool readOnly = false)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    return box;
}

QDateEdit *DateBox(const QString &name, const QDate &day)
{
    auto *box = new QDateEdit(day);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The earliest date shows empty: a page whose date was cleared asks for one.
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

// A read-only box with the button beside it that drops its list down.
QWidget *WithButton(QLineEdit *box, QToolButton *&button)
{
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

QDate DateOf(const QDateEdit *box)
{
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

// The list columns of each page, with their titles.
QList<std::pair<const char *, const char *>> ListColumns(EntryPage page)
{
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
        break;
    }
    return {{"所属部门", "所属部门"}, {"雇员名字", "雇员"}, {"奖励项目", "奖励项目"},
            {"备注", "备注"},         {"数量", "数量"},     {"单位", "单位"},
            {"奖励", "奖励"},         {"金额", "金额"},     {"奖励日期", "奖励日期"}};
}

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
    for (EntryPage page : TabOrder) {
        m_lists[Index(page)].setConnection(dm.Connection1());
        m_drafts[Index(page)].date = session.CurrentDate;
        pages[Index(page)] = buildPage(page);
        static const char *captions[] = {"计天/计时/加班录入", "计件数据录入", "奖励数据录入",
                                         "考勤扣罚录入"};
        RzPageControl2->addTab(pages[Index(page)].widget, QString::fromUtf8(captions[Index(page)]));
        writePage(page);
        m_searches[Index(page)] = EntryListRules::Today(session);
        openList(page);
    }
    RzPageControl2->setCurrentIndex(Index(EntryPage::PieceWork));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(leftPanel);
    layout->addWidget(RzPageControl2, 1);
    setFixedSize(1000, 660);

    connect(f2, &QLineEdit::textChanged, this, [this] { Find(FinderTrigger::Typing); });
    connect(f2, &QLineEdit::returnPressed, this, [this] { Find(FinderTrigger::Enter); });
    connect(f2Button, &QToolButton::clicked, this, [this] {
        // 姓名 and 部门 drop the department tree down; 工号 hides it (or searches, online).
        Find(FinderTrigger::Button);
        if (!ch1->isChecked())
            Tree2->toggle();
        else if (m_session.DeploymentType != u"互联网")
            Tree2->hide();
    });
    connect(Tree2, &DepartmentTree::picked, this, [this](int, const QString &name) {
        if (ch2->isChecked())
            f2->setText(name);
    });
    connect(G_1, &QAbstractItemView::clicked, this, [this] {
        if (!IsEmptyData(m_messages, m_employees))
            copyEmployee();
    });
    connect(&m_employees, &Dataset::afterScroll, this, [this] {
        copyEmployee();
        showPhoto();
    });
    connect(RzPageControl2, &QTabWidget::currentChanged, this, [this] {
        const EntryPage page = currentPage();
        if (page == EntryPage::Penalty || page == EntryPage::Bonus)
            loadCategories(page);
    });
}

EntryPage TJjsjfrm::currentPage() const
{
    return TabOrder[std::max(0, RzPageControl2->currentIndex())];
}

TJjsjfrm::Page TJjsjfrm::buildPage(EntryPage page)
{
    Page w;
    const QString p = page == EntryPage::TimeWork    ? QStringLiteral("k")
                      : page == EntryPage::PieceWork ? QStringLiteral("e")
                      : page == EntryPage::Penalty   ? QStringLiteral("m")
                                                     : QStringLiteral("n");
    const QDate today = m_session.CurrentDate;
    w.number = Box(p + QStringLiteral("Number"));
    auto *numberButton = new QPushButton(QStringLiteral("自动获取单号"));
    w.name = Box(p + QStringLiteral("Name"), true);
    w.employeeNo = Box(p + QStringLiteral("EmployeeNo"), true);
    w.date = DateBox(p + QStringLiteral("Date"), today);
    w.quantity = Box(p + QStringLiteral("Quantity"));
    w.price = Box(p + QStringLiteral("Price"));
    w.amount = new QLabel;
    w.amount->setObjectName(p + QStringLiteral("Amount"));
    w.keep = new QCheckBox(page == EntryPage::TimeWork ? QStringLiteral("批量录入")
                                                       : QStringLiteral("自动复制资料"));
    w.save = new QPushButton(QStringLiteral("录入"));
    w.save->setObjectName(p + QStringLiteral("Save"));
    auto *form = new QGridLayout;
    int row = 0;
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
        w.kinds[0]->setChecked(true);
        for (int i = 0; i < 3; ++i)
            connect(w.kinds[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (!on || m_writing)
                    return;
                ChangeTimeWorkKind(draft(EntryPage::TimeWork), i + 1);
                writePage(EntryPage::TimeWork);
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
        connect(w.operationSearch, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (!text.isEmpty())
                loadOperations();
        });
        connect(w.pickButton, &QToolButton::clicked, this, [this] {
            PickPanel *picks = pages[Index(EntryPage::PieceWork)].picks;
            if (draft(EntryPage::PieceWork).department == 0)
                picks->hide();
            else
                picks->toggle();
        });
        connect(w.picks, &PickPanel::taken, this, [this] {
            Page &piece = pages[Index(EntryPage::PieceWork)];
            const Dataset &chosen = piece.picks->rows();
            readPage(EntryPage::PieceWork);
            EntryDraft &d = draft(EntryPage::PieceWork);
            d.operation = chosen.asInt(QStringLiteral("编号"));
            d.operationName = chosen.asString(QStringLiteral("工序名称"));
            d.price = chosen.asMoney(QStringLiteral("计件价格"));
            writePage(EntryPage::PieceWork);
            piece.pieces->setFocus();
        });
        for (QLineEdit *box : {w.pieces, w.perPiece})
            connect(box, &QLineEdit::textEdited, this, [this] {
                readPage(EntryPage::PieceWork);
                EntryDraft &d = draft(EntryPage::PieceWork);
                d.quantity = PieceQuantity(d.pieces, d.perPiece);
                writePage(EntryPage::PieceWork);
            });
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
        connect(w.category, &QComboBox::activated, this, [this, page](int index) {
            EntryDraft &d = draft(page);
            readPage(page);
            d.category = pages[Index(page)].category->itemData(index).toInt();
            d.categoryName = pages[Index(page)].category->itemText(index);
            d.item = 0;
            d.itemName.clear();
            d.note.clear();
            writePage(page);
            loadItems(page);
        });
        connect(w.pickButton, &QToolButton::clicked, w.picks, &PickPanel::toggle);
        connect(w.picks, &PickPanel::taken, this, [this, page] {
            readPage(page);
            const Dataset &chosen = pages[Index(page)].picks->rows();
            ChoosePenaltyOrBonusItem(page, draft(page), chosen.asInt(QStringLiteral("编号")),
                                     chosen.asString(QStringLiteral("项目")),
                                     chosen.asMoney(QStringLiteral("金额")),
                                     chosen.asString(QStringLiteral("备注")));
            writePage(page);
            pages[Index(page)].note->setFocus();
        });
    } else {
        add(QStringLiteral("请输入计工工时:"), w.quantity);
        add(QStringLiteral("请输入计工工资:"), w.price, 1);
    }
    w.unit = new QLabel;
    w.rateUnit = new QLabel;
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
    saveRow->addWidget(w.keep);
    saveRow->addWidget(w.save);
    auto *saveBox = new QWidget;
    saveBox->setLayout(saveRow);
    add({}, saveBox, 1);
    for (QLineEdit *box : {w.quantity, w.price})
        connect(box, &QLineEdit::textEdited, this, [this, page] { showAmount(page); });
    connect(numberButton, &QPushButton::clicked, this, [this, page] {
        try {
            pages[Index(page)].number->setText(QString::number(m_saver.ProposeNumber(page)));
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
    });
    connect(w.save, &QPushButton::clicked, this, [this, page] { Save(page); });

    auto *entryPanel = new QWidget;
    entryPanel->setLayout(form);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(entryPanel);
    if (w.picks)
        column->addWidget(w.picks);
    column->addWidget(buildListPanel(page, w), 1);
    w.widget = new QWidget;
    w.widget->setLayout(column);
    return w;
}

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
    auto *model = new DatasetModel(&rows, this);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    w.grid = new DataGrid;
    w.grid->setModel(model);
    w.grid->setReadOnly(true);
    connect(w.query, &QToolButton::clicked, this, [this, page] { Query(page); });
    connect(w.searchText, &QLineEdit::returnPressed, this, [this, page] { Query(page); });
    connect(w.remove, &QToolButton::clicked, this, [this, page] { Delete(page); });
    connect(w.print, &QToolButton::clicked, this, [this, page] { Print(page); });
    connect(w.exit, &QToolButton::clicked, this, &QWidget::close);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(toolbar);
    column->addLayout(kinds);
    column->addLayout(searchRow);
    column->addWidget(w.grid, 1);
    auto *panel = new QWidget;
    panel->setLayout(column);
    return panel;
}

void TJjsjfrm::Find(FinderTrigger trigger)
{
    const FinderTick tick = ch1->isChecked()    ? FinderTick::Number
                            : ch10->isChecked() ? FinderTick::Name
                                                : FinderTick::Department;
    const auto query =
        FinderStatement(tick, trigger, m_session.DeploymentType == u"互联网", f2->text());
    if (!query)
        return;
    try {
        m_dm.RunSql(m_employees, query->sql, query->params);
        if (trigger == FinderTrigger::Enter && !m_employees.isEmpty() &&
            currentPage() == EntryPage::TimeWork)
            pages[Index(EntryPage::TimeWork)].date->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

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
    card->setText(
        QStringLiteral("工    号: %1\n雇员姓名: %2\n性    别: %3\n所属部门: %4\n籍贯地址: %5")
            .arg(row.number)
            .arg(row.name, m_employees.asString(QStringLiteral("性别")), row.departmentName,
                 m_employees.asString(QStringLiteral("籍贯"))));
    const EntryPage page = currentPage();
    readPage(page);
    CopyEmployeeToPage(page, row, draft(page));
    writePage(page);
    if (page == EntryPage::PieceWork)
        loadOperations();
}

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
    m_writing = true;
    const Page &w = pages[Index(page)];
    const EntryDraft &d = draft(page);
    w.name->setText(d.employeeName);
    w.employeeNo->setText(d.employee ? QString::number(d.employee) : QString());
    if (w.departmentName)
        w.departmentName->setText(d.departmentName);
    w.date->setDate(d.date.isValid() ? d.date : w.date->minimumDate());
    w.quantity->setText(d.quantity.toString(2));
    w.price->setText(d.price.toString(4));
    if (w.pieces) {
        w.pieces->setText(d.pieces.toString(2));
        w.perPiece->setText(d.perPiece.toString(2));
        w.operation->setText(d.operationName);
    }
    if (w.category) {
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

void TJjsjfrm::showAmount(EntryPage page)
{
    const Page &w = pages[Index(page)];
    EntryDraft probe = draft(page);
    probe.quantity = MoneyOf(w.quantity);
    probe.price = MoneyOf(w.price);
    w.amount->setText(QStringLiteral("￥") + EntryAmount(probe).toString(2));
}

void TJjsjfrm::loadOperations()
{
    // The active operations of the employee's department, as typed into the search box.
    PickPanel *picks = pages[Index(EntryPage::PieceWork)].picks;
    const int department = draft(EntryPage::PieceWork).department;
    if (department == 0)
        return picks->hide();
    const FinderQuery query =
        OperationStatement(department, pages[Index(EntryPage::PieceWork)].operationSearch->text());
    if (picks->Load(query.sql, query.params))
        picks->setVisible(!picks->rows().isEmpty());
}

void TJjsjfrm::loadCategories(EntryPage page)
{
    QComboBox *box = pages[Index(page)].category;
    box->clear();
    try {
        // A category is chosen by its number, never looked up by its name.
        for (QSqlQuery rows = m_dm.Connection1()->exec(
                 QStringLiteral("select 编号,类别 from 工资分类表 where 奖罚=:bonus order by 编号"),
                 {{"bonus", page == EntryPage::Bonus ? 1 : 0}});
             rows.next();)
            box->addItem(rows.value(1).toString(), rows.value(0));
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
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

void TJjsjfrm::Save(EntryPage page)
{
    readPage(page);
    QString focus;
    const bool saved = m_saver.Save(page, draft(page), focus);
    if (saved) {
        pages[Index(page)].number->setText(QString::number(draft(page).number));
        writePage(page);
        if (page == EntryPage::PieceWork) {
            pages[Index(page)].operationSearch->clear();
            loadOperations();
        }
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
