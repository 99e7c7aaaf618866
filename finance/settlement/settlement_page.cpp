/*
 * Shows settlement documents of one kind and lets the operator browse them or compose a new one.
 * The state lives in m_rules: button handlers call it and then refresh, which redraws the boxes
 * and the grid from it. Edits go the other way, header boxes through takeHeader into the draft and
 * amount cells through lineEdited into the lines. While refresh fills the widgets, m_refreshing
 * keeps their change signals from being taken for the operator's edits. The edit state decides
 * what the shared buttons do, and code that changes m_rules must call refresh for the window to
 * follow.
 */
#include "finance/settlement/settlement_page.h"

#include "common/frame/lookup_dialogs.h"
#include "common/frame/open_by_number.h"
#include "common/grid/column_validator.h"
#include "common/login/rights.h"
#include "common/report/document_marks.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "core/data/result_columns.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Read-only because the figures are worked out by m_rules and merely shown here by refresh.
QLineEdit *Total()
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Read-only unless asked otherwise; refresh asks for an editable cell in the amount column, and
// there just while composing.
QTableWidgetItem *Cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Fills a combo with (id, text) rows of a query, keeping the chosen id.
void Fill(QComboBox *box, Database &db, const QString &sql, const SqlParams &params = {})
{
    // The query must select the id first and the text second: the id becomes the item's data,
    // which takeHeader reads back. Clearing drops the earlier selection, so a caller that needs
    // one sets it afterwards with Choose.
    box->clear();
    QSqlQuery rows = db.exec(sql, params);
    while (db.next(rows))
        box->addItem(rows.value(1).toString(), rows.value(0));
}

void Choose(QComboBox *box, int id)
{
    // An id that is not in the list gives index -1, which leaves the box with nothing selected.
    box->setCurrentIndex(box->findData(id));
}

// The editor of a line's amount: the amount without its currency sign, as much as the column
// it is stored in holds.
class AmountCellDelegate : public QStyledItemDelegate {
public:
    AmountCellDelegate(const ColumnRule &rule, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_rule(rule)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        LimitToColumn(edit, m_rule);
        return edit;
    }
    // A cell reading ￥12.50 opens as 12.50. The cast relies on createEditor having made a
    // QLineEdit.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QString amount = index.data(Qt::EditRole).toString();
        amount.remove(QStringLiteral("￥"));
        static_cast<QLineEdit *>(editor)->setText(amount.trimmed());
    }

private:
    // Kept as a copy, because the constructor is given a temporary that is gone once the delegate
    // has been built.
    ColumnRule m_rule;
};

} // namespace

