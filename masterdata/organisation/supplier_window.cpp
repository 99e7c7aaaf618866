/*
 * Builds the supplier register window by configuring the general register window with search
 * boxes, input fields and print and web search buttons, and adds a purchase history below it. The
 * history tree starts hidden and is filled anew from SupplierRules each time it is opened, so it
 * reflects the supplier that is current at that moment. The rules decide whether there is anything
 * to show and tell the operator when there is not.
 */
#include "masterdata/organisation/supplier_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/field_format.h"

#include <QLayout>
#include <QToolButton>
#include <QTreeWidget>

// The base window takes ownership of the SupplierRules made here, and m_rules is a typed reference
// to that same object, which makes the static_cast valid. The search boxes c1, c2 and c4 stand in
// the same order as the searches in SupplierKind.
TProVfrm::TProVfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
                   const QString &webSearchSite, QWidget *parent)
    : RegisterWindow(session, messages, std::make_unique<SupplierRules>(session, dm, messages),
                     QStringLiteral("供货商资料库管理"),
                     {{QStringLiteral("c1"), QStringLiteral("供应商名称或联系人")},
                      {QStringLiteral("c2"), QStringLiteral("地区或地址")},
                      {QStringLiteral("c4"), QStringLiteral("备注")}},
                     WithChoices(NumberedBoxes({{"供货商名", "名称"},
                                                {"拼音助记", "拼音助记"},
                                                {"联系人", "联系人"},
                                                {"性别", "性别"},
                                                {"所属部门", "部门"},
                                                {"工作职务", "职位"},
                                                {"电话", "电话"},
                                                {"传真", "传真"},
                                                {"电子联系", "电子联系"},
                                                {"所属地区", "地区"},
                                                {"地址", "地址"},
                                                {"往来账号", "账号"},
                                                {"简介备注", "简介"}},
                                               {{"系统停用", "停用"}}),
                                 {{QStringLiteral("性别"), SexChoices()}}),
                     parent)
    , m_messages(messages)
    , m_rules(static_cast<SupplierRules &>(rules()))
{
    grid->setFillField(QStringLiteral("名称"));
    addPrintButton(report);
    addWebSearchButton(webSearchSite);
    RzToolButton1 = NamedToolButton("RzToolButton1", QStringLiteral("查询最近1000条取货历史"));
    history = new QTreeWidget;
    history->setObjectName(QStringLiteral("history"));
    history->setHeaderLabels({QStringLiteral("采购日期"), QStringLiteral("单号"),
                              QStringLiteral("类别"), QStringLiteral("品名"),
                              QStringLiteral("数量"), QStringLiteral("单位"),
                              QStringLiteral("商品价格"), QStringLiteral("采购金额")});
    history->hide();
    // The base constructor has already installed the layout, so these two land below what it put
    // there.
    layout()->addWidget(RzToolButton1);
    layout()->addWidget(history);
    connect(RzToolButton1, &QToolButton::clicked, this, [this] { toggleHistory(); });
    // Picking a line in the history hides it again, as a second press of the button does.
    OnPick(history, history, &QWidget::hide);
}

// Hides a visible history without a query; otherwise loads it and shows it only when there is a
// result.
void TProVfrm::toggleHistory()
{
    if (history->isVisible()) {
        history->hide();
        return;
    }
    // Stays empty both when the rules refuse and when the query throws, so one test below covers
    // both. The operator has been told by then, and the tree is left hidden.
    std::optional<QList<PurchaseDay>> days;
    try {
        days = m_rules.PurchaseHistory();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    if (!days)
        return;
    history->clear();
    for (const PurchaseDay &day : *days) {
        // One top row per day, with six empty cells so that the subtotal falls in the eighth
        // column, under 采购金额. Lines of 35.50 and 4.50 give a subtotal of 40.00 there.
        auto *group = new QTreeWidgetItem(
            history, {day.date.toString(QStringLiteral("yyyy-MM-dd")),
                      {},
                      {},
                      {},
                      {},
                      {},
                      {},
                      QStringLiteral("采购金额小计=￥") + day.total.toString(2)});
        // The first cell is empty because the date stands on the day's row. Each item belongs to
        // its parent item, so history->clear() deletes them all on the next load.
        for (const PurchaseLine &line : day.lines)
            new QTreeWidgetItem(group, {{},
                                        line.number,
                                        line.category,
                                        line.name,
                                        line.quantity.toString(),
                                        line.unit,
                                        line.price.toString(2),
                                        line.amount.toString(2)});
    }
    history->expandAll();
    history->show();
}
