/*
 * Creates the till's controls, lays them out and connects their signals and the shortcut keys to
 * the window's slots. From top to bottom stand the sale header, one of two exchangeable panels
 * (goods entry or cash), the button row with the amount due, and the key guide. Buttons, Enter in
 * a box and shortcuts often lead to the same slot, so an action behaves alike however it is
 * started. The code here changes m_logic only for the ticket format and otherwise just reads its
 * basket and total. The shortcut handlers use the widgets made in build(), so build() has to run
 * before a shortcut can fire.
 */
#include "trade/till/till_window.h"

#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "trade/till/till_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The label is returned without a parent; it gets one, and with it an owner, when the caller adds
// it to a layout that belongs to a widget.
QLabel *bigLabel(int points)
{
    auto *label = new QLabel;
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

void TPossellfrm::build()
{
    auto *layout = new QVBoxLayout(this);

    auto *head = new QGridLayout;
    k4 = new QLabel;
    k2 = new QLabel;
    k3 = new QLabel(QStringLiteral("系统默认折扣"));
    K6 = new QComboBox;
    k1 = new QLineEdit;
    k1->setObjectName(QStringLiteral("k1"));
    k1->setPlaceholderText(QStringLiteral("F8"));
    k5 = new QLabel;
    k7 = new QLabel;
    k10 = new QLabel;
    head->addWidget(new QLabel(QStringLiteral("销售单号")), 0, 0);
    head->addWidget(k4, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("销售日期")), 0, 2);
    head->addWidget(k2, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("折扣选择")), 0, 4);
    head->addWidget(k3, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("请输入会员号")), 1, 0);
    head->addWidget(k1, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("VIP-客户")), 1, 2);
    head->addWidget(k5, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("业务所属员工")), 1, 4);
    head->addWidget(K6, 1, 5);
    // k7 and k10 share the third row, each spanning three of the six columns: k7 takes columns 0
    // to 2, k10 columns 3 to 5.
    head->addWidget(k7, 2, 0, 1, 3);
    head->addWidget(k10, 2, 3, 1, 3);
    layout->addLayout(head);

    // Goods entry: the entry line, the mnemonic list and the basket.
    goodsPanel = new QWidget;
    auto *goods = new QVBoxLayout(goodsPanel);
    // The outer layout already has margins; a second set here would indent the goods area against
    // the header and the button row.
    goods->setContentsMargins(0, 0, 0, 0);
    auto *entry = new QHBoxLayout;
    a1 = new QLineEdit;
    a1->setObjectName(QStringLiteral("a1"));
    a5 = new QLabel;
    a5->setMinimumWidth(200);
    a2 = new QLineEdit;
    a2->setObjectName(QStringLiteral("a2"));
    a2->setMaximumWidth(80);
    a4 = new QLineEdit;
    a4->setObjectName(QStringLiteral("a4"));
    a4->setMaximumWidth(100);
    a3 = new QLabel;
    entry->addWidget(new QLabel(QStringLiteral("条形码")));
    entry->addWidget(a1, 2);
    entry->addWidget(new QLabel(QStringLiteral("商品名")));
    entry->addWidget(a5, 2);
    entry->addWidget(new QLabel(QStringLiteral("数量")));
    entry->addWidget(a2);
    entry->addWidget(a3);
    entry->addWidget(new QLabel(QStringLiteral("销售价")));
    entry->addWidget(a4);
    goods->addLayout(entry);

    auto *options = new QHBoxLayout;
    c1 = new QRadioButton(QStringLiteral("选择条形码输入"));
    c2 = new QRadioButton(QStringLiteral("助记码输入选取"));
    // setChecked() emits toggled but not clicked, and the handlers below listen to clicked, so
    // setting the starting choices runs none of them.
    c2->setChecked(true);
    c6 = new QCheckBox(QStringLiteral("自由修改价格数量"));
    c6->setChecked(true);
    // Radio buttons exclude one another among those with the same parent. A group box for each set
    // keeps c1/c2, c3/c4/c5 and c8/c9 independent; in one common parent, choosing a ticket would
    // clear the entry mode and the payment kind.
    auto *entryModes = new QGroupBox;
    auto *entryModeLayout = new QHBoxLayout(entryModes);
    entryModeLayout->addWidget(c1);
    entryModeLayout->addWidget(c2);
    entryModeLayout->addWidget(c6);
    c3 = new QRadioButton(QStringLiteral("打印小标格式-1"));
    c4 = new QRadioButton(QStringLiteral("打印小票格式-2"));
    c5 = new QRadioButton(QStringLiteral("不打印票据"));
    c5->setChecked(true);
    auto *tickets = new QGroupBox;
    auto *ticketLayout = new QHBoxLayout(tickets);
    ticketLayout->addWidget(c3);
    ticketLayout->addWidget(c4);
    ticketLayout->addWidget(c5);
    c8 = new QRadioButton(QStringLiteral("正常销售收款"));
    c8->setChecked(true);
    c9 = new QRadioButton(QStringLiteral("客户账户扣款"));
    auto *payments = new QGroupBox;
    auto *paymentLayout = new QHBoxLayout(payments);
    paymentLayout->addWidget(c8);
    paymentLayout->addWidget(c9);
    options->addWidget(entryModes);
    options->addWidget(tickets);
    options->addWidget(payments);
    goods->addLayout(options);

    g3 = new QTableWidget(0, 6);
    g3->setHorizontalHeaderLabels({QStringLiteral("助记编号"), QStringLiteral("品名"),
                                   QStringLiteral("类别"), QStringLiteral("报价"),
                                   QStringLiteral("现库存"), QStringLiteral("单位")});
    g3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g3->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The height limit leaves room for the basket below while the list is open; hidden, the list
    // takes no space at all.
    g3->setMaximumHeight(180);
    g3->hide();
    goods->addWidget(g3);

    g1 = new QTableWidget(0, 5);
    g1->setHorizontalHeaderLabels({QStringLiteral("品名"), QStringLiteral("单位"),
                                   QStringLiteral("数量"), QStringLiteral("商品价格"),
                                   QStringLiteral("小计")});
    g1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g1->setSelectionBehavior(QAbstractItemView::SelectRows);
    g1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    picture = new QLabel;
    // With a fixed size, pictures of different dimensions cannot push the basket about; while the
    // label is hidden, the basket gets the whole row.
    picture->setFixedSize(220, 220);
    picture->setAlignment(Qt::AlignCenter);
    picture->hide();
    auto *basketRow = new QHBoxLayout;
    basketRow->addWidget(g1, 1);
    basketRow->addWidget(picture);
    goods->addLayout(basketRow, 1);
    // The table row serves directly as the basket index, so g1 must list its lines in basket
    // order. With three basket lines, row 2 shows its picture and row 3 would be passed over, but
    // the focus goes back to a1 in both cases.
    connect(g1, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 0 && row < m_logic.basket().size())
            showPicture(m_logic.basket().at(row).goods);
        // The scanner types into the barcode box whatever the cashier clicked.
        a1->setFocus();
    });
    // Both panels are added with the same stretch. A hidden widget takes no space in the layout,
    // so whichever panel is visible fills the middle of the window.
    layout->addWidget(goodsPanel, 1);

    // Cash panel, shown instead of the goods while the cashier takes the money.
    cashPanel = new QWidget;
    auto *cash = new QGridLayout(cashPanel);
    m2 = bigLabel(20);
    m3 = new QLineEdit;
    m3->setObjectName(QStringLiteral("m3"));
    QFont cashFont = m3->font();
    cashFont.setPointSize(20);
    m3->setFont(cashFont);
    m4 = bigLabel(20);
    m5 = new QLabel;
    cash->addWidget(new QLabel(QStringLiteral("应付款RMB")), 0, 0);
    cash->addWidget(m2, 0, 1);
    cash->addWidget(new QLabel(QStringLiteral("收款RMB")), 1, 0);
    cash->addWidget(m3, 1, 1);
    cash->addWidget(new QLabel(QStringLiteral("找零RMB")), 2, 0);
    cash->addWidget(m4, 2, 1);
    cash->addWidget(new QLabel(QStringLiteral("原价RMB")), 3, 0);
    cash->addWidget(m5, 3, 1);
    cash->addWidget(new QLabel(QStringLiteral("优惠RMB")), 4, 0);
    auto *b6 = new QPushButton(QStringLiteral("确认收款"));
    auto *b7 = new QPushButton(QStringLiteral("退出收款"));
    cash->addWidget(b6, 5, 0);
    cash->addWidget(b7, 5, 1);
    cash->setColumnStretch(2, 1);
    cash->setRowStretch(6, 1);
    cashPanel->hide();
    layout->addWidget(cashPanel, 1);
    connect(b6, &QPushButton::clicked, this, &TPossellfrm::confirmCash);
    connect(b7, &QPushButton::clicked, this, &TPossellfrm::leaveCash);
    // textChanged also fires when code sets or clears m3, which textEdited would not do, so the
    // change in m4 keeps up with that too. The total is read afresh each time, and an empty box
    // counts as 0 received.
    connect(m3, &QLineEdit::textChanged, this,
            [this] { m4->setText(yuan(TillSale::Change(m_logic.total(), typedMoney(m3)))); });
    connect(m3, &QLineEdit::returnPressed, this, &TPossellfrm::confirmCash);

    auto *foot = new QHBoxLayout;
    m1 = bigLabel(28);
    auto *customerButton = new QPushButton(QStringLiteral("查找客户"));
    auto *deleteButton = new QPushButton(QStringLiteral("删除单行"));
    auto *clearButton = new QPushButton(QStringLiteral("清空"));
    auto *collectButton = new QPushButton(QStringLiteral("收款-F12"));
    auto *designButton = new QPushButton(QStringLiteral("票据设计"));
    auto *closeButton = new QPushButton(QStringLiteral("退出系统"));
    // Tab reaches every button, and Enter or Space presses the one it is on: the desktop may
    // take Alt+Esc for itself. A click leaves the keyboard where it was, in the barcode box the
    // scanner types into.
    for (QPushButton *button : {customerButton, deleteButton, clearButton, collectButton,
                                designButton, closeButton, b6, b7}) {
        // A push button answers Enter only while autoDefault is on, and outside a QDialog it
        // starts switched off; Space works without it. b6 and b7 get the same settings but are
        // left out of the next loop, because adding them to the foot row would take them away from
        // the cash panel.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(true);
    }
    for (QPushButton *button :
         {customerButton, deleteButton, clearButton, collectButton, designButton, closeButton})
        foot->addWidget(button);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("客户应付款")));
    foot->addWidget(m1);
    layout->addLayout(foot);
    guide = new QLabel(QStringLiteral("F9-自由转换商品输入状态，F10-修改价格数量，F12-执行收款，"
                                      "Delete-删除单行\nInsert-选择客户，Ctrl+Delete-清空本单，"
                                      "Alt+Esc-退出系统"));
    layout->addWidget(guide);
    connect(customerButton, &QPushButton::clicked, this, &TPossellfrm::findCustomer);
    connect(deleteButton, &QPushButton::clicked, this, &TPossellfrm::deleteLine);
    connect(clearButton, &QPushButton::clicked, this, &TPossellfrm::clearSale);
    connect(collectButton, &QPushButton::clicked, this, &TPossellfrm::collect);
    connect(designButton, &QPushButton::clicked, this, &TPossellfrm::designTicket);
    connect(closeButton, &QPushButton::clicked, this, [this] { CloseOwnWindow(this); });

    connect(a1, &QLineEdit::returnPressed, this, &TPossellfrm::barcodeEntered);
    // textEdited reports only what the user types, so code that fills or clears a1 does not start
    // a mnemonic search. Both a1 connections stay in place in either entry mode.
    connect(a1, &QLineEdit::textEdited, this, &TPossellfrm::mnemonicTyped);
    connect(a2, &QLineEdit::returnPressed, this, &TPossellfrm::quantityEntered);
    connect(a4, &QLineEdit::returnPressed, this, &TPossellfrm::priceEntered);
    connect(k1, &QLineEdit::returnPressed, this, &TPossellfrm::memberEntered);
    OnPick(g3, this, &TPossellfrm::takeMnemonicRow);
    DownEntersList(a1, g3);
    DropsDown(g3, a1);
    // Qt calls the filter installed last first, so this window's eventFilter() sees the keys of a1
    // and g3 ahead of filters installed on them earlier.
    a1->installEventFilter(this);
    g3->installEventFilter(this);
    // The list type is spelled out because the elements are of two classes, QRadioButton and
    // QCheckBox, from which no common type can be deduced.
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{c1, c2, c6, c8, c9})
        connect(box, &QAbstractButton::clicked, this, [this] {
            g3->hide();
            focusBarcode();
        });
    // Carries the choice from the buttons to m_logic. A button's checked state is already updated
    // when clicked arrives, so reading c3 and c4 gives the new choice, and neither checked means
    // no ticket.
    const auto ticketChosen = [this] {
        m_logic.setTicketFormat(c3->isChecked()   ? TicketFormat::Format1
                                : c4->isChecked() ? TicketFormat::Format2
                                                  : TicketFormat::None);
        focusBarcode();
    };
    for (QRadioButton *box : {c3, c4, c5})
        connect(box, &QRadioButton::clicked, this, ticketChosen);

    // The timer is only set up here, not started; once running, it calls showClock() every second.
    // As a child of the window it is deleted with it.
    T1 = new QTimer(this);
    T1->setInterval(1000);
    connect(T1, &QTimer::timeout, this, &TPossellfrm::showClock);
}