SettlementPage::SettlementPage(const WindowContext &context, SettlementKind kind, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, kind)
    , m_prior(new QPushButton(QStringLiteral("前单")))
    , m_next(new QPushButton(QStringLiteral("后单")))
    , m_new(new QPushButton)
    , m_delete(new QPushButton)
    , m_searchField(new QComboBox)
    , m_searchText(new QLineEdit)
    , m_party(new QComboBox)
    , m_method(new QComboBox)
    , m_account(new QComboBox)
    , m_handler(new QLabel)
    , m_number(new QLabel)
    , m_date(new QDateEdit)
    , m_remark(new QLineEdit)
    , m_total(Total())
    , m_due(Total())
    , m_prepayment(Total())
    , m_deduct(new QCheckBox(QStringLiteral("预付款结账  结余：")))
    , m_composePanel(new QWidget)
    , m_useDates(new QCheckBox(QStringLiteral("按日期")))
    , m_from(new QDateEdit)
    , m_to(new QDateEdit)
    , m_lines(new QTableWidget(0, 8))
    , m_auditMark(new QLabel)
    , m_find(new QPushButton(QStringLiteral("...")))
{
    const SettlementKindRules &k = m_rules.kind();
    const bool moneyIn = FinanceCodeOf(k.writer).moneyIn;
    // The header's boxes are named as on the page of money received ("a…") or paid ("e…").
    const QChar page = moneyIn ? u'a' : u'e';
    const std::pair<QWidget *, int> named[] = {{m_party, 1},  {m_handler, 2}, {m_remark, 3},
                                               {m_method, 4}, {m_account, 5}, {m_number, 6},
                                               {m_date, 7}};
    // The party box becomes a1 where money comes in and e1 where it is paid out; the account box
    // a5 or e5.
    for (const auto &[box, number] : named)
        box->setObjectName(page + QString::number(number));
    m_new->setObjectName(QStringLiteral("b3"));
    m_delete->setObjectName(QStringLiteral("b4"));
    m_lines->setObjectName(QStringLiteral("lines"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    auto *print = new QPushButton(QStringLiteral("打印"));
    auto *design = new QCheckBox(QStringLiteral("打印设计"));
    // This local and the later one named refresh hide the methods of the same names inside the
    // constructor, hence this->refresh() in the lambdas.
    auto *find = new QPushButton(QStringLiteral("查询"));
    // The order matters: search casts the chosen index straight to
    // SettlementWindowRules::SearchField, so adding or moving an entry means changing that enum as
    // well.
    m_searchField->addItems({k.numberSearch, QStringLiteral("明细单号"), k.partySearch});
    // Starts the search with the current month as six digits, year then month.
    m_searchText->setText(context.session.CurrentDate.toString(QStringLiteral("yyyyMM")));
    auto *toolbar = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_prior), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_new), static_cast<QWidget *>(m_delete),
                       static_cast<QWidget *>(print), static_cast<QWidget *>(exit),
                       static_cast<QWidget *>(design)})
        toolbar->addWidget(w);
    toolbar->addStretch();
    toolbar->addWidget(m_searchField);
    toolbar->addWidget(m_searchText);
    toolbar->addWidget(find);
    toolbar->addWidget(m_find);

    m_party->setMinimumContentsLength(16);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *header = new QGridLayout;
    header->addWidget(
        new QLabel(moneyIn ? QStringLiteral("借款单位:") : QStringLiteral("贷款单位:")), 0, 0);
    header->addWidget(m_party, 0, 1);
    header->addWidget(
        new QLabel(moneyIn ? QStringLiteral("收 款 员:") : QStringLiteral("经手人员:")), 0, 2);
    header->addWidget(m_handler, 0, 3);
    header->addWidget(
        new QLabel(moneyIn ? QStringLiteral("收款方式:") : QStringLiteral("付款方式:")), 1, 0);
    header->addWidget(m_method, 1, 1);
    header->addWidget(
        new QLabel(moneyIn ? QStringLiteral("收款去向:") : QStringLiteral("付款来源:")), 1, 2);
    header->addWidget(m_account, 1, 3);
    header->addWidget(new QLabel(moneyIn ? QStringLiteral("收款单号") : QStringLiteral("付款单号")),
                      2, 0);
    header->addWidget(m_number, 2, 1);
    header->addWidget(new QLabel(moneyIn ? QStringLiteral("收款日期") : QStringLiteral("付款日期")),
                      2, 2);
    header->addWidget(m_date, 2, 3);
    header->addWidget(new QLabel(QStringLiteral("备 注(M):")), 3, 0);
    header->addWidget(m_remark, 3, 1, 1, 3);
    m_auditMark->setObjectName(QStringLiteral("auditMark"));
    // A label has no clicked signal, so presses on the mark are caught in eventFilter.
    m_auditMark->installEventFilter(this);
    header->addWidget(m_auditMark, 0, 4, 4, 1);

    auto *totals = new QHBoxLayout;
    totals->addWidget(
        new QLabel(moneyIn ? QStringLiteral("收款金额:") : QStringLiteral("付款金额:")));
    totals->addWidget(m_total);
    totals->addWidget(
        new QLabel(moneyIn ? QStringLiteral("合共未收金额:") : QStringLiteral("合共未付金额:")));
    totals->addWidget(m_due);
    if (kind == SettlementKind::Receipt) {
        totals->addWidget(m_deduct);
        totals->addWidget(m_prepayment);
    } else {
        m_deduct->hide();
        m_prepayment->hide();
    }

    auto *refresh = new QPushButton(QStringLiteral("刷选"));
    refresh->setObjectName(QStringLiteral("refresh"));
    for (QDateEdit *day : {m_from, m_to}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *panel = new QHBoxLayout(m_composePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(m_useDates);
    panel->addWidget(m_from);
    panel->addWidget(new QLabel(QStringLiteral("至")));
    panel->addWidget(m_to);
    panel->addWidget(refresh);
    panel->addStretch();

    // The column order is fixed by number elsewhere: refresh fills columns 0 to 7 in this order,
    // and the amount is column 7 for the delegate and for lineEdited. A column inserted here
    // shifts all of these.
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("所属机构"), QStringLiteral("单据号"), QStringLiteral("业务日期"),
         QStringLiteral("备注"), QStringLiteral("总金额"),
         moneyIn && kind == SettlementKind::Receipt ? QStringLiteral("已收款金额")
                                                    : QStringLiteral("已结算金额"),
         moneyIn ? QStringLiteral("未收金额") : QStringLiteral("未付金额"),
         moneyIn ? QStringLiteral("本次收款") : QStringLiteral("本次付款")});
    // The number by which a bill is told apart shows whole; the note takes what is left.
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_lines->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The branch column shows for payments alone; refresh fills it for the other kinds too, so the
    // numbering stays the same.
    m_lines->setColumnHidden(0, kind != SettlementKind::Payment);
    // The view does not take ownership of a column delegate, so m_lines is also passed as its
    // parent to free it.
    m_lines->setItemDelegateForColumn(
        7, new AmountCellDelegate(TableColumnRule(*context.dm.Connection1(),
                                                  QStringLiteral("财_结算明细"),
                                                  QStringLiteral("本次款项")),
                                  m_lines));
    // The page's popup previews the whole window as it stands; the lines have their own.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *pagePrint = new QAction(QStringLiteral("打印页面报表"), this);
    addAction(pagePrint);
    // The form is looked up when the action runs, since the page may be placed in its window after
    // it has been constructed.
    connect(pagePrint, &QAction::triggered, this, [this] {
        QWidget *form = OwnForm(this);
        PreviewForm(form, form->windowTitle());
    });
    m_lines->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *autoFill = new QAction(QStringLiteral("自动填入金额"), m_lines);
    m_lines->addAction(autoFill);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(header);
    layout->addWidget(m_composePanel);
    layout->addLayout(totals);
    layout->addWidget(m_lines, 1);

    // Comes before the connections below: the first item added to an empty combo selects itself,
    // and takeHeader should not hear of that.
    fillLookups();
    connect(m_prior, &QPushButton::clicked, this, [this] {
        m_rules.Prior();
        this->refresh();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_rules.Next();
        this->refresh();
    });
    connect(m_new, &QPushButton::clicked, this, &SettlementPage::newOrConfirm);
    connect(m_delete, &QPushButton::clicked, this, &SettlementPage::deleteOrCancel);
    connect(exit, &QPushButton::clicked, this, &SettlementPage::closeRequested);
    // Captures just the page and is copied into the two lambdas below. Their connections have the
    // page as context, so they end with it.
    const RightChecker checkRight = [this](int right) {
        return CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages,
                          right);
    };
    connect(design, &QCheckBox::toggled, this,
            [design, checkRight] { GuardReportDesignBox(checkRight, design); });
    // The design box is read at the moment of the click. Without a print job from m_rules nothing
    // is printed.
    connect(print, &QPushButton::clicked, this, [this, design, checkRight] {
        if (const std::optional<PrintJob> job = m_rules.PrintJobOf(design->isChecked()))
            PrintDocument(m_context.report, m_context.session, checkRight, *job);
    });
    // Two different buttons: this one runs the search with the text in the box, while m_find opens
    // the finder dialog to pick a value.
    connect(find, &QPushButton::clicked, this, &SettlementPage::search);
    connect(m_find, &QPushButton::clicked, this, &SettlementPage::find);
    // The activated signal comes from the operator's choice and not from filling the list in code,
    // so newOrConfirm can rebuild the box without loading lines.
    connect(m_party, &QComboBox::activated, this, &SettlementPage::chooseParty);
    // Chooses the same party again, which is how changed dates take effect on the lines.
    connect(refresh, &QPushButton::clicked, this, &SettlementPage::chooseParty);
    connect(m_lines, &QTableWidget::cellChanged, this, &SettlementPage::lineEdited);
    connect(autoFill, &QAction::triggered, this, [this] {
        m_rules.AutoFill();
        this->refresh();
    });
    // A settled document opens in its own window.
    OnPick(m_lines, this, [this](const QModelIndex &at) {
        // While composing, a pick opens nothing, as the grid is then used for entering amounts.
        // The row is checked against the lines because it indexes them directly.
        const int row = at.row();
        if (m_rules.editState() != EditState::Browse || row < 0 || row >= m_rules.lines().size())
            return;
        OpenBillByNumber(m_context.dm, m_context.messages, m_context.documents,
                         m_context.session.EditionName, m_rules.lines()[row].document);
    });
    // Also fires when newOrConfirm unticks the box in code, so the flag in m_rules follows it
    // there.
    connect(m_deduct, &QCheckBox::toggled, this,
            [this](bool on) { m_rules.deductPrepayment = on; });
    // What the operator chooses in the header stays in the composition: every refresh shows
    // the draft again.
    connect(m_method, &QComboBox::currentIndexChanged, this, &SettlementPage::takeHeader);
    connect(m_account, &QComboBox::currentIndexChanged, this, &SettlementPage::takeHeader);
    connect(m_date, &QDateEdit::dateChanged, this, &SettlementPage::takeHeader);
    connect(m_remark, &QLineEdit::textChanged, this, &SettlementPage::takeHeader);
}

