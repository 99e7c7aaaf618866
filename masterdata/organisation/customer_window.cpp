/*
 * Builds the customer register's window and the dialog for customer types that opens from it.
 * CustomerBoxes turns the table's fields into edit boxes, some of them pick lists fed by the data
 * module's datasets. In the dialog each editing button calls CustomerTypeRules and then showState,
 * which derives what is enabled from isEditing(). Two of its buttons change meaning with that
 * state: b2 starts a new row or saves the open one, b3 starts a change or cancels it.
 */
#include "masterdata/organisation/customer_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The choice boxes keep pointers to the data module's datasets, so dm must outlive the window that
// uses them.
QList<RegisterBox> CustomerBoxes(DataModule &dm)
{
    using T = RegisterBox::Type;
    auto text = [](const char *caption, const char *field, T type = T::Line) {
        return RegisterBox::of(caption, field, type);
    };
    // The key is the lookup's field that the customer row is matched on, the last argument the
    // field the operator sees. The key differs between lists: 客户类别 goes by 编号, 卡类 by 排列编号.
    auto choice = [](const char *caption, const char *field, Dataset &lookup, const char *key,
                     const char *shown) {
        return RegisterBox{QString::fromUtf8(caption), QString::fromUtf8(field), T::Choice, &lookup,
                           QString::fromUtf8(key),     QString::fromUtf8(shown)};
    };
    // The salesman list offers the branch's active staff while open, every name otherwise.
    RegisterBox salesman = choice("所属业务员", "所属业务员", dm.Q_Employee, "编号", "名字");
    salesman.dropped = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    RegisterBox payment = text("付款方式", "付款", T::Fixed);
    // CustomerRules::fillDefaults writes 现金 into new rows, so that text must stay in this list,
    // spelled the same way.
    payment.choices = {QStringLiteral("现金"), QStringLiteral("月结"), QStringLiteral("其它")};
    return {text("编号", "编号", T::ReadOnly),
            text("客户名称", "名称"),
            text("拼音助记", "拼音助记"),
            text("联系人", "联系人"),
            text("电话", "电话"),
            text("传真", "传真"),
            text("所属地区", "地区"),
            text("地址", "地址"),
            text("邮政编号", "邮政编号"),
            text("电邮", "电邮"),
            text("QQ号码", "QQ号码"),
            text("身份证号", "身份证号"),
            choice("客户类别", "类别", dm.Q_Custype, "编号", "类别名字"),
            text("会员卡号", "卡号"),
            choice("卡类", "卡类", dm.Q_Yhk, "排列编号", "类别名字"),
            payment,
            salesman,
            choice("所属机构", "shopid", dm.Q_qyjg, "autoid", "shop"),
            text("预付款", "预付款", T::ReadOnly),
            text("积分", "积分", T::ReadOnly),
            text("简介备注", "备注"),
            text("是否单位", "公私", T::Flag),
            text("停用", "停用", T::Flag)};
}

} // namespace

TCusfrm::TCusfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                 const QString &webSearchSite, QWidget *parent)
    : RegisterWindow(session, messages, std::make_unique<CustomerRules>(session, dm, messages),
                     QStringLiteral("往来客商资料管理"),
                     {{QStringLiteral("c1"), QStringLiteral("名称、联系人、会员号")},
                      {QStringLiteral("c2"), QStringLiteral("地区、地址或电话")}},
                     CustomerBoxes(dm), parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
    grid->setFillField(QStringLiteral("名称"));
    addPrintButton(report);
    addWebSearchButton(webSearchSite);
    SpeedButton1 = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    addButtonBeside(QStringLiteral("类别"), SpeedButton1);
    // MayOpen runs before the dialog is built and tells the operator about a refusal itself, so
    // nothing more is shown here.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (!CustomerTypeRules::MayOpen(m_session, m_messages))
            return;
        // The dialog lives on the stack: exec() returns only once it is closed, and it is
        // destroyed right after.
        TGfbhsfrm dialog(m_session, m_dm, m_messages, this);
        dialog.exec();
    });
    binder()->setReadOnly(box(QStringLiteral("shopid")), true);
    // A virtual call made while the base class is being constructed can't reach this class's
    // override, so the branch rule is applied to the first display here.
    showState();
}

