/*
 * Builds the loan window: statistics, an entry page each for money lent and borrowed, and a list
 * of settlements. One LoanPage class serves both directions, with the lent flag choosing captions,
 * object names, the amount column and the categories. Its overrides carry data between the widgets
 * and the rules: showRow and showDraft fill the fields, takeDraft reads them back into the draft.
 * A page's changed signal makes TMLoanworkfrm read the statistics again, and a deleted settlement
 * makes both pages read their lists again.
 */
#include "finance/loans/loan_window.h"

#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"
#include "finance/money/money_list_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each item carries its LoanState as data, so the entries can be reordered or renamed without
// touching ChosenState.
QComboBox *StateChoice(const char *name)
{
    QComboBox *box = ChoiceField(name);
    box->addItem(QStringLiteral("未结算"), int(LoanState::Open));
    box->addItem(QStringLiteral("已结算"), int(LoanState::Settled));
    box->addItem(QStringLiteral("全部单据"), int(LoanState::All));
    return box;
}

// The cast holds only for boxes filled by StateChoice.
LoanState ChosenState(const QComboBox *box)
{
    return LoanState(ChosenIn(box));
}

} // namespace

// The arguments to MoneyWindow use the parameter lent, because m_lent is set only after the base
// has been built. The rules object made here is what loans() later casts back to.
LoanPage::LoanPage(const WindowContext &context, bool lent)
    : MoneyWindow(
          context,
          std::make_unique<LoanWindowRules>(context.session, context.dm, context.messages, lent),
          lent ? QStringLiteral("借出开单") : QStringLiteral("借入开单"),
          lent ? QStringLiteral("借出款项管理") : QStringLiteral("借入款项管理"),
          {QStringLiteral("单号"), QStringLiteral("业务日期"), QStringLiteral("单位编号"),
           QStringLiteral("单位名称"),
           lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额"),
           QStringLiteral("结算金额"), QStringLiteral("结余金额")})
    , m_lent(lent)
{
    designBox()->setText(QStringLiteral("打印设计"));
    designBox()->setObjectName(lent ? QStringLiteral("cp1") : QStringLiteral("cp2"));
    QPushButton *settle = toolButton(lent ? QStringLiteral("收款") : QStringLiteral("还款"),
                                     lent ? "RzToolButton2" : "RzToolButton3");
    m_state = StateChoice(lent ? "com1" : "com2");
    m_name = TextField(lent ? "f3" : "f4");
    m_name->setMinimumWidth(100);
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(lent ? QStringLiteral("search1") : QStringLiteral("search2"));

    // named() gives "e1" on the lent page and "a1" on the borrowed one. The bytes from toLatin1
    // live to the end of the statement, long enough for the call that reads them.
    m_category = ChoiceField(named("e1").toLatin1());
    const PickedName party =
        PickedNameField(named("e3").toLatin1(), lent ? "SpeedButton1" : "SpeedButton2");
    m_party = party.name;
    m_pick = party.button;
    m_account = ChoiceField(named("e4").toLatin1());
    m_date = DateField(named("e5").toLatin1());
    m_handler = ChoiceField(named("e6").toLatin1());
    m_note = TextField(named("e7").toLatin1());
    m_number = TextField(named("e2").toLatin1(), true);
    m_maker = TextField(named("e0").toLatin1(), true);
    m_amount = TextField(named("e8").toLatin1());
    addField(lent ? QStringLiteral("借出类别:") : QStringLiteral("借入类别:"), m_category);
    addField(lent ? QStringLiteral("借款单位:") : QStringLiteral("贷方单位:"), party.row);
    addField(lent ? QStringLiteral("借出账号:") : QStringLiteral("款项去向:"), m_account);
    addField(lent ? QStringLiteral("借出日期:") : QStringLiteral("借入日期:"), m_date);
    addField(QStringLiteral("经手人员:"), m_handler);
    addField(QStringLiteral("备注(M):"), m_note);
    addField(lent ? QStringLiteral("借出单号:") : QStringLiteral("借入单号:"), m_number);
    addField(QStringLiteral("制 单 人:"), m_maker);
    addField(lent ? QStringLiteral("借出金额:") : QStringLiteral("借入金额:"), m_amount);
    // The search over the list goes in a row of its own: beside the tool buttons the window
    // would be wider than a small screen.
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_state);
    searchRow->addWidget(m_name, 1);
    searchRow->addWidget(search);
    form()->addRow(searchRow);

    Database &db = *context.dm.Connection1();
    // The limit comes from the very column SaveLoan writes for this direction, so the entry
    // follows the table's definition.
    LimitToColumn(m_amount,
                  TableColumnRule(db, QStringLiteral("财_借贷业务"),
                                  lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额")));
    // Offers just the rows directly under one parent: those whose 所属科目 is 11001 on the lent page,
    // 21501 on the borrowed one.
    FillChoices(m_category, db,
                QStringLiteral("select 科目编号,科目名称 from 财_会计科目 where 所属科目=:p order "
                               "by 科目编号"),
                {{"p", lent ? 11001 : 21501}});
    FillAccounts(m_account, db, 0);
    FillEmployees(m_handler, db);
    confirmOnEnter(m_amount, m_note);
    connect(party.button, &QToolButton::clicked, this, [this] {
        // The button has an effect only while a document is being edited, since the party goes
        // straight into the draft.
        if (!rules().isEditing())
            return;
        const QVariant party = pick(m_lent ? 5 : 6, QStringLiteral("单位编号"));
        // A null value means nothing was picked; the draft keeps its party.
        if (party.isNull())
            return;
        // SetParty comes first, because the name shown is then read back from the draft. takeDraft
        // does not read the party, so this is where a picked one enters the draft.
        loans().SetParty(party.toInt());
        m_party->setText(loans().draft().partyName);
        m_account->setFocus();
    });
    connect(settle, &QPushButton::clicked, this, &LoanPage::settle);
    connect(search, &QPushButton::clicked, this, [this] {
        // When Search returns false, the fields stay as they are.
        if (loans().Search(ChosenState(m_state), m_name->text()))
            showCurrent();
    });
}

// The cast needs no check at run time: the constructor always gives the base a LoanWindowRules.
LoanWindowRules &LoanPage::loans() const
{
    return static_cast<LoanWindowRules &>(rules());
}

QString LoanPage::named(const char *lentName) const
{
    // The borrowed page names its fields "a…" where the lent page has "e…".
    QString name = QString::fromLatin1(lentName);
    // "e3" becomes "a3" on the borrowed page; a name that does not begin with e is returned
    // unchanged.
    if (!m_lent && name.startsWith(u'e'))
        name[0] = u'a';
    return name;
}

void LoanPage::settle()
{
    const std::optional<SettleRequest> request = loans().settleRequest();
    QuickSettlement *settlement = context().dm.quickSettlement();
    // Either may be missing: there may be no request to settle, or the data module may have no
    // quick settlement. Both cases end without a change.
    if (!request || !settlement)
        return;
    settlement->settle(*request);
    // The settled and remaining amounts are columns of this list, so it is read again before
    // changed() has the statistics do the same.
    reopen();
    emit changed();
}

// Entry starts at the party button on the lent page and at the category on the borrowed one.
QWidget *LoanPage::firstField() const
{
    return m_lent ? m_pick : m_category;
}

// The combo boxes are not touched; the text boxes and the date are emptied.
void LoanPage::clearForm()
{
    for (QLineEdit *box : {m_party, m_note, m_number, m_maker, m_amount})
        box->clear();
    ShowDate(m_date, {});
}

void LoanPage::showRow()
{
    // Reads the current record of the list. The list's query must also deliver fields the grid
    // does not show, such as 业务类别, 业务账户, 经手人员 and 备注.
    const Dataset &row = rules().list();
    ChooseIn(m_category, row.asInt(QStringLiteral("业务类别")));
    m_party->setText(row.asString(QStringLiteral("单位名称")));
    ChooseIn(m_account, row.asInt(QStringLiteral("业务账户")));
    ShowDate(m_date, row.value(QStringLiteral("业务日期")).toDate());
    ChooseIn(m_handler, row.asInt(QStringLiteral("经手人员")));
    m_note->setText(row.asString(QStringLiteral("备注")));
    m_number->setText(row.asString(QStringLiteral("单号")));
    m_maker->setText(row.asString(QStringLiteral("开单人员")));
    m_amount->setText(
        MoneyText(row.asMoney(m_lent ? QStringLiteral("借出金额") : QStringLiteral("借入金额"))));
}

void LoanPage::showDraft()
{
    const LoanDraft &d = loans().draft();
    ChooseIn(m_category, d.category);
    m_party->setText(d.partyName);
    ChooseIn(m_account, d.account);
    ShowDate(m_date, d.date);
    ChooseIn(m_handler, d.handler);
    m_note->setText(d.note);
    m_number->setText(d.number);
    m_maker->setText(context().session.OperatorName);
    // A new draft shows an empty box to type into instead of a zero; a draft of a saved document
    // shows its amount.
    m_amount->setText(d.isNew ? QString() : MoneyText(d.amount));
}

// Leaves out the number, which is only displayed, and the party, which the pick button has already
// stored through SetParty.
void LoanPage::takeDraft()
{
    LoanDraft &d = loans().draft();
    d.category = ChosenIn(m_category);
    // The name is taken along with the id because SaveLoan passes both to the cash row.
    d.categoryName = m_category->currentText();
    d.account = ChosenIn(m_account);
    d.date = DateIn(m_date);
    d.handler = ChosenIn(m_handler);
    d.note = m_note->text();
    d.amount = EnteredMoney(m_amount);
}

void LoanPage::setFieldsEditable(bool editable)
{
    // m_pick stands in for m_party, as the party changes only by picking. The number and the maker
    // are not listed either, so this call never opens them for typing.
    SetEditable({m_category, m_pick, m_account, m_date, m_handler, m_note, m_amount}, editable);
    // Sent each time the fields are locked, without telling why; the window answers by reading the
    // statistics again.
    if (!editable)
        emit changed();
}

TMLoanworkfrm::TMLoanworkfrm(const WindowContext &context)
    : m_context(context)
    , m_statistics(context.session, context.dm, context.messages)
    , m_settlements(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("借贷业务开单"));
    ApplyWindowConventions(this);
    resize(960, 640);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("P11"));
    layout->addWidget(m_pages);
    m_lentPage = new LoanPage(context, true);
    m_borrowedPage = new LoanPage(context, false);
    // The order of the tabs matters: the currentChanged handler below knows the statistics as 0
    // and the settlements as 3.
    m_pages->addTab(statisticsPage(), QStringLiteral("业务统计"));
    m_pages->addTab(m_lentPage, QStringLiteral("借出开单"));
    m_pages->addTab(m_borrowedPage, QStringLiteral("借入开单"));
    m_pages->addTab(settlementsPage(), QStringLiteral("已收已付查询/操作"));
    for (LoanPage *page : {m_lentPage, m_borrowedPage})
        connect(page, &LoanPage::changed, this, &TMLoanworkfrm::searchStatistics);
    // Connected after the tabs are added, since adding the first one already emits currentChanged.
    // The settlements are not read while the window is built, only when their tab is opened or a
    // search is asked for.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            searchStatistics();
        else if (page == 3) {
            m_settlements.Search(m_settlementName->text());
            m_settlementsPage->showRows();
        }
    });
}

