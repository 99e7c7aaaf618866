/*
 * Shows the ticket list with its toolbar, filter buttons, search box and grid, and passes each
 * action on to TicketListRules. The grid's model reads the rules' own dataset, so the current row
 * of the grid is the ticket the rules act on. Calls that reach the database run inside RunGuarded,
 * after which the band, the profit and, where the filter can change, the radio button are set
 * again from the rules. Editing happens in a modal TZservicechangefrm, whose stored signal makes
 * the list reload.
 */
#include "service/tickets/ticket_list_window.h"

#include "common/frame/named_button.h"
#include "common/frame/openable_window.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "service/tickets/ticket_entry_window.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ProfitRight = 60;

// The radio buttons in the order of TicketFilter.
const char *const FilterCaptions[] = {"超时未完成", "未完成", "未收款", "所有业务"};
// The search fields in the order of TicketSearchField.
const char *const SearchFields[] = {"客户名称", "业务单号", "机器编号", "回执编号"};

} // namespace

TZServicefrm::TZServicefrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("报障维护管理"));
    setWindowState(Qt::WindowMaximized);
    // A "W" number from OpenBillByNumber shows the list on that ticket; the list itself never
    // edits (the entry dialog is modal).
    new OpenableWindow(this, {[] { return EditState::Browse; }, nullptr,
                              [this](const QString &number) { showTicket(number); }});

    auto *tools = new QHBoxLayout;
    // Toolbar buttons appear in the order of these calls, which is why the profit label is added
    // between two of them.
    const auto button = [&](const char *name, const char *caption) {
        QToolButton *b = NamedToolButton(name, QString::fromUtf8(caption));
        tools->addWidget(b);
        return b;
    };
    QToolButton *exit = button("b0", "退出");
    QToolButton *add = button("b1", "新增");
    QToolButton *complete = button("b2", "维护完成");
    QToolButton *modify = button("b3", "修改");
    QToolButton *remove = button("b4", "删除");
    QToolButton *collect = button("b5", "收款");
    profitButton = button("b6", "显示利润");
    // The label starts hidden; toggleProfit shows it after checking the right.
    profit = new QLabel;
    profit->setObjectName(QStringLiteral("profit"));
    profit->setMinimumWidth(90);
    profit->hide();
    tools->addWidget(profit);
    QToolButton *copy = button("b7", "复制新增");
    QToolButton *print = button("b8", "打印");
    print->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(print);
    for (ServicePrint kind :
         {ServicePrint::Dispatch, ServicePrint::HandInReceipt, ServicePrint::Settlement,
          ServicePrint::Archive, ServicePrint::BlankDispatch, ServicePrint::RepairReceipt}) {
        // The separator parts the first three prints from the last three.
        if (kind == ServicePrint::Archive)
            printMenu->addSeparator();
        // The kind is captured by value because the loop variable is gone by the time the menu
        // entry is chosen.
        printMenu->addAction(ServicePrintCaption(kind), this, [this, kind] { printBill(kind); });
    }
    print->setMenu(printMenu);
    design = new QCheckBox(QStringLiteral("打印格式设计"));
    design->setObjectName(QStringLiteral("design"));
    tools->addWidget(design);
    tools->addStretch(1);

    auto *searchRow = new QHBoxLayout;
    // Button ids count up from 0 and are cast to TicketFilter and back, so the captions must keep
    // the order of the enum.
    filters = new QButtonGroup(this);
    int id = 0;
    for (const char *caption : FilterCaptions) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption));
        filters->addButton(radio, id++);
        searchRow->addWidget(radio);
    }
    filters->button(int(TicketFilter::All))->setChecked(true);
    searchField = new QComboBox;
    searchField->setObjectName(QStringLiteral("searchField"));
    // The same holds for the search fields: search() casts the box's index to TicketSearchField.
    for (const char *field : SearchFields)
        searchField->addItem(QString::fromUtf8(field));
    searchText = new QLineEdit(SearchPromptText);
    searchText->setObjectName(QStringLiteral("searchText"));
    QToolButton *find = NamedToolButton("find", QStringLiteral("查询"));
    searchRow->addSpacing(12);
    searchRow->addWidget(searchField);
    searchRow->addWidget(searchText, 1);
    searchRow->addWidget(find);

    band = new QLabel;
    band->setObjectName(QStringLiteral("band"));
    band->setIndent(5);
    auto *model = new DatasetModel(&m_rules.tickets(), this);
    model->setReadOnly(true);
    model->setFlagFields({QStringLiteral("完成"), QStringLiteral("收款")});
    // An empty QVariant leaves the row in its normal colour. The test runs against the current
    // time, so a row can turn red on a later repaint without a reload.
    model->setRowForeground([this](int row) -> QVariant {
        return m_rules.isOverdue(row) ? QVariant(QBrush(Qt::red)) : QVariant();
    });
    auto *grid = new DataGrid;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    grid->setReadOnly(true);
    QList<GridColumn> columns;
    // The first pair names the type that the other entries are converted to. Each text serves as
    // field name and as heading, so it must match the dataset's column; 应收款 is the one calculated
    // by the rules.
    for (const auto &[field, width] : {std::pair{"报障日期", 130},
                                       {"完成日期", 130},
                                       {"型号品牌", 120},
                                       {"客户名称", 160},
                                       {"联系人", 70},
                                       {"电话", 100},
                                       {"故障原因", 180},
                                       {"完成", 40},
                                       {"收款", 40},
                                       {"应收款", 80},
                                       {"规定日期", 130}})
        columns << LineColumn(field, field, width, true);
    grid->setColumns(columns);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(searchRow);
    layout->addWidget(band);
    layout->addWidget(grid, 1);

    connect(exit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(add, &QToolButton::clicked, this,
            [this] { openEntry(TicketEntryMode::Receive, false); });
    connect(copy, &QToolButton::clicked, this,
            [this] { openEntry(TicketEntryMode::Receive, true); });
    connect(modify, &QToolButton::clicked, this,
            [this] { openEntry(TicketEntryMode::Edit, false); });
    // Picking a row in the grid does the same as 修改, including its right check and the money lock.
    OnPick(grid, this, [this] { openEntry(TicketEntryMode::Edit, false); });
    connect(complete, &QToolButton::clicked, this,
            [this] { openEntry(TicketEntryMode::Complete, false); });
    // The caption and profit are refreshed whether the ticket was deleted or refused.
    connect(remove, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] { m_rules.deleteCurrent(); });
        showCaption();
    });
    connect(collect, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] { m_rules.collectCurrent(); });
        showCaption();
    });
    connect(profitButton, &QToolButton::clicked, this, &TZServicefrm::toggleProfit);
    connect(design, &QCheckBox::toggled, this, [this] {
        GuardReportDesignBox([this](int right) { return checkRight(right); }, design);
    });
    // idClicked is sent for clicks only, so the setChecked calls elsewhere in this class do not
    // start another query.
    connect(filters, &QButtonGroup::idClicked, this, &TZServicefrm::showFilter);
    connect(find, &QToolButton::clicked, this, &TZServicefrm::search);
    connect(searchText, &QLineEdit::returnPressed, this, &TZServicefrm::search);
    // Moving to another row refreshes the profit, which belongs to the current ticket.
    connect(&m_rules.tickets(), &Dataset::afterScroll, this, &TZServicefrm::showCaption);

    // The first read comes after the widgets and connections are in place, because showFilter
    // writes to the radio buttons, the band and the profit label.
    showFilter(int(TicketFilter::All));
    // The window is given as context, so the alert does not run if the window is destroyed within
    // the three seconds.
    QTimer::singleShot(3000, this, &TZServicefrm::alertOverdue);
    ApplyWindowConventions(this);
}