void TPossellfrm::bindKeys()
{
    // Takes lambdas and member functions alike. The context limits a key to times when the focus
    // is in this window or one of its children, so the same key pressed in another window does
    // nothing here.
    const auto key = [this](const QKeySequence &sequence, auto slot) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    // Ignored while paying, since a1 sits on the goods panel, which the cash panel then replaces.
    key(QKeySequence(Qt::Key_Escape), [this] {
        if (!paying())
            focusBarcode();
    });
    key(QKeySequence(Qt::Key_Insert), &TPossellfrm::findCustomer);
    // Selecting the old text first lets the next member number overwrite it instead of being added
    // to it.
    key(QKeySequence(Qt::Key_F8), [this] {
        k1->selectAll();
        k1->setFocus();
    });
    key(QKeySequence(Qt::Key_F9), &TPossellfrm::toggleEntryMode);
    // Changing c6 this way emits no clicked, so unlike a mouse click it neither hides the mnemonic
    // list nor moves the focus.
    key(QKeySequence(Qt::Key_F10), [this] { c6->setChecked(!c6->isChecked()); });
    // Here m_logic changes first and the buttons follow, the reverse of a click. For Format2, c4
    // is checked and its group clears c3 and c5; as no clicked is emitted, the format is not set a
    // second time.
    key(QKeySequence(Qt::Key_F11), [this] {
        m_logic.CycleTicketFormat();
        const TicketFormat format = m_logic.ticketFormat();
        (format == TicketFormat::Format1   ? c3
         : format == TicketFormat::Format2 ? c4
                                           : c5)
            ->setChecked(true);
    });
    key(QKeySequence(Qt::Key_Delete), &TPossellfrm::deleteLine);
    key(QKeySequence(Qt::CTRL | Qt::Key_Delete), &TPossellfrm::clearSale);
    key(QKeySequence(Qt::Key_F12), &TPossellfrm::collect);
    key(QKeySequence(Qt::ALT | Qt::Key_Escape), [this] { CloseOwnWindow(this); });
}