QWidget *TMLoanworkfrm::statisticsPage()
{
    m_statisticsPage = new MoneyListPage(
        m_context, m_statistics.rows(),
        {{QStringLiteral("单号"), QStringLiteral("业务日期"), QStringLiteral("单位编号"),
          QStringLiteral("单位名称"), QStringLiteral("备注"), QStringLiteral("借出金额"),
          QStringLiteral("借入金额"), QStringLiteral("结算金额"), QStringLiteral("结余金额"),
          QStringLiteral("开单人员")},
         QStringLiteral("外部借贷查询"),
         {{QStringLiteral("打印统计报表"), [this] { return m_statistics.printJob(); }}}});
    QHBoxLayout *row = m_statisticsPage->tools();
    m_state = StateChoice("com3");
    m_statisticsName = TextField("f1");
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("b3"));
    row->addWidget(m_state);
    row->addWidget(new QLabel(QStringLiteral("输入要查询的单位名称:")));
    row->addWidget(m_statisticsName, 1);
    row->addWidget(search);
    connect(search, &QPushButton::clicked, this, &TMLoanworkfrm::searchStatistics);
    connect(m_statisticsName, &QLineEdit::returnPressed, this, &TMLoanworkfrm::searchStatistics);
    // The first read has to be made here, because the tab handler is not connected yet.
    searchStatistics();
    return m_statisticsPage;
}

