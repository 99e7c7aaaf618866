/*
 * Builds the purchase-return window around its rules: the header boxes, the unit list and supplier
 * history under the line panel, and the red total. The operator's choices go to m_rules, which
 * changes the frame's line entry; the window then emits the frame's entryChanged, and showEntry
 * brings the unit list and history grid into step. Changes to the lines lead to showTotal instead.
 * The document is opened last, when the controls are bound and the signals connected.
 */
#include "trade/purchase/purchase_return_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "trade/sales/sales_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

// The frame is a child of this window but owned by m_rules. As a member, m_rules is destroyed
// before the QWidget base deletes the remaining children, so the frame is not deleted twice.
Tinprobackfrm::Tinprobackfrm(const WindowContext &context)
    : PurchaseWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    // Comes first: frameWidget() and the bound box helpers use the widget created here.
    setUpFrame(frame, QStringLiteral("采购退货"));
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    DataModule &dm = context.dm;
    QComboBox *e4 =
        listBox("e4", "编号", dm.Q_Provider, "编号", "名称", &DataModule::FilterSupplierLookup);
    QComboBox *E_warehouse = listBox("E_warehouse", "仓号", dm.Q_Warehouse, "仓库编号", "仓库名字",
                                     &DataModule::FilterWarehouseLookup);
    QComboBox *E_employee = listBox("E_employee", "经手人", dm.Q_Employee, "编号", "名字",
                                    &DataModule::FilterEmployeeLookup);
    QDateEdit *d_return = dateBox("d_return", "退货日期");
    QLineEdit *E_term = textBox("E_term", "收款期限");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    // shownBox leaves a box unbound, so the maker is bound here; m1 stays unbound because
    // showTotal writes it.
    binder.bind(E_maker, QStringLiteral("操作员"));
    binder.setReadOnly(E_maker, true);
    m1 = shownBox("m1", 100);
    m1->setStyleSheet(QStringLiteral("color: red"));
    // Two captioned boxes a row: beside the number box and both stamps this still fits a
    // window on a 1024-pixel screen.
    put(0, 0, QStringLiteral("退回供应商"), e4);
    put(0, 1, QStringLiteral("退货日期"), d_return);
    put(1, 0, QStringLiteral("退货仓库"), E_warehouse);
    put(1, 1, QStringLiteral("经手人员"), E_employee);
    put(2, 0, QStringLiteral("收款期限(天)"), E_term);
    put(2, 1, QStringLiteral("制单人员"), E_maker);
    put(3, 0, QStringLiteral("备 注(M)"), E_note);
    put(3, 1, QStringLiteral("退回商品总额"), m1);

    GridColumn note;
    note.fieldName = QStringLiteral("商品备注");
    note.width = 120;
    // The text is typed in the line panel and arrives through newLineValues, not in the grid.
    note.readOnly = true;
    shown.addLineColumns({note});

    // Under the line panel: the goods' units and what this supplier delivered of it.
    e_units = SalesLookupBox("e_units");
    e_units->setToolTip(QStringLiteral("选择退货单位"));
    QToolButton *b_history = NamedToolButton("b_history", QStringLiteral("查询供货商退货记录"));
    // The grid stays on the rules' one history dataset, which LoadHistory refills in place.
    g2 = ReadOnlyGrid("g2", m_rules.history(),
                      {QStringLiteral("名称"), QStringLiteral("进货日期"), QStringLiteral("数量"),
                       QStringLiteral("单位"), QStringLiteral("商品价格")});
    g2->setToolTip(QStringLiteral("双击选择退回价格"));
    g2->setMaximumHeight(150);
    g2->hide();
    auto *help = new QWidget;
    auto *helpRows = new QVBoxLayout(help);
    helpRows->setContentsMargins(0, 0, 0, 0);
    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(QStringLiteral("退货单位")));
    unitRow->addWidget(e_units);
    unitRow->addWidget(b_history);
    unitRow->addStretch();
    helpRows->addLayout(unitRow);
    helpRows->addWidget(g2);
    shown.addEntryWidget(help);
    // textActivated comes only from the operator's own choice, so refilling the list in showEntry
    // does not price the line again.
    connect(e_units, &QComboBox::textActivated, this, [this](const QString &unit) {
        if (m_rules.ChooseUnit(unit))
            emit m_rules.frame().entryChanged();
    });
    connect(b_history, &QToolButton::clicked, this, &Tinprobackfrm::toggleHistory);
    // The price is set before entryChanged, so listeners read the new one. The grid stays hidden
    // through that signal, because showEntry opens it only for a goods other than m_shownGoods.
    OnPick(g2, this, [this] {
        m_rules.PickHistory();
        g2->hide();
        emit m_rules.frame().entryChanged();
        if (QWidget *quantity = findChild<QWidget *>(QStringLiteral("e_quantity")))
            quantity->setFocus();
    });
    connect(&frame, &DocumentFrame::entryChanged, this, &Tinprobackfrm::showEntry);
    // Like the line panel, shown only while a return is entered or changed.
    help->setVisible(false);
    // g2 is hidden on its own as well: Qt shows a child again with its parent, so an old history
    // would otherwise reappear with the next edit.
    connect(&frame, &DocumentFrame::stateChanged, help, [this, help] {
        help->setVisible(m_rules.frame().editing());
        if (!help->isVisible())
            g2->hide();
    });

    bottomStrip(6);
    followLines([this] { showTotal(); });
    shown.open();
    // Fills the total and the status panes once, even if opening brought no line signal.
    showTotal();
}

void Tinprobackfrm::showEntry()
{
    const LineEntry &entry = m_rules.frame().entry();
    {
        // Keeps the refill from signalling as if the selection had been changed; the block ends
        // before the grid is handled.
        const QSignalBlocker quiet(e_units);
        ShowEntryUnits(e_units, *m_context.dm.Connection1(), entry);
    }
    // No goods is being entered. Forgetting the last one lets the history open again when the same
    // goods is chosen for the next line.
    if (entry.name.isEmpty()) {
        g2->hide();
        m_shownGoods.clear();
        return;
    }
    // A goods just chosen shows its history when there is one.
    if (m_rules.history().isOpen() && !m_rules.history().isEmpty() && entry.goods != m_shownGoods)
        g2->show();
    // Remembered even without a history. Choosing A opens its grid, picking a price closes it, and
    // later changes to A's entry leave it closed.
    m_shownGoods = entry.goods;
}

void Tinprobackfrm::toggleHistory()
{
    if (g2->isVisible()) {
        g2->hide();
        return;
    }
    if (m_rules.frame().entry().name.isEmpty())
        return;
    // Queried again at each opening, so a supplier changed since the goods was chosen is followed.
    RunGuarded(m_context.messages, [this] { m_rules.LoadHistory(); });
    // With no deliveries the click leaves the grid closed.
    g2->setVisible(!m_rules.history().isEmpty());
}

void Tinprobackfrm::showTotal()
{
    // Rounded for display only; the frame's own total is not changed.
    m1->setText(m_rules.frame().totals().amount.rounded(2).toString(2));
    showStatus(m_rules.statusNotes(), false);
}
