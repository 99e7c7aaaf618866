/*
 * Builds the sales-order window on top of PurchaseWindow and ties its controls to SalesOrderRules.
 * Header boxes are bound to dataset columns, whereas the pack boxes e7, e8 and e9 are not:
 * readPack() carries what is typed into the rules and showPack() brings the rules' values back
 * after the entry changes. The quantity is worked out in the rules and only displayed here.
 * Signals from the frame and its header keep the customer's contacts, the enabled controls and the
 * total up to date.
 */
#include "trade/orders/sales_order_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_column.h"
#include "common/routines/data_module.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"
#include "trade/sales/sales_controls.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

TSell_Djfrm::TSell_Djfrm(const WindowContext &context)
    : PurchaseWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    setUpFrame(frame, QStringLiteral("销售订单"));
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    QDateEdit *e3 = dateBox("e3", "开单日期");
    QDateEdit *e5 = dateBox("e5", "交货日期");
    QComboBox *e4 = listBox("e4", "客户", context.dm.Q_Customer, "编号", "名称");
    e4->setMinimumWidth(180);
    e4->setMaxVisibleItems(35);
    QToolButton *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    QComboBox *a9 = listBox("a9", "业务员", context.dm.Q_Employee, "编号", "名字",
                            &DataModule::FilterEmployeeLookup);
    QLineEdit *l2 = textBox("l2", "联系人");
    QLineEdit *l3 = textBox("l3", "电话");
    QLineEdit *l4 = textBox("l4", "传真");
    QLineEdit *l1 = textBox("l1", "地址");
    QLineEdit *a8 = textBox("a8", "客户订单号");
    QLineEdit *a7 = textBox("a7", "预付款");
    QLineEdit *note = textBox("RzDBEdit1", "备注");
    QLineEdit *l5 = shownBox("l5", 80);
    binder.bind(l5, QStringLiteral("开单人"));
    binder.setReadOnly(l5, true);
    auto *c_stop = new QCheckBox(QStringLiteral("终止执行"));
    c_stop->setObjectName(QStringLiteral("c_stop"));
    binder.bind(c_stop, QStringLiteral("终止"));
    auto *c_done = new QCheckBox(QStringLiteral("已完成"));
    c_done->setObjectName(QStringLiteral("c_done"));
    binder.bind(c_done, QStringLiteral("完成"));
    // 完成 decides in the rules whether an order may still be changed or deleted, so the box shows
    // it without letting the operator set it.
    binder.setReadOnly(c_done, true);
    m1 = shownBox("m1", 110);
    m1->setStyleSheet(QStringLiteral("color: red"));
    e7 = new QLineEdit;
    e7->setObjectName(QStringLiteral("e7"));
    e8 = new QComboBox;
    e8->setObjectName(QStringLiteral("e8"));
    e8->setEditable(true);
    // Filled before currentTextChanged is connected: the first item added becomes the current one,
    // and the signal would call readPack() while e9 is still null. The list is only a suggestion,
    // since the box is editable.
    for (const char *unit :
         {"件", "包", "箱", "支", "扎", "台", "瓶", "次", "张", "批", "个", "公斤"})
        e8->addItem(QString::fromUtf8(unit));
    e9 = new QLineEdit;
    e9->setObjectName(QStringLiteral("e9"));
    QComboBox *e_units = EntryUnitBox(frame, context.dm);

    // Four captioned boxes a row, so that the header fits beside the number box and the
    // stamps on a 1024-pixel screen.
    put(0, 0, QStringLiteral("订单日期"), e3);
    put(0, 1, QStringLiteral("交货日期"), e5);
    put(0, 2, QStringLiteral("客户订单"), a8);
    put(0, 3, QStringLiteral("业务人员"), a9);
    put(1, 0, QStringLiteral("收货单位"), e4, SB1);
    put(1, 1, QStringLiteral("联系人"), l2);
    put(1, 2, QStringLiteral("联系电话"), l3);
    put(1, 3, QStringLiteral("传真电话"), l4);
    put(2, 0, QStringLiteral("收货地址"), l1);
    put(2, 1, QStringLiteral("订单备注"), note);
    put(2, 2, QStringLiteral("预付金额"), a7);
    put(2, 3, QStringLiteral("制单人员"), l5);
    put(3, 0, QStringLiteral("件数"), e7);
    put(3, 1, QStringLiteral("件单位"), e8);
    put(3, 2, QStringLiteral("每件数量"), e9);
    put(3, 3, QStringLiteral("单位"), e_units);
    put(4, 0, QStringLiteral("订单金额"), m1);
    headerGrid()->addWidget(c_stop, 4, 3);
    headerGrid()->addWidget(c_done, 4, 5);

    shown.addLineColumns(
        {LineColumn("件数量", "件数", 50, false), LineColumn("件单位", "件单位", 45, false),
         LineColumn("件规格", "件规格", 50, false), LineColumn("完成数量", "已完成", 60, true)});

    connect(SB1, &QToolButton::clicked, this, &TSell_Djfrm::pickCustomer);
    // A customer or salesman chosen from the list moves on to the goods.
    for (QComboBox *chosen : {e4, a9})
        connect(chosen, &QComboBox::activated, this, &TSell_Djfrm::focusGoods);
    // Reacts to the customer column itself, so the contacts follow however the customer was
    // changed. FillOrderCustomer() writes other columns only, so it does not set itself off again.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"客户")
            m_rules.FillOrderCustomer();
    });
    // textEdited reports typing but not setText(), so showPack() can fill these two boxes without
    // coming back through readPack().
    for (QLineEdit *box : {e7, e9})
        connect(box, &QLineEdit::textEdited, this, &TSell_Djfrm::readPack);
    connect(e8, &QComboBox::currentTextChanged, this, &TSell_Djfrm::readPack);
    connect(&frame, &DocumentFrame::entryChanged, this, &TSell_Djfrm::showPack);
    // The pack boxes are not bound to a column, so they are switched here along with the editing
    // state.
    connect(&frame, &DocumentFrame::stateChanged, this, [this] {
        for (QWidget *control : std::initializer_list<QWidget *>{e7, e8, e9})
            control->setEnabled(m_rules.frame().editing());
    });
    // Delivered lines are drawn red.
    if (auto *lines = findChild<DataGrid *>(QStringLiteral("g1")))
        if (auto *model = qobject_cast<DatasetModel *>(lines->sourceModel()))
            model->setRowForeground([model](int row) {
                // Red needs an ordered quantity above zero and at least that much delivered: 36 of
                // 36 is red, 35 of 36 is not, and an empty line with 0 of 0 keeps the default
                // colour through the invalid QVariant.
                const Dataset &rows = *model->dataset();
                const Money ordered = Money::fromSql(rows.valueAt(row, QStringLiteral("数量")));
                return ordered > Money() &&
                               Money::fromSql(rows.valueAt(row, QStringLiteral("完成数量"))) >=
                                   ordered
                           ? QVariant(QColor(Qt::red))
                           : QVariant();
            });
    followLines([this] { showTotal(); });
    shown.open();
    // Fills the pack boxes and the total once by hand, so they are right before the first change
    // signal arrives.
    showPack();
    showTotal();
    // Fixed once saved: the sales bills deliver against the order by this number.
    connect(&frame, &DocumentFrame::stateChanged, this,
            [this, a8] { a8->setReadOnly(m_rules.frame().editState() != EditState::New); });
    // Covers the time until the first state change. The slot above is connected after open(), and
    // Qt runs slots in the order they were connected, so it comes after those connected earlier.
    a8->setReadOnly(true);
}