void TMLoanworkfrm::searchStatistics()
{
    // A search that returns false leaves the earlier rows and totals standing together.
    if (!m_statistics.Search(ChosenState(m_state), m_statisticsName->text()))
        return;
    m_statisticsPage->showRows();
    m_statisticsPage->setTotals(
        QStringLiteral("借出未收款项：%1    借入未还款项：%2    借贷差额：%3")
            .arg(MoneyText(m_statistics.lentOpen()), MoneyText(m_statistics.borrowedOpen()),
                 MoneyText(m_statistics.difference())));
}

QWidget *TMLoanworkfrm::settlementsPage()
{
    m_settlementsPage = new MoneyListPage(
        m_context, m_settlements.rows(),
        {{QStringLiteral("结算单号"), QStringLiteral("借贷单号"), QStringLiteral("借贷单位"),
          QStringLiteral("结算日期"), QStringLiteral("结算账户"), QStringLiteral("账户名称"),
          QStringLiteral("结算金额"), QStringLiteral("结算方式"), QStringLiteral("结算员工")},
         QStringLiteral("外部借贷结算"),
         {}});
    QHBoxLayout *row = m_settlementsPage->tools();
    // Adds the button to the row at once, so the order of the calls below, mixed with the other
    // addWidget calls, is the order on screen.
    const auto button = [row](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    QPushButton *remove = button("删除", "b7");
    m_settlementName = TextField("f2");
    row->addWidget(new QLabel(QStringLiteral("输入要查询的单位名称:")));
    row->addWidget(m_settlementName, 1);
    QPushButton *search = button("查询", "b8");
    QPushButton *approve = button("审核结算单据", "b9");
    // This page has no sums, so the line for totals carries a hint on its use.
    m_settlementsPage->setTotals(
        QStringLiteral("查询借贷单据的结算状态，并可在收款单据未审核状态下删除错误的收付款数据"));
    const auto reload = [this] {
        m_settlements.Search(m_settlementName->text());
        m_settlementsPage->showRows();
    };
    connect(search, &QPushButton::clicked, this, reload);
    connect(remove, &QPushButton::clicked, this, [this] {
        // False means nothing was deleted, and the lists stay. After a deletion both entry pages
        // are read again, because their settled and remaining amounts depend on the settlements.
        if (!m_settlements.Delete())
            return;
        m_settlementsPage->showRows();
        m_lentPage->reload();
        m_borrowedPage->reload();
    });
    connect(approve, &QPushButton::clicked, this, [this] { m_settlements.Approve(); });
    // Makes the clicked row the dataset's current record. The index row, counted from 0, goes to
    // setRecNo unchanged.
    connect(m_settlementsPage->grid(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { m_settlements.rows().setRecNo(index.row()); });
    return m_settlementsPage;
}

void TMLoanworkfrm::closeEvent(QCloseEvent *event)
{
    // Either page may hold an unfinished entry, and one refusal keeps the window open. The
    // borrowed page is not asked when the lent page has already refused.
    if (m_lentPage->refusesToClose() || m_borrowedPage->refusesToClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
