/*
 * Shows the account register with the current account's cash flow and a pie of the balances below
 * it. AccountRules owns the data; the window redraws in response to the list's signals. Scrolling
 * reloads the cash flow and the chart, while a post or a delete refreshes the chart alone. Neither
 * scrolling nor the refresh button reloads anything during an edit.
 */
#include "masterdata/organisation/account_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QToolButton>

TMBankfrm::TMBankfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : RegisterWindow(
          session, messages, std::make_unique<AccountRules>(session, dm, messages),
          QStringLiteral("账户管理"), {},
          {RegisterBox::of("账户编号", "账户编号"), RegisterBox::of("账户号码", "账户号码"),
           RegisterBox::of("账户名称", "账户名称"), RegisterBox::of("账户说明", "账户说明"),
           RegisterBox::of("金额", "金额", RegisterBox::Type::ReadOnly),
           RegisterBox::of("所属机构", "shopid", RegisterBox::Type::Branch)},
          parent)
    , m_rules(static_cast<AccountRules &>(rules()))
{
    grid->setFillField(QStringLiteral("账户说明"));
    RzToolButton1 = NamedToolButton("RzToolButton1", QStringLiteral("刷新"));
    cashFlowGrid = new DataGrid;
    cashFlowGrid->setObjectName(QStringLiteral("cashFlow"));
    auto *cashFlowModel = new DatasetModel(&m_rules.cashFlow(), this);
    cashFlowModel->setReadOnly(true);
    cashFlowGrid->setModel(cashFlowModel);
    balances = new QPieSeries(this);
    auto *pie = new QChart;
    // The chart takes ownership of the series and the view that of the chart, so neither is
    // deleted by hand.
    pie->addSeries(balances);
    chart = new QChartView(pie);
    chart->setObjectName(QStringLiteral("chart"));
    chart->setMinimumHeight(220);
    auto *lower = new QHBoxLayout;
    lower->addWidget(cashFlowGrid, 3);
    lower->addWidget(chart, 2);
    // Relies on the base window's layout being a box layout; the cast does not check it.
    auto *column = static_cast<QBoxLayout *>(layout());
    column->insertWidget(1, RzToolButton1, 0, Qt::AlignLeft);
    column->addLayout(lower, 1);

    connect(&m_rules.list(), &Dataset::afterScroll, this, [this] {
        if (!m_rules.isEditing())
            reload(false);
        showState();
    });
    connect(RzToolButton1, &QToolButton::clicked, this, [this] {
        if (!m_rules.isEditing())
            reload(true);
    });
    connect(&m_rules.list(), &Dataset::afterPost, this, [this] { refreshChart(); });
    connect(&m_rules.list(), &Dataset::afterDelete, this, [this] { refreshChart(); });
    reload(false);
    showState();
}

// The list is opened before the cash flow, which is read for the list's current account. After an
// error the chart is still redrawn from what the list holds.
void TMBankfrm::reload(bool accounts)
{
    try {
        if (accounts)
            m_rules.Open();
        m_rules.LoadCashFlow();
    } catch (const std::exception &error) {
        messages().ShowError(error);
    }
    refreshChart();
}

// Balances of 300, -50 and 0 give one slice of 300 under a title total of 250.
void TMBankfrm::refreshChart()
{
    balances->clear();
    Dataset &list = m_rules.list();
    // A pie has no negative or empty slices: an overdrawn or empty account, and a new one not
    // named yet, show none; the title's total is exact.
    for (int row = 0; row < list.recordCount(); ++row) {
        const QString name = list.valueAt(row, QStringLiteral("账户名称")).toString();
        const double balance =
            ChartValue(Money::fromSql(list.valueAt(row, QStringLiteral("金额"))));
        if (!name.isEmpty() && balance > 0)
            balances->append(name, balance);
    }
    chart->chart()->setTitle(m_rules.ChartTitle());
    // Without a slice the chart would be an empty frame: the cash flow takes the width.
    chart->setVisible(balances->count() > 0);
}

// The base class sets the general state first; the lines below then adjust single boxes, so the
// order matters.
void TMBankfrm::showState()
{
    RegisterWindow::showState();
    const bool editing = m_rules.isEditing();
    // The branch is chosen once, when the account is added.
    binder()->setReadOnly(box(QStringLiteral("shopid")),
                          m_rules.state() != RegisterRules::State::New);
    // The number opens only during an edit, and then only if the rules find it free to change.
    binder()->setReadOnly(box(QStringLiteral("账户编号")), !editing || !m_rules.NumberEditable());
    // An overdrawn account's balance shows in red.
    Dataset &list = m_rules.list();
    // The open and empty tests come first so that the balance is read only from an existing row.
    const bool negative = list.isOpen() && !list.isEmpty() &&
                          Money::fromSql(list.value(QStringLiteral("金额"))) < Money();
    box(QStringLiteral("金额"))
        ->setStyleSheet(negative ? QStringLiteral("color: red;") : QString());
}
