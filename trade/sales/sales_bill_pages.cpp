/*
 * Surrounds the bill with its history: past prices beneath it, and the customer's record and the
 * bill's profit as pages in its place. The constructor builds buttons, grids and the two pages,
 * and place() then stacks them with the bill. Until place() has run there is no stack, so the
 * buttons must not be used before it. Each page is filled from SalesHistory when its button is
 * pressed, and m_goods remembers which goods the price list was last decided for.
 */
#include "trade/sales/sales_bill_pages.h"
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_controls.h"

#include "common/frame/document_frame.h"
#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

SalesBillPages::SalesBillPages(QWidget *window, Session &session, DataModule &dm,
                               Messages &messages, DocumentFrame &frame, QString business,
                               const QString &recordCaption)
    : m_window(window)
    , m_session(session)
    , m_messages(messages)
    , m_frame(frame)
    , m_business(std::move(business))
    , m_history(dm)
{
    b7 = NamedToolButton("b7", recordCaption);
    b8 = NamedToolButton("b8", QStringLiteral("利润计算"));
    g2 = ReadOnlyGrid("g2", m_history.customerGoods(),
                      {QStringLiteral("销售日期"), QStringLiteral("数量"), QStringLiteral("单位"),
                       QStringLiteral("商品价格")});
    g2->setMaximumHeight(160);
    // Stays hidden until ShowCustomerGoods finds prices; a click on an item puts it away again.
    g2->hide();
    QObject::connect(g2, &QAbstractItemView::clicked, g2, &QWidget::hide);
    DataGrid *recordGrid = ReadOnlyGrid(
        "p2grid", m_history.record(),
        {QStringLiteral("销售日期"), QStringLiteral("销售单号"), QStringLiteral("商品编号"),
         QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单位"),
         QStringLiteral("商品价格"), QStringLiteral("小计"), QStringLiteral("商品备注")});
    DataGrid *profitGrid =
        ReadOnlyGrid("p1grid", m_history.profit(),
                     {QStringLiteral("销售日期"), QStringLiteral("商品编号"),
                      QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单位"),
                      QStringLiteral("商品价格"), QStringLiteral("进价"), QStringLiteral("利润")},
                     LossInRed(m_history.profit()));
    recordTotal = new QLabel;
    recordTotal->setObjectName(QStringLiteral("m6"));
    profitTotal = new QLabel;
    profitTotal->setObjectName(QStringLiteral("m5"));
    recordPage = FullWindowPanel("p2", recordGrid, recordTotal);
    profitPage = FullWindowPanel("p1", profitGrid, profitTotal);
    // The stack does not exist yet; the lambda reads `pages` only when a row is picked. Index 0 is
    // the bill.
    for (DataGrid *grid : {recordGrid, profitGrid})
        OnPick(grid, window, [this] { pages->setCurrentIndex(0); });
    // The window is the context of these connections, so they end with it. The lambdas hold
    // `this`, so this object must last as long as the window can still signal.
    QObject::connect(b7, &QToolButton::clicked, window, [this] { showRecord(); });
    QObject::connect(b8, &QToolButton::clicked, window, [this] { showProfit(); });
}

void SalesBillPages::place(DocumentFrameWidget *view, QLabel *footer,
                           const QList<QWidget *> &beside, const QList<QWidget *> &buttons)
{
    // Uses the right that showProfit also checks, so the cost and profit columns and the profit
    // page follow one rule.
    RunGuarded(m_messages, [this, view] {
        view->withholdLineFields(
            WithheldWithoutRight(m_session, *m_frame.dataModule().Connection1(), SalesProfitRight,
                                 {QStringLiteral("进价"), QStringLiteral("利润")}));
    });
    auto *historyRow = new QHBoxLayout;
    historyRow->addWidget(g2);
    for (QWidget *widget : beside)
        historyRow->addWidget(widget);
    auto *footerRow = new QHBoxLayout;
    // The stretch gives spare width to the footer and leaves the buttons at the end of the row.
    footerRow->addWidget(footer, 1);
    for (QWidget *widget : QList<QWidget *>{b7, b8} + buttons)
        footerRow->addWidget(widget);
    auto *bill = new QWidget;
    auto *billLayout = new QVBoxLayout(bill);
    billLayout->setContentsMargins(0, 0, 0, 0);
    billLayout->addWidget(view, 1);
    billLayout->addLayout(historyRow);
    billLayout->addLayout(footerRow);
    // Becomes the window's own layout, so the window must not have one already. The order of
    // adding fixes the indexes used elsewhere: 0 the bill, 1 the record, 2 the profit.
    pages = new QStackedLayout(m_window);
    pages->addWidget(bill);
    pages->addWidget(recordPage);
    pages->addWidget(profitPage);
}

