#include "trade/purchase/purchase_return_window.h"

#include "core/app/data_module.h"
#include "core/frame/document_frame_widget.h"
#include "core/grid/control_binder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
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
    for (Dataset *lookup : {&dm.Q_Provider, &dm.Q_Warehouse, &dm.Q_Employee})
        dm.EnsureOpen(*lookup);

    const auto list = [&binder](const char *name, const char *field, Dataset *lookup,
                                const char *key, const char *display) {
        auto *box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(140);
        binder.bind(box, QString::fromUtf8(field), lookup, QString::fromUtf8(key),
                    QString::fromUtf8(display));
        return box;
    };
    QComboBox *e4 = list("e4", "编号", &dm.Q_Provider, "编号", "名称");
    QComboBox *E_warehouse = list("E_warehouse", "仓号", &dm.Q_Warehouse, "仓库编号", "仓库名字");
    QComboBox *E_employee = list("E_employee", "经手人", &dm.Q_Employee, "编号", "名字");
    auto *d_return = new QDateEdit;
    d_return->setObjectName(QStringLiteral("d_return"));
    d_return->setCalendarPopup(true);
    d_return->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    binder.bind(d_return, QStringLiteral("退货日期"));
    auto *E_term = new QLineEdit;
    E_term->setObjectName(QStringLiteral("E_term"));
    binder.bind(E_term, QStringLiteral("收款期限"));
    auto *E_note = new QLineEdit;
    E_note->setObjectName(QStringLiteral("E_note"));
    binder.bind(E_note, QStringLiteral("备注"));
    QLineEdit *E_maker = shownBox("E_maker", 80);
    binder.bind(E_maker, QStringLiteral("操作员"));
    binder.setReadOnly(E_maker, true);
    m1 = shownBox("m1", 100);
    m1->setStyleSheet(QStringLiteral("color: red"));

    auto *grid = new QGridLayout(shown.headerArea());
    grid->setContentsMargins(0, 0, 0, 0);
    const auto put = [grid](int row, int column, const QString &caption, QWidget *control) {
        grid->addWidget(new QLabel(caption), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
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

    connect(&frame, &DocumentFrame::linesLoaded, this, &Tinprobackfrm::showTotal);
    connect(&frame.lines(), &Dataset::afterPost, this, &Tinprobackfrm::showTotal);
    connect(&frame.lines(), &Dataset::afterDelete, this, &Tinprobackfrm::showTotal);
    shown.open();
    showTotal();
}

void Tinprobackfrm::showTotal()
{
    m1->setText(m_rules.frame().totals().amount.rounded(2).toString(2));
}
