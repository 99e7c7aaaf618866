#include "finance/money/credit_window.h"

#include "common/grid/column_validator.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/menu_commands.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"
#include "finance/money/money_list_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int EntryFinderCaller = 32, SearchFinderCaller = 52;
const QString ReceiptCommand = QStringLiteral("k4_1");

} // namespace

TKfgzfrm::TKfgzfrm(const WindowContext &context)
    : MoneyWindow(
          context,
          std::make_unique<CreditWindowRules>(context.session, context.dm, context.messages),
          QStringLiteral("客户挂账业务管理"), QStringLiteral("客户挂账业务管理"),
          {QStringLiteral("单号"), QStringLiteral("借贷单位"), QStringLiteral("业务日期"),
           QStringLiteral("业务类别"), QStringLiteral("挂账明细"), QStringLiteral("借出金额"),
           QStringLiteral("备注"), QStringLiteral("结算"), QStringLiteral("结算金额"),
           QStringLiteral("经手人")})
    , m_statistics(context.session, context.dm)
{
    designBox()->setText(QStringLiteral("打印设计"));
    connect(toolButton(QStringLiteral("收款"), "RzToolButton2"), &QPushButton::clicked, this,
            &TKfgzfrm::collect);
    tools()->addStretch();

    m_category = ChoiceField("e1");
    m_maker = TextField("e7", true);
    m_number = TextField("e2", true);
    m_date = DateField("e5");
    m_due = DateField("e9");
    const PickedName customer = PickedNameField("e3", "SpeedButton1");
    m_customer = customer.name;
    m_pick = customer.button;
    m_handler = ChoiceField("e6");
    m_amount = TextField("e8");
    m_account = ChoiceField("e4");
    m_withoutAccount = new QCheckBox(QStringLiteral("无账户挂账"));
    m_withoutAccount->setObjectName(QStringLiteral("c4"));
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(m_withoutAccount);
    m_note = TextField("e10");
    addField(QStringLiteral("挂账类别:"), m_category);
    addField(QStringLiteral("制 单 人:"), m_maker);
    addField(QStringLiteral("挂账单号:"), m_number);
    addField(QStringLiteral("挂账日期:"), m_date);
    addField(QStringLiteral("收款期限:"), m_due);
    addField(QStringLiteral("挂账单位:"), customer.row);
    addField(QStringLiteral("经手人员:"), m_handler);
    addField(QStringLiteral("借出金额:"), m_amount);
    addField(QStringLiteral("借出账号:"), accountRow);
    addField(QStringLiteral("备    注:"), m_note);

    Database &db = *context.dm.Connection1();
    LimitToColumn(m_amount,
                  TableColumnRule(db, QStringLiteral("财_客户挂账"), QStringLiteral("借出金额")));
    FillChoices(m_category, db,
                QStringLiteral("select 科目编号,科目名称 from 财_会计科目 where 所属科目=11001 "
                               "order by 科目编号"));
    FillEmployees(m_handler, db);
    FillAccounts(m_account, db, 0);
    connect(customer.button, &QToolButton::clicked, this, [this] {
        const QVariant customer = rules().isEditing() ? pick(EntryFinderCaller) : QVariant();
        if (customer.isNull())
            return;
        credits().SetCustomer(customer.toInt());
        m_customer->setText(credits().draft().customerName);
        m_account->setFocus();
    });
    connect(m_withoutAccount, &QCheckBox::toggled, this, [this](bool without) {
        if (rules().isEditing())
            m_account->setEnabled(!without);
    });
    confirmOnEnter(m_amount, m_note);
    addPage(statisticsPage(), QStringLiteral("挂账统计"), QStringLiteral("挂账开单"));
}

CreditWindowRules &TKfgzfrm::credits() const
{
    return static_cast<CreditWindowRules &>(rules());
}

