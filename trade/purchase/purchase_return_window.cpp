#include "trade/purchase/purchase_return_window.h"

#include "core/app/data_module.h"
#include "core/frame/document_frame_widget.h"
#include "core/grid/control_binder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

Tinprobackfrm::Tinprobackfrm(const WindowContext &context)
    : PurchaseWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    setUpFrame(frame, QStringLiteral("采购退货"));
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    DataModule &dm = context.dm;
    QComboBox *e4 = listBox("e4", "编号", dm.Q_Provider, "编号", "名称");
    QComboBox *E_warehouse = listBox("E_warehouse", "仓号", dm.Q_Warehouse, "仓库编号", "仓库名字");
    QComboBox *E_employee = listBox("E_employee", "经手人", dm.Q_Employee, "编号", "名字");
    QDateEdit *d_return = dateBox("d_return", "退货日期");
    QLineEdit *E_term = textBox("E_term", "收款期限");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    binder.bind(E_maker, QStringLiteral("操作员"));
    binder.setReadOnly(E_maker, true);
    m1 = shownBox("m1", 100);
    m1->setStyleSheet(QStringLiteral("color: red"));
    put(0, 0, QStringLiteral("退回供应商"), e4);
    put(0, 1, QStringLiteral("退货日期"), d_return);
    put(0, 2, QStringLiteral("退货仓库"), E_warehouse);
    put(0, 3, QStringLiteral("经手人员"), E_employee);
    put(1, 0, QStringLiteral("备 注(M)"), E_note);
    put(1, 1, QStringLiteral("收款期限(天)"), E_term);
    put(1, 2, QStringLiteral("制单人员"), E_maker);
    put(1, 3, QStringLiteral("退回商品总额"), m1);

    GridColumn note;
    note.fieldName = QStringLiteral("商品备注");
    note.width = 120;
    note.readOnly = true;
    shown.addLineColumns({note});

    bottomStrip(6);
    followLines([this] { showTotal(); });
    shown.open();
    showTotal();
}

void Tinprobackfrm::showTotal()
{
    m1->setText(m_rules.frame().totals().amount.rounded(2).toString(2));
    showStatus(m_rules.statusNotes(), false);
}
