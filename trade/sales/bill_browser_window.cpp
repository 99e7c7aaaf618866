/*
 * Shows a searchable list of bills beside the lines and amounts of the current one. The logic
 * object owns both data sets and runs the queries; the window copies its search controls into it
 * and displays what comes back. Opening the lines of another bill triggers a refresh of the
 * amounts. Kinds with profit get a second page over the same lines, which takes the place of the
 * list while it is shown. Calls that reach the database from a button go through RunGuarded, with
 * a result flag that starts as false.
 */
#include "trade/sales/bill_browser_window.h"
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_controls.h"

#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

BillBrowserWindow::BillBrowserWindow(const WindowContext &context, const BillBrowserKind &kind,
                                     QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_documents(context.documents)
    , m_logic(context.session, context.dm, context.messages, kind)
{
    setWindowTitle(kind.title);
    // The lists are open before their grids are made, so the grids know their columns.
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    auto *bar = new QHBoxLayout;
    t1 = new QDateEdit;
    t2 = new QDateEdit;
    for (QDateEdit *edit : {t1, t2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    t1->setObjectName(QStringLiteral("t1"));
    t2->setObjectName(QStringLiteral("t2"));
    c3 = new QCheckBox;
    c3->setObjectName(QStringLiteral("c3"));
    // Matches the initial value of `ranged` in the logic: searches are limited to the dates until
    // the operator clears the box.
    c3->setChecked(true);
    com1 = new QComboBox;
    com1->setObjectName(QStringLiteral("com1"));
    com1->addItems(m_logic.kind().searchFields);
    // Index 1 is the partner name in both kinds, so a text typed straight away is searched as a
    // name, not as a bill number.
    com1->setCurrentIndex(1);
    cb1 = new QLineEdit;
    cb1->setObjectName(QStringLiteral("cb1"));
    auto *b3 = NamedToolButton("b3", QStringLiteral("查询"));
    auto *di2 = NamedToolButton("di2", QStringLiteral("机构"));
    auto *b0 = NamedToolButton("b0", QStringLiteral("退出"));
    jglable = new QLabel;
    jglable->setObjectName(QStringLiteral("jglable"));
    // The order of this list is the order on the bar from left to right. Buttons that depend on
    // the kind are appended at their place in between, and an empty caption means that no label is
    // added.
    QList<QPair<QString, QWidget *>> controls = {{QString(), c3},
                                                 {QStringLiteral("开始日期"), t1},
                                                 {QStringLiteral("结束日期"), t2},
                                                 {QString(), com1},
                                                 {QString(), cb1}};
    if (kind.finderCaller != 0) {
        auto *SpeedButton1 = NamedToolButton("SpeedButton1", QStringLiteral("..."));
        connect(SpeedButton1, &QToolButton::clicked, this, &BillBrowserWindow::pickPartner);
        controls.append({QString(), SpeedButton1});
    }
    controls.append({QString(), b3});
    if (kind.profit) {
        auto *b1 = NamedToolButton("b1", QStringLiteral("利润查询"));
        connect(b1, &QToolButton::clicked, this, &BillBrowserWindow::toggleProfit);
        controls.append({QString(), b1});
    }
    controls << qMakePair(QString(), static_cast<QWidget *>(di2))
             << qMakePair(QString(), static_cast<QWidget *>(jglable))
             << qMakePair(QString(), static_cast<QWidget *>(b0));
    for (const auto &[caption, control] : controls) {
        if (!caption.isEmpty())
            bar->addWidget(new QLabel(caption));
        bar->addWidget(control);
    }
    bar->addStretch();

    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    auto *billsModel = new DatasetModel(&m_logic.bills(), this);
    // 结算 is not a column of the kind: showBills adds it to each row under this name, so the two
    // texts must stay the same.
    billsModel->setColumnFields({kind.numberColumn, kind.dateColumn, kind.partnerNameColumn,
                                 kind.amountColumn, QStringLiteral("结算")});
    billsModel->setFlagFields({QStringLiteral("结算")});
    billsModel->setReadOnly(true);
    g1->setModel(billsModel);
    g1->setReadOnly(true);
    g2 = new DataGrid;
    g2->setObjectName(QStringLiteral("g2"));
    auto *linesModel = new DatasetModel(&m_logic.lines(), this);
    // 品名 and 单位 are lookup fields added by AddTradeLineFields, while the line holds only the
    // codes.
    linesModel->setColumnFields({QStringLiteral("商品编号"), QStringLiteral("品名"),
                                 QStringLiteral("数量"), QStringLiteral("单位"),
                                 QStringLiteral("商品价格"), QStringLiteral("小计"),
                                 QStringLiteral("商品备注")});
    linesModel->setReadOnly(true);
    g2->setModel(linesModel);
    g2->setReadOnly(true);
    amountsLabel = new QLabel;
    amountsLabel->setObjectName(QStringLiteral("amounts"));
    footerLabel = new QLabel;
    footerLabel->setObjectName(QStringLiteral("footer"));
    auto *detail = new QWidget;
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(amountsLabel);
    detailLayout->addWidget(g2, 1);
    auto *split = new QSplitter;
    split->addWidget(g1);
    split->addWidget(detail);
    split->setStretchFactor(1, 1);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(split, 1);
    listLayout->addWidget(footerLabel);
    // The widgets above are made without a parent. Qt hands them to this window, or to the
    // container they are placed in, once their layouts are installed, so nothing here deletes
    // them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // toggleProfit relies on the order of the pages: 0 is the list and 1 is the profit page.
    // Without profit there is no page 1, and m5 stays null.
    pages = new QStackedLayout;
    pages->addWidget(list);
    if (kind.profit) {
        m5 = new QLabel;
        m5->setObjectName(QStringLiteral("m5"));
        // This grid reads the same lines as g2, so the profit page shows the bill that is current
        // in the list and needs no loading of its own.
        DataGrid *profitGrid =
            ReadOnlyGrid("p1grid", m_logic.lines(),
                         {QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单位"),
                          QStringLiteral("商品价格"), QStringLiteral("小计"),
                          QStringLiteral("进价"), QStringLiteral("利润")},
                         LossInRed(m_logic.lines()));
        pages->addWidget(FullWindowPanel("p1", profitGrid, m5));
    }
    layout->addLayout(pages, 1);

    connect(b3, &QToolButton::clicked, this, &BillBrowserWindow::query);
    connect(cb1, &QLineEdit::returnPressed, this, &BillBrowserWindow::query);
    // `activated` fires only when the operator chooses an entry, not on setCurrentIndex. Clearing
    // the box keeps a name from being searched as a number after the change.
    connect(com1, &QComboBox::activated, cb1, &QLineEdit::clear);
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // Query reads its branch filter from this same session each time it runs. The handler starts
    // no query itself.
    connect(di2, &QToolButton::clicked, this, [this] {
        OpenBranchPicker(m_session, m_dm, m_messages, m_logic.kind().branchPickerMode, jglable);
    });
    OnPick(g1, this, &BillBrowserWindow::openBill);
    // The lines are opened after the current bill has changed, so header and lines belong together
    // when the amounts are read.
    connect(&m_logic.lines(), &Dataset::afterOpen, this, &BillBrowserWindow::showAmounts);
    ShowBranchScope(m_session, jglable);
    t1->setDate(m_logic.from);
    t2->setDate(m_logic.to);
    g1->setFillField(kind.partnerNameColumn);
    g2->setFillField(QStringLiteral("品名"));
    // The bill list shows its columns whole beside the lines: a number is read, never cut.
    g1->fitColumnsToContents();
    // Must follow the fitting of the columns, because the minimum is taken from their fitted
    // widths.
    g1->setMinimumWidth(g1->wholeColumnsWidth());
    // The first lines were loaded by Open before afterOpen was connected, so the first display has
    // to be started by hand.
    showAmounts();
}

void BillBrowserWindow::query()
{
    // The logic knows nothing of the controls, so all three settings are copied before the search.
    // Reversed dates are copied too, and Query then refuses them.
    m_logic.from = t1->date();
    m_logic.to = t2->date();
    m_logic.ranged = c3->isChecked();
    // Stays false when the dates are refused or the call does not run to its end. In both cases
    // the focus goes to the start date.
    bool done = false;
    RunGuarded(m_messages,
               [&] { done = m_logic.Query(com1->currentIndex() == 0 ? 0 : 1, cb1->text()); });
    if (!done)
        t1->setFocus();
    showAmounts();
}

void BillBrowserWindow::showAmounts()
{
    const BillBrowser::Amounts sums = m_logic.amounts();
    const QStringList &texts = m_logic.kind().amountTexts;
    // All eight texts go into one arg call, so a "%1" inside a caption would not be taken for a
    // placeholder. A missing caption reads as empty.
    amountsLabel->setText(QStringLiteral("%1: %2   %3: %4   %5: %6   %7: %8")
                              .arg(texts.value(0), sums.sales.toString(2), texts.value(1),
                                   sums.discount.toString(2), texts.value(2), sums.tax.toString(2),
                                   texts.value(3), sums.due.toString(2)));
    // Null for kinds without a profit page.
    if (m5)
        m5->setText(QStringLiteral("本单利润：￥") + sums.profit.toString(2));
    const BillBrowser::Footer footer = m_logic.footer();
    // The first call fills %1, the lowest placeholder, with the count. The second then fills %2
    // with the caption and %3 with the total.
    footerLabel->setText(QStringLiteral("合共单据（笔）: %1    %2: %3")
                             .arg(footer.bills)
                             .arg(m_logic.kind().totalText, footer.total.toString(2)));
}

void BillBrowserWindow::openBill()
{
    const QString number = m_logic.number();
    // With an empty list or no current row there is nothing to open.
    if (number.isEmpty())
        return;
    RunGuarded(m_messages, [&] {
        OpenBillByNumber(m_dm, m_messages, m_documents, m_session.EditionName, number);
    });
}

void BillBrowserWindow::pickPartner()
{
    // The finder looks for partners; a number is typed.
    if (com1->currentIndex() == 0)
        return;
    // Declared before the dialog that works on it, so it is destroyed after the dialog.
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    // Without a pick the typed text stays. A pick only fills the box and takes the focus; the
    // search itself starts with Enter or the query button.
    if (const std::optional<FinderPick> pick = dialog.Show(m_logic.kind().finderCaller)) {
        cb1->setText(pick->box(QStringLiteral("cb1")).toString());
        cb1->setFocus();
    }
}

void BillBrowserWindow::toggleProfit()
{
    // Going back to the list needs no right. The right is checked anew each time the profit page
    // is about to be shown.
    if (pages->currentIndex() != 0) {
        pages->setCurrentIndex(0);
        return;
    }
    bool allowed = false;
    RunGuarded(m_messages, [&] { allowed = m_logic.MayShowProfit(); });
    if (allowed)
        pages->setCurrentIndex(1);
}

TYSellfrm::TYSellfrm(const WindowContext &context, QWidget *parent)
    : BillBrowserWindow(context, SalesBillBrowserKind(), parent)
{
}

TYPurfrm::TYPurfrm(const WindowContext &context, QWidget *parent)
    : BillBrowserWindow(context, PurchaseBillBrowserKind(), parent)
{
}
