#include "trade/till/till_window.h"

#include "common/frame/lookup_dialogs.h"
#include "common/grid/column_validator.h"
#include "common/login/rights.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods/goods_picture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString yuan(Money amount)
{
    return QStringLiteral("￥") + amount.toString(2);
}

Money typedMoney(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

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

QString PlainNumber(const QString &decimalText)
{
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    QString text = decimalText;
    if (!decimal.match(text).hasMatch())
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

void InstallTillTickets(const QString &folder)
{
    for (const TicketFormat format : {TicketFormat::Format1, TicketFormat::Format2}) {
        const QString name = TillSale::TicketTemplate(format);
        if (QFile::exists(ReportTemplatePath(folder, name)))
            continue;
        QFile::copy(QStringLiteral(":/till/ticket.apt"),
                    QDir(folder).filePath(name + QStringLiteral(".apt")));
        QFile(QDir(folder).filePath(name + QStringLiteral(".apt")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

TPossellfrm::TPossellfrm(const WindowContext &context)
    : m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_logic(context.session, context.dm, context.messages)
{
    setObjectName(QStringLiteral("TPossellfrm"));
    setWindowTitle(QStringLiteral("POS销售"));
    build();
    bindKeys();
    m_logic.setTicketPrinter([this](const PrintJob &job) { return printTicket(job); });
    m_logic.setTopUpAvailable(context.commands.isAvailable(QStringLiteral("MenuItem100")));
    setWindowState(Qt::WindowMaximized);
}

TPossellfrm::~TPossellfrm()
{
    hideMainWindowParts(false);
}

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
    head->addWidget(k7, 2, 0, 1, 3);
    head->addWidget(k10, 2, 3, 1, 3);
    layout->addLayout(head);

    // Goods entry: the entry line, the mnemonic list and the basket.
    goodsPanel = new QWidget;
    auto *goods = new QVBoxLayout(goodsPanel);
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
    c2->setChecked(true);
    c6 = new QCheckBox(QStringLiteral("自由修改价格数量"));
    c6->setChecked(true);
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
    picture->setFixedSize(220, 220);
    picture->setAlignment(Qt::AlignCenter);
    picture->hide();
    auto *basketRow = new QHBoxLayout;
    basketRow->addWidget(g1, 1);
    basketRow->addWidget(picture);
    goods->addLayout(basketRow, 1);
    connect(g1, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 0 && row < m_logic.basket().size())
            showPicture(m_logic.basket().at(row).goods);
        // The scanner types into the barcode box whatever the cashier clicked.
        a1->setFocus();
    });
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
    for (QPushButton *button :
         {customerButton, deleteButton, clearButton, collectButton, designButton, closeButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        foot->addWidget(button);
    }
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
    connect(a1, &QLineEdit::textEdited, this, &TPossellfrm::mnemonicTyped);
    connect(a2, &QLineEdit::returnPressed, this, &TPossellfrm::quantityEntered);
    connect(a4, &QLineEdit::returnPressed, this, &TPossellfrm::priceEntered);
    connect(k1, &QLineEdit::returnPressed, this, &TPossellfrm::memberEntered);
    OnPick(g3, this, &TPossellfrm::takeMnemonicRow);
    DownEntersList(a1, g3);
    a1->installEventFilter(this);
    g3->installEventFilter(this);
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{c1, c2, c6, c8, c9})
        connect(box, &QAbstractButton::clicked, this, [this] {
            g3->hide();
            focusBarcode();
        });
    const auto ticketChosen = [this] {
        m_logic.setTicketFormat(c3->isChecked()   ? TicketFormat::Format1
                                : c4->isChecked() ? TicketFormat::Format2
                                                  : TicketFormat::None);
        focusBarcode();
    };
    for (QRadioButton *box : {c3, c4, c5})
        connect(box, &QRadioButton::clicked, this, ticketChosen);

    T1 = new QTimer(this);
    T1->setInterval(1000);
    connect(T1, &QTimer::timeout, this, &TPossellfrm::showClock);
}

void TPossellfrm::bindKeys()
{
    const auto key = [this](const QKeySequence &sequence, auto slot) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_Escape), [this] {
        if (!paying())
            focusBarcode();
    });
    key(QKeySequence(Qt::Key_Insert), &TPossellfrm::findCustomer);
    key(QKeySequence(Qt::Key_F8), [this] {
        k1->selectAll();
        k1->setFocus();
    });
    key(QKeySequence(Qt::Key_F9), &TPossellfrm::toggleEntryMode);
    key(QKeySequence(Qt::Key_F10), [this] { c6->setChecked(!c6->isChecked()); });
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

void TPossellfrm::hideMainWindowParts(bool hide)
{
    auto *main = qobject_cast<QMainWindow *>(window());
    if (hide && main) {
        m_hiddenToolbar = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        m_hiddenStatusBar = main->statusBar();
        if (auto *menu = main->findChild<QMenu *>(QStringLiteral("A3")))
            m_disabledMenu = menu->menuAction();
    }
    if (m_hiddenToolbar)
        m_hiddenToolbar->setVisible(!hide);
    if (m_hiddenStatusBar)
        m_hiddenStatusBar->setVisible(!hide);
    if (m_disabledMenu)
        m_disabledMenu->setEnabled(!hide);
}

void TPossellfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // A till of another branch's warehouse or account is refused; the program goes on.
    bool opened = false;
    try {
        opened = m_logic.Open();
        if (opened) { // the boxes take only what the basket's columns hold
            LimitToColumn(a2, m_logic.quantityRule());
            LimitToColumn(a4, m_logic.priceRule());
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    if (!opened) {
        QTimer::singleShot(0, this, [this] { CloseOwnWindow(this); });
        return;
    }
    hideMainWindowParts(true);
    InstallTillTickets(m_session.ReportFolder);
    if (m_session.PosSettingPostmid != 0)
        c1->setChecked(true);
    (m_logic.ticketFormat() == TicketFormat::Format1 ? c3 : c5)->setChecked(true);
    k7->setText(QStringLiteral("当前收款员：%1 销售仓-%2")
                    .arg(m_session.OperatorName, m_logic.warehouseName()));
    k10->setText(QStringLiteral("当前收款账户-%1").arg(m_logic.accountName()));
    QSqlQuery staff = m_dm.Connection1()->exec(
        QStringLiteral("select 编号,名字 from 雇员资料 where 离职=0 and 标志<>0 and shopid=:s "
                       "order by 名字"),
        {{"s", m_session.CurrentBranchId}});
    while (m_dm.Connection1()->next(staff)) {
        K6->addItem(staff.value(1).toString());
        if (staff.value(0).toInt() == m_session.DefaultEmployeeId)
            K6->setCurrentIndex(K6->count() - 1);
    }
    showClock();
    T1->start();
    showSale();
}

void TPossellfrm::closeEvent(QCloseEvent *event)
{
    if (m_opened && m_logic.number().size() > 0 && !m_logic.MayClose()) {
        event->ignore();
        return;
    }
    hideMainWindowParts(false);
    event->accept();
}

bool TPossellfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int pressed = static_cast<QKeyEvent *>(event)->key();
        if (watched == g3 && pressed == Qt::Key_Left) {
            a1->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPossellfrm::showClock()
{
    k2->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TPossellfrm::paying() const
{
    return cashPanel->isVisible();
}

void TPossellfrm::showSale()
{
    showPicture(0);
    k4->setText(m_logic.number());
    k5->setText(m_logic.customerName());
    k1->setText(m_logic.memberCard() != 0 ? QString::number(m_logic.memberCard()) : QString());
    showBasket();
    showEntry();
    focusBarcode();
}

void TPossellfrm::showPicture(int goods)
{
    QPixmap image;
    if (goods != 0)
        image.loadFromData(GoodsPicture(m_dm, goods));
    picture->setVisible(!image.isNull());
    if (!image.isNull())
        picture->setPixmap(
            image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPossellfrm::showEntry()
{
    const TillEntry &entry = m_logic.entry();
    if (entry.chosen())
        showPicture(entry.goods);
    a5->setText(entry.name);
    a3->setText(entry.unitName);
    a2->setText(PlainNumber(entry.quantity.toString(4)));
    a4->setText(entry.price.toString(2));
}

void TPossellfrm::showBasket()
{
    const QList<BasketLine> &basket = m_logic.basket();
    g1->setRowCount(int(basket.size()));
    for (int row = 0; row < basket.size(); ++row) {
        const BasketLine &line = basket[row];
        const QStringList cells{line.name, line.unitName, PlainNumber(line.quantity.toString(4)),
                                line.price.toString(4), line.subtotal().toString(2)};
        for (int column = 0; column < cells.size(); ++column)
            g1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!basket.isEmpty())
        g1->selectRow(int(basket.size()) - 1);
    m1->setText(yuan(m_logic.total()));
}

void TPossellfrm::focusBarcode()
{
    a1->clear();
    a1->setFocus();
}

void TPossellfrm::barcodeEntered()
{
    if (a1->text().trimmed().isEmpty() && !c1->isChecked())
        return;
    if (!c1->isChecked()) {
        // Mnemonic mode: Enter takes the highlighted row of the list.
        if (g3->isVisible() && g3->rowCount() > 0)
            takeMnemonicRow();
        return;
    }
    const TillSale::Lookup found = m_logic.LookUpBarcode(a1->text());
    if (found == TillSale::Lookup::Choose) {
        // Several goods share the barcode: the cashier picks one from the list.
        g3->setRowCount(int(m_logic.candidates().size()));
        for (int row = 0; row < m_logic.candidates().size(); ++row) {
            const BarcodeCandidate &candidate = m_logic.candidates()[row];
            auto *code = new QTableWidgetItem(a1->text());
            code->setData(Qt::UserRole, candidate.goods);
            g3->setItem(row, 0, code);
            g3->setItem(row, 1, new QTableWidgetItem(candidate.name));
            g3->setItem(row, 2, new QTableWidgetItem(candidate.category));
        }
        g3->show();
        g3->setFocus();
        g3->selectRow(0);
        return;
    }
    if (found != TillSale::Lookup::Found) {
        showEntry();
        focusBarcode();
        return;
    }
    showEntry();
    if (c6->isChecked()) {
        a2->selectAll();
        a2->setFocus();
    } else {
        addLine();
    }
}

void TPossellfrm::mnemonicTyped()
{
    if (c1->isChecked() || a1->text().trimmed().isEmpty()) {
        g3->hide();
        return;
    }
    try {
        m_dm.SearchProducts(a1->text().trimmed());
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    Dataset &found = m_dm.Q_foundpro;
    g3->setRowCount(0);
    int row = 0;
    for (found.first(); !found.eof() && row < 200; found.next(), ++row) {
        g3->insertRow(row);
        auto *code = new QTableWidgetItem(found.asString(QStringLiteral("条码助记")));
        code->setData(Qt::UserRole, found.asInt(QStringLiteral("商品编号")));
        g3->setItem(row, 0, code);
        const QStringList rest{found.asString(QStringLiteral("品名")),
                               found.asString(QStringLiteral("类别")),
                               Money::fromSql(found.value(QStringLiteral("报价"))).toString(2),
                               Money::fromSql(found.value(QStringLiteral("现有库存"))).toString(2),
                               found.asString(QStringLiteral("单位"))};
        for (int column = 0; column < rest.size(); ++column)
            g3->setItem(row, column + 1, new QTableWidgetItem(rest[column]));
    }
    g3->setVisible(row > 0);
    if (row > 0)
        g3->selectRow(0);
}

void TPossellfrm::takeMnemonicRow()
{
    const int row = qMax(0, g3->currentRow());
    QTableWidgetItem *code = g3->item(row, 0);
    if (!code)
        return;
    g3->hide();
    if (!m_logic.TakeGoods(code->data(Qt::UserRole).toInt())) {
        showEntry();
        focusBarcode();
        return;
    }
    a1->setText(code->text());
    showEntry();
    if (c6->isChecked() || !c1->isChecked()) {
        a2->selectAll();
        a2->setFocus();
    } else {
        addLine();
    }
}

void TPossellfrm::quantityEntered()
{
    if (!m_logic.entry().chosen()) {
        focusBarcode();
        return;
    }
    a4->selectAll();
    a4->setFocus();
}

void TPossellfrm::priceEntered()
{
    addLine();
}

void TPossellfrm::addLine()
{
    if (!m_logic.entry().chosen()) {
        focusBarcode();
        return;
    }
    m_logic.setEntryQuantity(typedMoney(a2));
    m_logic.setEntryPrice(typedMoney(a4));
    bool added = false;
    try {
        added = m_logic.AddLine();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    if (!added && m_logic.entry().chosen()) {
        (m_logic.entry().quantity.isZero() ? a2 : a4)->setFocus();
        return;
    }
    showBasket();
    showEntry();
    focusBarcode();
}

void TPossellfrm::memberEntered()
{
    try {
        if (m_logic.IdentifyMember(k1->text())) {
            k5->setText(m_logic.customerName());
            focusBarcode();
            return;
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    k5->setText(m_logic.customerName());
    k1->clear();
    k1->setFocus();
}

void TPossellfrm::findCustomer()
{
    if (paying())
        return;
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    const std::optional<FinderPick> pick = dialog.Show(38);
    if (!pick)
        return;
    m_logic.SetCustomer(pick->box(QStringLiteral("k9")).toInt(),
                        pick->box(QStringLiteral("k5")).toString(),
                        pick->box(QStringLiteral("k1")).toInt());
    k5->setText(m_logic.customerName());
    k1->setText(m_logic.memberCard() != 0 ? QString::number(m_logic.memberCard()) : QString());
    focusBarcode();
}

void TPossellfrm::deleteLine()
{
    if (paying())
        return;
    if (m_logic.DeleteLine(g1->currentRow()))
        showBasket();
    focusBarcode();
}

void TPossellfrm::clearSale()
{
    if (paying())
        return;
    try {
        m_logic.ClearSale();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showSale();
}

void TPossellfrm::collect()
{
    if (paying() || !m_logic.MayCollect()) {
        if (!paying())
            focusBarcode();
        return;
    }
    if (c9->isChecked()) {
        if (m_logic.CollectFromAccount() == TillSale::Outcome::Stored)
            showSale();
        return;
    }
    goodsPanel->hide();
    cashPanel->show();
    m2->setText(yuan(m_logic.total()));
    m5->setText(yuan(m_logic.total()));
    m3->setText(QStringLiteral("0"));
    m3->selectAll();
    m3->setFocus();
}

void TPossellfrm::confirmCash()
{
    const TillSale::Outcome outcome = m_logic.CollectCash(typedMoney(m3));
    if (outcome == TillSale::Outcome::Stored) {
        leaveCash();
        showSale();
        return;
    }
    m3->setText(QStringLiteral("0"));
    m3->selectAll();
    m3->setFocus();
}

void TPossellfrm::leaveCash()
{
    cashPanel->hide();
    goodsPanel->show();
    m3->setText(QStringLiteral("0"));
    focusBarcode();
}

void TPossellfrm::toggleEntryMode()
{
    (c1->isChecked() ? c2 : c1)->setChecked(true);
    g3->hide();
    focusBarcode();
}

bool TPossellfrm::printTicket(const PrintJob &job)
{
    InstallTillTickets(m_session.ReportFolder);
    return PrintDocument(
               m_report, m_session, [](int) { return true; }, job) == PrintOutcome::Printed;
}

void TPossellfrm::designTicket()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, ReportDesignRight))
        return;
    if (m_logic.ticketFormat() == TicketFormat::None) {
        m_messages.ShowInfo(QStringLiteral("请选择打印票据格式！"));
        return;
    }
    InstallTillTickets(m_session.ReportFolder);
    PrintDocument(
        m_report, m_session, [](int) { return true; }, m_logic.DesignJob());
}