void SettlementPage::takeHeader()
{
    // Refresh sets the boxes one after another. Without this check, setting the method would at
    // once copy the account, date and remark still left from the last display into the draft.
    if (m_refreshing || m_rules.editState() == EditState::Browse)
        return;
    SettlementWindowRules::Header &draft = m_rules.draft();
    // A box with nothing selected has no data and gives 0, the same value refresh uses for a
    // missing choice.
    draft.method = m_method->currentData().toInt();
    draft.account = m_account->currentData().toInt();
    draft.date = m_date->date();
    draft.remark = m_remark->text();
}

void SettlementPage::fillLookups()
{
    Database &db = *m_context.dm.Connection1();
    Fill(m_method, db,
         QStringLiteral("select 排列编号,类别名字 from 公共数据表 where 类别=7 order by 排列编号"));
    // Branch names are kept by id, because the lines carry just the branch number.
    QSqlQuery branches = db.exec(QStringLiteral("select autoid,shop from 企业体系"));
    while (db.next(branches))
        m_branchNames.insert(branches.value(0).toInt(), branches.value(1).toString().trimmed());
    // The operator's branch's accounts, chosen by number.
    Fill(m_account, db,
         QStringLiteral("select 账户编号,账户名称 from 财_账户 where shopid=:s order by 账户编号"),
         {{"s", m_context.session.CurrentBranchId}});
}