bool TZServicefrm::showTicket(const QString &completionNo)
{
    bool found = false;
    RunGuarded(m_context.messages, [&] { found = m_rules.showTicket(completionNo); });
    // The rules change to 所有业务 only when the number exists, so the button is set from filter() and
    // not to a fixed value.
    filters->button(int(m_rules.filter()))->setChecked(true);
    showCaption();
    return found;
}

void TZServicefrm::showUnfinished(int shopid)
{
    // The branch must be set before the filter is shown, because the query is built from it. It
    // stays in force for later filters and searches until another branch is set; 0 returns to the
    // session's own filter.
    m_rules.setBranch(shopid);
    showFilter(int(TicketFilter::Unfinished));
}

void TZServicefrm::showFilter(int button)
{
    // The button is checked here too, because the constructor and showUnfinished call this without
    // a click.
    filters->button(button)->setChecked(true);
    RunGuarded(m_context.messages, [&] { m_rules.showFilter(TicketFilter(button)); });
    showCaption();
}

void TZServicefrm::search()
{
    // The starting value stands if the guarded search ends early; the focus then stays where it
    // is.
    TicketListRules::SearchOutcome outcome = TicketListRules::SearchOutcome::Searched;
    RunGuarded(m_context.messages, [&] {
        outcome =
            m_rules.search(TicketSearchField(searchField->currentIndex()), searchText->text());
    });
    if (outcome == TicketListRules::SearchOutcome::FocusText)
        searchText->setFocus();
    // A search can change the filter: an empty text leads to 所有业务 and 超时未完成 becomes 未完成.
    filters->button(int(m_rules.filter()))->setChecked(true);
    showCaption();
}