bool SalesBillPages::GoodsChanged()
{
    const LineEntry &entry = m_frame.entry();
    // An entry without a name counts as no goods, whatever number it holds.
    const int goods = entry.name.isEmpty() ? 0 : entry.goodsId();
    // Stopping here for the same goods keeps a price list that was clicked away from coming back
    // at each call.
    if (goods == m_goods)
        return false;
    // Set before the fetch, because ShowCustomerGoods takes the goods from m_goods.
    m_goods = goods;
    g2->hide();
    if (goods != 0 && m_session.DeploymentType != QStringLiteral("互联网"))
        ShowCustomerGoods();
    return true;
}

void SalesBillPages::ShowCustomerGoods()
{
    const Dataset &header = m_frame.header();
    // Without a current header record the customer is 0, and nothing is fetched or shown.
    const int customer =
        header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("客户编号")) : 0;
    if (customer == 0 || m_goods == 0)
        return;
    bool found = false;
    // `found` starts false, so a lookup that does not complete leaves the list hidden.
    RunGuarded(m_messages, [&] { found = m_history.CustomerGoods(customer, m_goods); });
    g2->setVisible(found);
}

void SalesBillPages::showRecord()
{
    const Dataset &header = m_frame.header();
    if (!header.isOpen() || header.recNo() < 0)
        return;
    RunGuarded(m_messages, [&] {
        m_history.CustomerRecord(header.asInt(QStringLiteral("客户编号")));
        // Summed from the rows just fetched, so it has to come after CustomerRecord.
        recordTotal->setText(QStringLiteral("合计：￥") +
                             SumOfField(m_history.record(), QStringLiteral("小计")).toString(2));
        // Switching last means a failed fetch leaves the bill in view.
        pages->setCurrentIndex(1);
    });
}

void SalesBillPages::showProfit()
{
    // A bill without a number has no stored lines to show, so it stops before the right is even
    // checked.
    if (m_frame.number().isEmpty() || !m_frame.checkRight(SalesProfitRight))
        return;
    RunGuarded(m_messages, [&] {
        m_history.BillProfit(m_frame.number());
        // Losses reduce the sum: lines with 利润 5.00 and −2.00 show 3.00.
        profitTotal->setText(
            QStringLiteral("本单利润：￥%1    销售金额：￥%2")
                .arg(SumOfField(m_history.profit(), QStringLiteral("利润")).toString(2),
                     SumOfField(m_history.profit(), QStringLiteral("小计")).toString(2)));
        pages->setCurrentIndex(2);
    });
}

void SalesBillPages::ShowStatusPanes()
{
    const DocumentFrame::Totals sums = m_frame.totals();
    const QStringList texts = SalesStatusTexts(m_business, sums.lines, sums.quantity);
    for (int pane = 0; pane < 2; ++pane) {
        // Looked up by name in the top-level window at each call; a pane that is not there is
        // skipped. The first text goes to s2, the second to s3.
        if (auto *label = m_window->window()->findChild<QLabel *>(pane == 0 ? QStringLiteral("s2")
                                                                            : QStringLiteral("s3")))
            label->setText(texts[pane]);
    }
}

void SalesBillPages::Closing(QCloseEvent *event)
{
    // Asked first, because a refused close must leave the panes as they are: the bill is still on
    // screen.
    if (!m_frame.MayClose()) {
        event->ignore();
        return;
    }
    ClearStatusPanes(m_window->window());
    event->accept();
}