void SettlementPage::refresh()
{
    // Stays set until the last widget is filled. An early return added in between would leave it
    // set, and later edits would then be ignored.
    m_refreshing = true;
    const bool composing = m_rules.editState() != EditState::Browse;
    m_new->setText(composing ? QStringLiteral("确定") : QStringLiteral("新增"));
    m_delete->setText(composing ? QStringLiteral("取消") : QStringLiteral("删除"));
    const QString red = composing ? QStringLiteral("color: red") : QString();
    m_new->setStyleSheet(red);
    m_delete->setStyleSheet(red);
    m_prior->setEnabled(!composing);
    m_next->setEnabled(!composing);
    m_composePanel->setVisible(composing);
    // Each state has its own finder number, and 0 means there is no finder to offer, so the button
    // is hidden.
    m_find->setVisible((composing ? m_composingCaller : m_browsingCaller) != 0);
    for (QWidget *w : {static_cast<QWidget *>(m_party), static_cast<QWidget *>(m_method),
                       static_cast<QWidget *>(m_account), static_cast<QWidget *>(m_date),
                       static_cast<QWidget *>(m_remark), static_cast<QWidget *>(m_deduct)})
        w->setEnabled(composing);
    // Null when there is no document to show; the uses below then fall back to empty texts, id 0
    // and the session's date.
    const SettlementWindowRules::Header *header = m_rules.shown();
    // While browsing, the party box holds just the shown document's party. While composing it is
    // left alone, because newOrConfirm or find has filled it and the operator's choice must
    // survive a refresh.
    if (!composing) {
        m_party->clear();
        if (header)
            m_party->addItem(header->partyName, header->party);
    }
    Choose(m_method, header ? header->method : 0);
    Choose(m_account, header ? header->account : 0);
    m_number->setText(header ? header->number : QString());
    // A document being composed shows the operator now logged in, a stored one its author.
    m_handler->setText(header ? (composing ? m_context.session.OperatorName : header->author)
                              : QString());
    m_date->setDate(header ? header->date : m_context.session.CurrentDate);
    m_remark->setText(header ? header->remark : QString());
    // The mark belongs to a stored document, so it is hidden while composing and when nothing is
    // shown.
    m_auditMark->setVisible(header && !composing);
    if (header && !composing)
        ShowAuditMark(m_auditMark, *m_context.dm.Connection1(), header->number,
                      m_context.session.ReportFolder);
    const QList<SettlementWindowRules::Line> &lines = m_rules.lines();
    // Row n of the grid is entry n of m_rules.lines(); lineEdited and the pick handler pass the
    // grid row on as that index, so sorting the grid would break them.
    m_lines->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const SettlementWindowRules::Line &line = lines[row];
        // A branch id without a name shows as an empty cell.
        m_lines->setItem(row, 0, Cell(m_branchNames.value(line.branch)));
        m_lines->setItem(row, 1, Cell(line.document));
        m_lines->setItem(row, 2, Cell(line.date.toString(QStringLiteral("yyyy-MM-dd"))));
        m_lines->setItem(row, 3, Cell(line.remark));
        m_lines->setItem(row, 4, Cell(line.full.toString(2)));
        m_lines->setItem(row, 5, Cell(line.settled.toString(2)));
        m_lines->setItem(row, 6, Cell(line.due().toString(2)));
        // Setting an item raises cellChanged, which lineEdited ignores while m_refreshing is set.
        // An amount of 12.5 shows as ￥12.50.
        m_lines->setItem(row, 7, Cell(QStringLiteral("￥") + line.amount.toString(2), composing));
    }
    m_total->setText(m_rules.total().toString(2));
    m_due->setText(m_rules.totalDue().toString(2));
    m_prepayment->setText(m_rules.prepaymentBalance().toString(2));
    // Red marks a balance above zero, that is, money there to deduct; zero or less is maroon.
    const QString balanceColour = m_rules.prepaymentBalance() > Money()
                                      ? QStringLiteral("color: red")
                                      : QStringLiteral("color: maroon");
    m_prepayment->setStyleSheet(balanceColour);
    m_deduct->setStyleSheet(balanceColour);
    m_refreshing = false;
}

