/*
 * Connects the till's boxes, lists and panels to a TillSale, which holds the sale itself; the
 * window reads it back through showSale, showEntry and showBasket. Goods come in through the
 * barcode box or the mnemonic list, fill the entry line and reach the basket through addLine.
 * Collecting either charges the customer's account at once or swaps the goods panel for the cash
 * panel, whose visibility tells the other commands that a payment is under way. The sale is opened
 * on the first show, and the main window's toolbar, status bar and one menu stay out of use until
 * the till closes.
 */
#include "trade/till/till_window.h"

#include "common/frame/lookup_dialogs.h"
#include "common/grid/column_validator.h"
#include "common/login/rights.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods/goods_picture.h"
#include "trade/till/till_window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

QString yuan(Money amount)
{
    return QStringLiteral("￥") + amount.toString(2);
}

// Empty or unreadable text counts as 0, which leaves the refusal to TillSale: a quantity of 0 adds
// no line, and 0 tendered does not cover a positive total.
Money typedMoney(const QLineEdit *box)
{
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// Drops trailing zeros after a decimal point: "2.5000" becomes "2.5", and "3.0000" becomes "3."
// and then "3". Text without decimals is returned unchanged, otherwise "100" would shrink to "1".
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
        // Both formats start from the same built-in template. A file already in the folder is
        // kept, so a changed ticket layout survives later calls.
        const QString name = TillSale::TicketTemplate(format);
        if (QFile::exists(ReportTemplatePath(folder, name)))
            continue;
        QFile::copy(QStringLiteral(":/till/ticket.apt"),
                    QDir(folder).filePath(name + QStringLiteral(".apt")));
        // Files copied out of Qt resources are read-only; without this the designer could not save
        // over them.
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
    // Decides which top-up advice TillSale adds when a prepaid balance is too low.
    m_logic.setTopUpAvailable(context.commands.isAvailable(QStringLiteral("MenuItem100")));
    setWindowState(Qt::WindowMaximized);
}

TPossellfrm::~TPossellfrm()
{
    // Also covers a window destroyed without passing through closeEvent; restoring a second time
    // changes nothing.
    hideMainWindowParts(false);
}

void TPossellfrm::hideMainWindowParts(bool hide)
{
    // The parts are looked up only when hiding. Restoring goes through the remembered pointers, so
    // it does not depend on what window() returns by then.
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
    // Show events come again whenever the window is shown anew. The flag is set before Open, so
    // one arriving while Open has a message on screen cannot open the till twice.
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
        // Closing waits for the event loop, so the window is not torn down inside its own show
        // event.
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
    // The list shows names only; the number serves just to preselect the session's default
    // employee.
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
    // With no number there is no sale to lose, as after a refused Open, and the window closes
    // without a question.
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
        // Left arrow leads from the goods list back to the barcode box; returning true keeps the
        // table from handling the key as well.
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
    // The visible cash panel is the only record of a payment in progress. findCustomer,
    // deleteLine, clearSale and collect test it so that the sale cannot change while cash is being
    // counted.
    return cashPanel->isVisible();
}

void TPossellfrm::showSale()
{
    // Needed here because showEntry loads a picture only for chosen goods and does not remove one;
    // the last goods' picture therefore stays up after its line was added, until the next goods or
    // sale.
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
    // Goods without a picture, or with data that cannot be decoded, give a null pixmap, and the
    // label is hidden.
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
    // a2 and a4 are input as well as display: addLine parses both back into the entry.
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
        // The table owns its items and deletes the one a new item replaces, so refilling existing
        // rows leaks nothing.
        for (int column = 0; column < cells.size(); ++column)
            g1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // With the last row selected, deleting right after an entry offers the last line.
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
    // An empty box is ignored only in mnemonic mode; in barcode mode it goes on to LookUpBarcode,
    // which refuses it with a message.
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
            // The goods number travels in the first cell's user data, where takeMnemonicRow finds
            // it, so one list serves shared barcodes and mnemonic search alike.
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
    // With c6 checked the cashier stops at the quantity; otherwise the line is added at once.
    // showEntry has to run first, because addLine reads the boxes.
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
    // Shows at most 200 matches; row ends as the number shown and decides below whether the list
    // appears.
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
    // currentRow is -1 when nothing is selected, which then means the first row. An empty list
    // yields no item and nothing happens.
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
    // In mnemonic mode the cashier is always taken to the quantity. A goods picked among shared
    // barcodes is added at once unless c6 is checked.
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
    // The boxes overwrite the entry even after a plain scan, so they must show the current goods
    // by now; stale text would be sold as its quantity and price.
    m_logic.setEntryQuantity(typedMoney(a2));
    m_logic.setEntryPrice(typedMoney(a4));
    bool added = false;
    try {
        added = m_logic.AddLine();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    // A refused entry that still holds its goods keeps its boxes for correction: the cursor goes
    // to the quantity if that is 0, otherwise to the price. When the entry is empty, the window is
    // redrawn as after an added line.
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
    // A failed lookup can still change the buyer, back to the walk-in customer, so the name is
    // read again before the next try.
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
    // The finder returns the customer number in k9, the name in k5 and the card in k1. A blank
    // card converts to 0, which is shown as an empty box.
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
    // Redraws even when the question was declined or an error came up, so the screen follows
    // whatever state TillSale is in.
    showSale();
}

void TPossellfrm::collect()
{
    // While cash is being taken MayCollect is not called, so pressing the key again brings no
    // message and leaves the focus alone.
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
    // From here paying() is true and the commands that change the sale are blocked until
    // leaveCash.
    goodsPanel->hide();
    cashPanel->show();
    m2->setText(yuan(m_logic.total()));
    m5->setText(yuan(m_logic.total()));
    m3->setText(QStringLiteral("0"));
    // With the 0 selected, the first digit typed replaces it.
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
    // Refused and failed collections both stay in the cash panel with the sale open, ready for
    // another amount.
    m3->setText(QStringLiteral("0"));
    m3->selectAll();
    m3->setFocus();
}

void TPossellfrm::leaveCash()
{
    // Does not touch TillSale: left without a stored payment, the sale is still open with its
    // basket.
    cashPanel->hide();
    goodsPanel->show();
    m3->setText(QStringLiteral("0"));
    focusBarcode();
}

void TPossellfrm::toggleEntryMode()
{
    (c1->isChecked() ? c2 : c1)->setChecked(true);
    // The listed rows belong to the mode being left.
    g3->hide();
    focusBarcode();
}

bool TPossellfrm::printTicket(const PrintJob &job)
{
    // Puts a template back that was removed from the folder since the till opened.
    InstallTillTickets(m_session.ReportFolder);
    // Any outcome other than Printed becomes false, which makes afterCommit tell the cashier that
    // the sale is stored but the ticket is not printed.
    return PrintDocument(
               m_report, m_session, [](int) { return true; }, job) == PrintOutcome::Printed;
}

void TPossellfrm::designTicket()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, ReportDesignRight))
        return;
    // Each format has its own template, so without a chosen format there is nothing to design.
    if (m_logic.ticketFormat() == TicketFormat::None) {
        m_messages.ShowInfo(QStringLiteral("请选择打印票据格式！"));
        return;
    }
    InstallTillTickets(m_session.ReportFolder);
    PrintDocument(
        m_report, m_session, [](int) { return true; }, m_logic.DesignJob());
}
