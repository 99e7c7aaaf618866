/*
 * Shows the purchase and sales line lookup: a bar of criteria, a read-only grid and a footer with
 * count and total. The controls hold what the operator chose, and query() copies it into m_logic
 * just before the search; the kind alone is written as soon as its radio button changes. The
 * grid's model sits directly on the dataset of m_logic, so a query refills it without further code
 * here.
 */
#include "trade/sales/line_lookup_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"
#include "core/data/dataset_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TPinoutfrm::TPinoutfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_messages(context.messages)
    , m_logic(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("商品采购/销售查询"));
    // Has to run before the date boxes are made, as they start from the dates it sets. It sets
    // them before touching the database, so the boxes get today's date even when opening fails.
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    t1 = new QDateEdit(m_logic.from);
    t2 = new QDateEdit(m_logic.to);
    for (QDateEdit *edit : {t1, t2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    c3 = new QCheckBox(QStringLiteral("日期"));
    c3->setObjectName(QStringLiteral("c3"));
    c1 = new QRadioButton(QStringLiteral("品名"));
    auto *c2 = new QRadioButton(QStringLiteral("进销单位"));
    c1->setChecked(true);
    c4 = new QRadioButton(QStringLiteral("采购"));
    auto *c5 = new QRadioButton(QStringLiteral("销售"));
    c4->setChecked(true);
    // Radio buttons under one parent exclude each other by default. Two groups keep the choices
    // apart; without them, picking 销售 would clear the choice between 品名 and 进销单位.
    auto *fieldGroup = new QButtonGroup(this);
    fieldGroup->addButton(c1);
    fieldGroup->addButton(c2);
    auto *kindGroup = new QButtonGroup(this);
    kindGroup->addButton(c4);
    kindGroup->addButton(c5);
    b1 = new QComboBox;
    b1->setObjectName(QStringLiteral("b1"));
    // The line edit used for the Enter key below exists only while the box is editable.
    b1->setEditable(true);
    b1->setMinimumWidth(160);
    auto *query = NamedToolButton("b_1", QStringLiteral("查询"));
    auto *print = NamedToolButton("b2", QStringLiteral("打印"));
    auto *close = NamedToolButton("b0", QStringLiteral("退出"));
    auto *bar = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             c3, new QLabel(QStringLiteral("开始日期")), t1, new QLabel(QStringLiteral("结束日期")),
             t2, c1, c2, b1, query, c4, c5, print, close})
        bar->addWidget(widget);
    bar->addStretch();
    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("g1"));
    auto *model = new DatasetModel(&m_logic.lines(), this);
    // These are field names of the lookup's dataset: selected columns and aliases, plus 单位 and 小计,
    // which the dataset computes. A name changed in the lookup's SQL has to change here too.
    model->setColumnFields({QStringLiteral("日期"), QStringLiteral("单号"),
                            QStringLiteral("进销单位"), QStringLiteral("品名"),
                            QStringLiteral("数量"), QStringLiteral("单位"),
                            QStringLiteral("商品价格"), QStringLiteral("小计")});
    model->setReadOnly(true);
    grid->setModel(model);
    grid->setReadOnly(true);
    grid->setFillField(QStringLiteral("品名"));
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);

    connect(query, &QToolButton::clicked, this, &TPinoutfrm::query);
    // Enter on an empty box does nothing. The query button has no such check, so a search by dates
    // alone is started there.
    connect(b1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!b1->currentText().isEmpty())
            TPinoutfrm::query();
    });
    // Listening to c4 covers both directions, since its group switches it off when 销售 is picked.
    // The connection is made after c4 was ticked, so the starting kind is the lookup's own
    // default, purchases, which matches the button.
    connect(c4, &QRadioButton::toggled, this, [this](bool purchases) {
        m_logic.kind = purchases ? LineLookup::Kind::Purchases : LineLookup::Kind::Sales;
        showFooter();
    });
    connect(close, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    showFooter();
}

// Takes over the criteria as they stand at this moment; changing a date or the name field has no
// effect until the next query.
void TPinoutfrm::query()
{
    m_logic.field = c1->isChecked() ? LineLookup::Field::GoodsName : LineLookup::Field::Partner;
    m_logic.ranged = c3->isChecked();
    m_logic.from = t1->date();
    m_logic.to = t2->date();
    // The result is not needed: when the search is refused the operator has been told, the earlier
    // rows stay in the grid and the footer still describes them.
    RunGuarded(m_messages, [this] { m_logic.Query(b1->currentText()); });
    showFooter();
}

void TPinoutfrm::showFooter()
{
    const LineLookup::Footer sums = m_logic.footer();
    footer->setText(QStringLiteral("查询合计（笔）：%1    %2%3")
                        .arg(sums.lines)
                        .arg(m_logic.totalLabel(), sums.total.toString(2)));
}