QWidget *TKfgzfrm::statisticsPage()
{
    m_statisticsPage = new MoneyListPage(
        context(), m_statistics.rows(),
        {{QStringLiteral("单号"), QStringLiteral("业务日期"), QStringLiteral("挂账明细"),
          QStringLiteral("客户名称"), QStringLiteral("备注"), QStringLiteral("借出金额"),
          QStringLiteral("结算"), QStringLiteral("结算金额"), QStringLiteral("经手人"),
          QStringLiteral("开单人员")},
         QStringLiteral("客户挂账欠款"),
         {{QStringLiteral("打印统计报表"), [this] { return m_statistics.printJob(); }}}});
    m_statisticsPage->setFlagFields({QStringLiteral("结算")});
    QHBoxLayout *row = m_statisticsPage->tools();
    auto *states = new QButtonGroup(this);
    const char *captions[] = {"已结算", "未结算", "全部选取"};
    for (int i = 0; i < 3; ++i) {
        m_states[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        m_states[i]->setObjectName(QStringLiteral("r%1").arg(i + 1));
        states->addButton(m_states[i]);
        row->addWidget(m_states[i]);
    }
    m_states[1]->setChecked(true);
    row->addWidget(new QLabel(QStringLiteral("输入要查询的单位名称:")));
    m_name = TextField("f1");
    row->addWidget(m_name, 1);
    auto *find = new QToolButton;
    find->setObjectName(QStringLiteral("SpeedButton4"));
    find->setText(QStringLiteral("…"));
    row->addWidget(find);
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("c2"));
    row->addWidget(search);
    auto *collect = new QPushButton(QStringLiteral("收款"));
    collect->setObjectName(QStringLiteral("RzToolButton3"));
    row->addWidget(collect);
    connect(find, &QToolButton::clicked, this, [this] {
        const QVariant name = pick(SearchFinderCaller);
        if (!name.isNull())
            m_name->setText(name.toString());
    });
    connect(search, &QPushButton::clicked, this, &TKfgzfrm::searchStatistics);
    connect(m_name, &QLineEdit::returnPressed, this, &TKfgzfrm::searchStatistics);
    connect(collect, &QPushButton::clicked, this, &TKfgzfrm::collect);
    searchStatistics();
    return m_statisticsPage;
}

void TKfgzfrm::searchStatistics()
{
    int state = 0;
    while (state < 2 && !m_states[state]->isChecked())
        ++state;
    m_statistics.Search(CreditStatistics::State(state), m_name->text());
    m_statisticsPage->showRows();
    m_statisticsPage->setTotals(QStringLiteral("借出款项: %1    已收款项: %2    未收款项: %3")
                                    .arg(MoneyText(m_statistics.lent()),
                                         MoneyText(m_statistics.collected()),
                                         MoneyText(m_statistics.outstanding())));
}

void TKfgzfrm::collect()
{
    context().commands.run(ReceiptCommand);
}

QWidget *TKfgzfrm::firstField() const
{
    return m_category;
}

void TKfgzfrm::clearForm()
{
    for (QLineEdit *box : {m_number, m_maker, m_customer, m_amount, m_note})
        box->clear();
    ShowDate(m_date, {});
    ShowDate(m_due, {});
    m_withoutAccount->setChecked(false);
}

void TKfgzfrm::showRow()
{
    const Dataset &row = rules().list();
    ChooseIn(m_category, row.asInt(QStringLiteral("业务类别")));
    m_maker->setText(row.asString(QStringLiteral("开单人员")));
    m_number->setText(row.asString(QStringLiteral("单号")));
    ShowDate(m_date, row.value(QStringLiteral("业务日期")).toDate());
    ShowDate(m_due, row.value(QStringLiteral("收款期限")).toDate());
    m_customer->setText(row.asString(QStringLiteral("借贷单位")));
    ChooseIn(m_handler, row.asInt(QStringLiteral("经手人员")));
    m_amount->setText(MoneyText(row.asMoney(QStringLiteral("借出金额"))));
    ChooseIn(m_account, row.asInt(QStringLiteral("业务账户")));
    m_withoutAccount->setChecked(row.asInt(QStringLiteral("业务账户")) == 0);
    m_note->setText(row.asString(QStringLiteral("备注")));
}

void TKfgzfrm::showDraft()
{
    const CreditDraft &d = credits().draft();
    ChooseIn(m_category, d.category);
    m_maker->setText(context().session.OperatorName);
    m_number->setText(d.number);
    ShowDate(m_date, d.date);
    ShowDate(m_due, d.dueDate);
    m_customer->setText(d.customerName);
    ChooseIn(m_handler, d.handler);
    m_amount->setText(d.isNew ? QString() : MoneyText(d.amount));
    ChooseIn(m_account, d.account);
    m_withoutAccount->setChecked(!d.isNew && d.withoutAccount);
    m_account->setEnabled(!m_withoutAccount->isChecked());
    m_note->setText(d.note);
}

void TKfgzfrm::takeDraft()
{
    CreditDraft &d = credits().draft();
    d.category = ChosenIn(m_category);
    d.categoryName = m_category->currentText();
    d.date = DateIn(m_date);
    d.dueDate = DateIn(m_due);
    d.handler = ChosenIn(m_handler);
    d.amount = EnteredMoney(m_amount);
    d.withoutAccount = m_withoutAccount->isChecked();
    d.account = d.withoutAccount ? 0 : ChosenIn(m_account);
    d.note = m_note->text();
}

void TKfgzfrm::setFieldsEditable(bool editable)
{
    SetEditable({m_category, m_date, m_due, m_pick, m_handler, m_amount, m_account,
                 m_withoutAccount, m_note},
                editable);
}