// The base class sets its state first, so the setting of the branch box here has the last word.
// While editing, AllBranchesFlag 1 unlocks the box and 0 keeps it locked; outside editing it is
// locked for everyone.
void TCusfrm::showState()
{
    RegisterWindow::showState();
    const bool editing = rules().isEditing();
    // Only an operator of every branch moves a customer to another branch.
    if (QWidget *branch = box(QStringLiteral("shopid")))
        binder()->setReadOnly(branch, !editing || m_session.AllBranchesFlag != 1);
}

// The dialog works on the data module's own Q_Custype, the same dataset the customer window's 类别
// box looks up in, not on a private copy.
TGfbhsfrm::TGfbhsfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_rules(session, dm, messages)
{
    setWindowTitle(QStringLiteral("客户类型设置"));
    auto *bar = new QToolBar;
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b1 = NamedToolButton("b1", QStringLiteral("退出"));
    for (QWidget *button : {b2, b3, b4, b1})
        bar->addWidget(button);
    grid = new DataGrid;
    auto *model = new DatasetModel(&m_rules.list(), this);
    model->setColumnFields({QStringLiteral("类别名字"), QStringLiteral("排列编号")});
    // The grid only displays; changes go through the two boxes bound to the current row below.
    model->setReadOnly(true);
    grid->setModel(model);
    // The boxes follow the current row, so the grid must stay on it until the edit is saved or
    // cancelled.
    grid->setMayLeaveRow([this] { return !m_rules.isEditing(); });
    auto *binder = new ControlBinder(&m_rules.list(), this);
    nameBox = new QLineEdit;
    nameBox->setObjectName(QStringLiteral("nameBox"));
    orderBox = new QLineEdit;
    orderBox->setObjectName(QStringLiteral("orderBox"));
    binder->bind(nameBox, QStringLiteral("类别名字"));
    binder->bind(orderBox, QStringLiteral("排列编号"));
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("类别名称")));
    boxes->addWidget(nameBox, 1);
    boxes->addWidget(new QLabel(QStringLiteral("排列编号")));
    boxes->addWidget(orderBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(grid, 1);
    layout->addLayout(boxes);

    // Wraps a button's action so that a std::exception is shown to the operator instead of
    // escaping into Qt's event loop. The action is copied into the inner lambda because the
    // connection outlives this constructor. showState runs after success and after a reported
    // failure, so the buttons match the real edit state either way.
    auto guarded = [this](auto action) {
        return [this, action] {
            try {
                action();
            } catch (const std::exception &error) {
                m_messages.ShowError(error);
            }
            showState();
        };
    };
    connect(b1, &QToolButton::clicked, this, &QDialog::reject);
    connect(b2, &QToolButton::clicked, this, guarded([this] {
                if (!m_rules.isEditing()) {
                    m_rules.New();
                    nameBox->setFocus();
                } else if (!m_rules.Save()) {
                    // Save returns false only for an empty order number, so the focus goes to that
                    // box and the row stays open.
                    orderBox->setFocus();
                }
            }));
    connect(b3, &QToolButton::clicked, this, guarded([this] {
                if (m_rules.isEditing())
                    m_rules.Cancel();
                else
                    m_rules.Modify();
            }));
    connect(b4, &QToolButton::clicked, this, guarded([this] { m_rules.Delete(); }));
    showState();
    resize(420, 360);
}

// The boxes are writable only during an edit, so typing can't change a row that New or Modify
// hasn't opened.
void TGfbhsfrm::showState()
{
    const bool editing = m_rules.isEditing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, grid, b4);
    nameBox->setReadOnly(!editing);
    orderBox->setReadOnly(!editing);
}

// Button b1, the Escape key and the window's close button all come through here. An open edit is
// cancelled without asking, because the dataset is shared and would otherwise stay in edit state
// after the dialog is gone.
void TGfbhsfrm::reject()
{
    if (m_rules.isEditing())
        m_rules.Cancel();
    QDialog::reject();
}
