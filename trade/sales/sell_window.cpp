#include "trade/sales/sell_window.h"
#include "trade/sales/serial_window.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/frame/document_frame_widget.h"
#include "core/frame/finder.h"
#include "core/frame/lookup_dialogs.h"
#include "core/frame/named_button.h"
#include "core/grid/control_binder.h"
#include "core/ui/form_helpers.h"
#include "core/ui/window_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *headerBox(const char *name, int width)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    return box;
}

QComboBox *lookupBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(100);
    return box;
}

} // namespace

TSell_frm::TSell_frm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages, m_orders)
    , m_picking(context.session, context.dm, context.messages, this)
{
    setWindowTitle(SalesBillKind().texts.caption);
    for (Dataset *lookup : {&m_dm.Q_Warehouse, &m_dm.Q_Employee, &m_dm.Q_Billtype})
        m_dm.EnsureOpen(*lookup);
    m_frame = new DocumentFrame(m_session, m_dm, m_messages, SalesBillKind(), m_rules, this);
    m_frame->setGoodsPicking(&m_picking);
    m_frame->setReport(&context.report);
    m_rules.attach(*m_frame);
    m_view = new DocumentFrameWidget(m_session, *m_frame, this);
    ControlBinder &binder = m_view->binder();

    auto *a1 = lookupBox("a1");
    binder.bind(a1, QStringLiteral("销售票据"), &m_dm.Q_Billtype, QStringLiteral("排列编号"),
                QStringLiteral("类别名字"));
    auto *a5 = lookupBox("a5");
    binder.bind(a5, QStringLiteral("销售仓库"), &m_dm.Q_Warehouse, QStringLiteral("仓库编号"),
                QStringLiteral("仓库名字"));
    auto *a6 = lookupBox("a6");
    binder.bind(a6, QStringLiteral("销售员"), &m_dm.Q_Employee, QStringLiteral("编号"),
                QStringLiteral("名字"));
    auto *a4 = new QDateEdit;
    a4->setObjectName(QStringLiteral("a4"));
    a4->setCalendarPopup(true);
    a4->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    binder.bind(a4, QStringLiteral("销售日期"));
    a2 = headerBox("a2", 110);
    binder.bind(a2, QStringLiteral("订单编号"));
    binder.setReadOnly(a2, true);
    a3 = headerBox("a3", 140);
    a3->setReadOnly(true);
    auto *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    a13 = headerBox("a13", 70);
    binder.bind(a13, QStringLiteral("贵宾号"));
    auto *a15 = headerBox("a15", 40);
    binder.bind(a15, QStringLiteral("收款期限"));
    auto *a10 = headerBox("a10", 50);
    binder.bind(a10, QStringLiteral("折扣比例"));
    auto *a11 = headerBox("a11", 50);
    binder.bind(a11, QStringLiteral("税项比例"));
    auto *a7 = headerBox("a7", 160);
    binder.bind(a7, QStringLiteral("备注"));
    R1 = lookupBox("R1");
    R1->setEditable(true);
    R1->addItems(DiscountLabels());
    c1 = new QCheckBox(QStringLiteral("批发销售"));
    c1->setObjectName(QStringLiteral("c1"));
    c3 = new QCheckBox(QStringLiteral("贵宾销售"));
    c3->setObjectName(QStringLiteral("c3"));
    e_units = lookupBox("e_units");
    e_units->setToolTip(QStringLiteral("选择销售单位"));
    auto *b10 = NamedToolButton("b10", QStringLiteral("序列号录入"));

    auto *grid = new QGridLayout(m_view->headerArea());
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QList<QPair<QString, QWidget *>>> rows = {
        {{QStringLiteral("客户"), a3},
         {QString(), SB1},
         {QStringLiteral("贵宾号"), a13},
         {QStringLiteral("销售日期"), a4},
         {QStringLiteral("订单"), a2},
         {QStringLiteral("销售类型"), a1}},
        {{QStringLiteral("仓库"), a5},
         {QStringLiteral("销售员"), a6},
         {QStringLiteral("收款期限"), a15},
         {QStringLiteral("折扣%"), a10},
         {QString(), R1},
         {QStringLiteral("税项%"), a11}},
        {{QStringLiteral("备注"), a7},
         {QString(), c1},
         {QString(), c3},
         {QStringLiteral("单位"), e_units}},
    };
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const auto &[caption, control] : rows[row]) {
            if (!caption.isEmpty())
                grid->addWidget(new QLabel(caption), row, column);
            grid->addWidget(control, row, column + 1);
            column += 2;
        }
    }
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    // Serials are entered for a saved bill: the button stays usable while browsing.
    auto *footerRow = new QHBoxLayout;
    footerRow->addWidget(footer, 1);
    footerRow->addWidget(b10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(footerRow);

    connect(SB1, &QToolButton::clicked, this, &TSell_frm::pickCustomer);
    connect(a13, &QLineEdit::returnPressed, this, [this] {
        RunGuarded(m_messages, [this] {
            if (!m_rules.MemberCard(a13->text()))
                a13->selectAll();
        });
    });
    connect(c1, &QCheckBox::clicked, this, [this](bool on) { m_rules.setWholesale(on); });
    connect(c3, &QCheckBox::clicked, this, [this](bool on) { m_rules.setMember(on); });
    connect(&m_rules, &SalesBillRules::boxesChanged, this, &TSell_frm::showBoxes);
    connect(R1, &QComboBox::textActivated, this, [this](const QString &label) {
        RunGuarded(m_messages, [&] { m_rules.DiscountLabelChosen(label); });
        showFooter();
    });
    connect(e_units, &QComboBox::textActivated, this, [this](const QString &unit) {
        if (m_rules.ChooseUnit(unit))
            emit m_frame->entryChanged();
    });
    connect(b10, &QToolButton::clicked, this, &TSell_frm::openSerials);
    // Goods are sold to someone: without a customer the goods box takes nothing.
    if (auto *goodsBox = m_view->findChild<QLineEdit *>(QStringLiteral("E_tm")))
        connect(goodsBox, &QLineEdit::textEdited, this, [this, goodsBox] {
            if (!a3->text().isEmpty())
                return;
            m_messages.ShowInfo(QStringLiteral("请选择销售客户!"));
            goodsBox->clear();
            m_frame->entry().goods.clear();
            m_frame->HideMatches();
            a3->setFocus();
        });
    Dataset &header = m_frame->header();
    connect(&header, &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"客户编号")
            showCustomer();
        showFooter();
    });
    connect(&header, &Dataset::afterScroll, this, [this] {
        showCustomer();
        showFooter();
    });
    connect(m_frame, &DocumentFrame::linesLoaded, this, &TSell_frm::showFooter);
    connect(&m_frame->lines(), &Dataset::afterPost, this, &TSell_frm::showFooter);
    connect(&m_frame->lines(), &Dataset::afterDelete, this, &TSell_frm::showFooter);
    connect(m_frame, &DocumentFrame::entryChanged, this, [this] {
        e_units->clear();
        const LineEntry &entry = m_frame->entry();
        if (entry.name.isEmpty())
            return;
        QSqlQuery units = m_dm.Connection1()->exec(
            QStringLiteral("select 单位 from 商品价格 where 商品编号=:a order by 编号"),
            {{"a", entry.goodsId()}});
        while (units.next())
            e_units->addItem(units.value(0).toString());
        e_units->setCurrentText(entry.unit);
    });
    connect(m_frame, &DocumentFrame::stateChanged, this, [this] {
        const bool editing = m_frame->editing();
        for (QWidget *control : std::initializer_list<QWidget *>{c1, c3, R1, e_units})
            control->setEnabled(editing);
        showFooter();
    });
    RunGuarded(m_messages, [this] { m_view->open(); });
    showCustomer();
    showBoxes();
    showFooter();
}