void TZServicefrm::openEntry(TicketEntryMode mode, bool copy)
{
    // The request stays empty when the rules refuse or the guarded call ends early, and no dialog
    // is opened.
    std::optional<TicketEntryRequest> request;
    RunGuarded(m_context.messages, [&] { request = m_rules.entryRequest(mode, copy); });
    if (!request)
        return;
    // The rules know no widgets, so the print design switch is added here.
    request->printDesign = design->isChecked();
    // The dialog is built inside the guard because it may fail while loading; the pointer is then
    // still null. The unique_ptr deletes the dialog when this method returns, not only with its
    // parent window.
    std::unique_ptr<TZservicechangefrm> entry;
    RunGuarded(m_context.messages,
               [&] { entry = std::make_unique<TZservicechangefrm>(m_context, *request, this); });
    if (!entry)
        return;
    // The signal comes after each store while the dialog is still open, so the list behind it
    // already shows the stored ticket and stays on it.
    connect(entry.get(), &TZservicechangefrm::stored, this, [this](const QString &reportNo) {
        RunGuarded(m_context.messages, [&] { m_rules.reload(reportNo); });
        showCaption();
    });
    entry->exec();
}

void TZServicefrm::toggleProfit()
{
    // Hiding needs no right; only showing the profit is checked, and again each time.
    if (profit->isVisible()) {
        profit->hide();
        profitButton->setText(QStringLiteral("显示利润"));
        return;
    }
    if (!checkRight(ProfitRight))
        return;
    profit->show();
    profitButton->setText(QStringLiteral("取消显示"));
    showCaption();
}

void TZServicefrm::showCaption()
{
    band->setText(m_rules.caption());
    Dataset &tickets = m_rules.tickets();
    // asMoney needs a current row, so an empty list shows an empty text. The label is filled even
    // while hidden.
    profit->setText(tickets.isEmpty() ? QString()
                                      : tickets.asMoney(QStringLiteral("利润")).toString(2));
}

void TZServicefrm::alertOverdue()
{
    QStringList alerts;
    // The texts are collected first and shown afterwards, so no query is open while the message
    // boxes wait.
    RunGuarded(m_context.messages, [&] { alerts = m_rules.overdueAlerts(); });
    for (const QString &text : alerts)
        m_context.messages.ShowInfo(text);
}

bool TZServicefrm::checkRight(int right)
{
    // A check that ends early inside the guard counts as not granted.
    bool granted = false;
    RunGuarded(m_context.messages, [&] {
        granted =
            CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages, right);
    });
    return granted;
}

void TZServicefrm::printBill(ServicePrint kind)
{
    if (!checkRight(ServicePrintRight))
        return;
    Dataset &tickets = m_rules.tickets();
    // The blank form needs no ticket and is the one kind that may be printed from an empty list.
    if (kind != ServicePrint::BlankDispatch && IsEmptyData(m_context.messages, tickets))
        return;
    // The number is empty only for the blank form on an empty list; with rows present it is the
    // current ticket's, whatever the kind.
    const QString reportNo =
        tickets.isEmpty() ? QString() : tickets.asString(QStringLiteral("报障单号"));
    RunGuarded(m_context.messages, [&] {
        PrintServiceBill(m_context.report, m_context.session, m_context.dm.Connection1(),
                         m_context.messages, kind, reportNo, design->isChecked());
    });
}