bool SettlementPage::eventFilter(QObject *watched, QEvent *event)
{
    // The press is consumed whether or not AuditStamp reports a change; the redraw happens just
    // when it does, and the keyboard goes to the first box either way.
    if (watched == m_auditMark && event->type() == QEvent::MouseButtonPress) {
        if (m_rules.AuditStamp())
            refresh();
        KeyboardToFirstBox(OwnForm(this));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// One button with two meanings: 新增 starts a composition while browsing, 确定 confirms it while
// composing.
void SettlementPage::newOrConfirm()
{
    if (m_rules.editState() == EditState::Browse) {
        // When m_rules declines to start, nothing has been touched yet and the page goes on
        // browsing.
        if (!m_rules.New())
            return;
        // The date range is proposed from the first of the current month to the current day;
        // chooseParty applies it only when the date box is ticked.
        m_from->setDate(
            QDate(m_context.session.CurrentDate.year(), m_context.session.CurrentDate.month(), 1));
        m_to->setDate(m_context.session.CurrentDate);
        m_deduct->setChecked(false);
        refresh();
        // The blank first entry with id 0 makes the operator choose: chooseParty ignores 0, so no
        // lines load until a real party is picked.
        m_party->clear();
        m_party->addItem(QString(), 0);
        for (const SettlementWindowRules::Party &party : m_rules.Parties(0))
            m_party->addItem(party.name, party.id);
        m_party->setCurrentIndex(0);
        return;
    }
    // Reads the boxes once more, so that Confirm works from what is on the screen.
    takeHeader();
    m_rules.Confirm();
    // Drawn whatever Confirm did: the page follows the edit state it finds in m_rules, whether
    // that is still composing or back to browsing.
    refresh();
}

void SettlementPage::deleteOrCancel()
{
    // The counterpart of newOrConfirm: deletes the shown document while browsing, drops the draft
    // while composing.
    if (m_rules.editState() == EditState::Browse)
        m_rules.Delete();
    else
        m_rules.Cancel();
    refresh();
}

void SettlementPage::chooseParty()
{
    const int party = m_party->currentData().toInt();
    // Lines are loaded for a composition alone, and id 0 is the blank entry.
    if (m_rules.editState() == EditState::Browse || party == 0)
        return;
    // Left empty when the date box is not ticked, which passes no date range to m_rules.
    std::optional<std::pair<QDate, QDate>> days;
    if (m_useDates->isChecked())
        days = std::pair{m_from->date(), m_to->date()};
    m_rules.ChooseParty(party, days);
    refresh();
}

void SettlementPage::search()
{
    // The index is the position in the list built in the constructor, so 0 is the kind's number
    // search, 1 the line's document number and 2 its party search.
    m_rules.Search(SettlementWindowRules::SearchField(m_searchField->currentIndex()),
                   m_searchText->text());
    refresh();
}

void SettlementPage::setFinderCallers(int composing, int browsing)
{
    m_composingCaller = composing;
    m_browsingCaller = browsing;
    // Needed at once, as the visibility of the finder button depends on both numbers.
    refresh();
}

void SettlementPage::find()
{
    const bool composing = m_rules.editState() != EditState::Browse;
    const int caller = composing ? m_composingCaller : m_browsingCaller;
    // The button is hidden for 0 as well; this keeps a direct call from opening a finder without a
    // number.
    if (caller == 0)
        return;
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    const std::optional<FinderPick> pick = dialog.Show(caller);
    // Leaves party and search text as they were when the dialog gives no pick or an empty one.
    if (!pick || pick->values.isEmpty())
        return;
    // A party picked by number, or a name for the search box.
    const QVariant value = pick->values.front().value;
    // While browsing, the pick just fills the search box; the operator still starts the search.
    if (!composing) {
        m_searchText->setText(value.toString());
        return;
    }
    // chooseParty reads the party from the box's current data, so the picked id is put there as
    // the single entry: a pick of 17 makes 17 the current data. A value that is not a number
    // becomes 0 and is ignored.
    m_party->clear();
    m_party->addItem(QString(), value.toInt());
    chooseParty();
}

void SettlementPage::lineEdited(int row, int column)
{
    // Skips the cells refresh itself writes and the columns that hold no amount.
    if (m_refreshing || column != 7)
        return;
    QString text = m_lines->item(row, column)->text().trimmed();
    // The editor opens without the sign, but the operator may type or paste one, so it is removed
    // before m_rules gets the text.
    text.remove(QStringLiteral("￥"));
    m_rules.SetAmount(row, text);
    // After the grid is done with the edited cell, which the refresh replaces.
    QMetaObject::invokeMethod(this, &SettlementPage::refresh, Qt::QueuedConnection);
}