void TSell_Djfrm::FillOrderCustomer()
{
    m_rules.FillOrderCustomer();
}

// Picking is possible only while the order is being edited, since the pick is written straight
// into the header. A cancelled finder returns nothing and leaves the order and the focus alone.
void TSell_Djfrm::pickCustomer()
{
    DocumentFrame &frame = m_rules.frame();
    if (!frame.editing())
        return;
    if (const std::optional<FinderPick> pick = find(23)) {
        pick->applyFields(QStringLiteral("Q1"), frame.header());
        FillOrderCustomer();
        focusGoods();
    }
}

void TSell_Djfrm::focusGoods()
{
    // Looked up by object name because the goods box is not a member here; if there is none, the
    // focus stays where it is.
    if (QWidget *goods = findChild<QWidget *>(QStringLiteral("E_tm")))
        goods->setFocus();
}

// Copies all three boxes whichever one changed, then shows the quantity the rules derive: typing 3
// with a pack size of 12 puts 36 into e_quantity.
void TSell_Djfrm::readPack()
{
    OrderPack &pack = m_rules.pack();
    pack.packs = e7->text();
    pack.unit = e8->currentText();
    pack.perPack = e9->text();
    m_rules.PackChanged();
    if (auto *quantity = findChild<QLineEdit *>(QStringLiteral("e_quantity")))
        quantity->setText(m_rules.frame().entry().quantity);
}

void TSell_Djfrm::showPack()
{
    const OrderPack &pack = m_rules.pack();
    // setCurrentText() emits currentTextChanged, unlike the textEdited of the line edits.
    // Unblocked, it would run readPack() before e9 is refreshed, put the old pack size back into
    // the shared pack object and then show that old value.
    const QSignalBlocker quiet(e8);
    e7->setText(pack.packs);
    e8->setCurrentText(pack.unit);
    e9->setText(pack.perPack);
}

void TSell_Djfrm::showTotal()
{
    // Takes the amount from the frame's running totals, so it follows the lines before anything is
    // saved.
    m1->setText(MoneyText(m_rules.frame().totals().amount));
}