TSell_frm::~TSell_frm() = default;

void TSell_frm::ApplyCustomerChannel()
{
    m_rules.ApplyCustomerChannel();
}

void TSell_frm::pickCustomer()
{
    if (!m_frame->editing())
        return;
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    const std::optional<FinderPick> pick = dialog.Show(10);
    if (!pick)
        return;
    for (const HandBackValue &value : pick->values) {
        if (value.name == u"客户编号")
            RunGuarded(m_messages, [&] { m_rules.CustomerPicked(value.value.toInt()); });
    }
    if (QWidget *next = findChild<QWidget *>(pick->focus))
        next->setFocus();
}

void TSell_frm::showCustomer()
{
    a3->setText(m_rules.customerName());
}

void TSell_frm::showBoxes()
{
    c1->setChecked(m_rules.boxes().wholesale);
    c3->setChecked(m_rules.boxes().member);
}

void TSell_frm::showFooter()
{
    const SalesTotals sums = m_rules.totals();
    if (!R1->hasFocus())
        R1->setEditText(m_rules.discountLabel());
    footer->setText(QStringLiteral("销售总额: ￥%1    折扣总额: ￥%2    扣税总额: ￥%3    "
                                   "实收金额: ￥%4")
                        .arg(sums.amount.toString(2), sums.discount.toString(2),
                             sums.tax.toString(2), sums.due.toString(2)));
}

void TSell_frm::openSerials()
{
    std::optional<SerialContext> context;
    RunGuarded(m_messages, [&] { context = m_rules.SerialsOfCurrentLine(); });
    if (!context)
        return;
    Txlhjlfrm serials(m_session, m_dm, m_messages, *context, this);
    serials.exec();
    m_frame->lines().refresh();
}

void TSell_frm::closeEvent(QCloseEvent *event)
{
    if (m_frame->MayClose())
        event->accept();
    else
        event->ignore();
}
