/*
 * Builds the window for goods returned for repair on top of the general record window and turns
 * its search bar into a query. The constructor hands a RepairRules object to the base, then lays
 * out the search controls, the edit fields, their clear and finder buttons and the list columns.
 * Fields are tied together by dataset name, so the same name must be used for an edit line, its
 * buttons and its list column. search() reads the radio buttons, the pick list and the text box,
 * has RepairSearchQuery build the statement and gives it to runSearch.
 */
#include "service/repairs/repair_window.h"

#include "common/frame/named_button.h"
#include "common/routines/data_module.h"
#include "service/repairs/repair_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

TZGobackfrm::TZGobackfrm(const WindowContext &context, QWidget *parent)
    : RecordWindow(context.session, context.messages, context.report,
                   std::make_unique<RepairRules>(context.session, context.dm, context.messages),
                   QStringLiteral("企业坏件商品返修业务管理"), true, parent)
{
    setObjectName(QStringLiteral("TZGobackfrm"));
    DataModule &dm = context.dm;
    // The cast is unchecked and holds only because the initializer above gives the base a
    // RepairRules; a different rules class there must be matched here. The lambdas below keep this
    // reference, so the rules object has to live as long as the controls that call them.
    auto &repairs = static_cast<RepairRules &>(rules());

    allRecords = searchControl(new QRadioButton(QStringLiteral("所有记录")));
    openRecords = searchControl(new QRadioButton(QStringLiteral("未完成记录")));
    completedRecords = searchControl(new QRadioButton(QStringLiteral("完成记录")));
    // Starts on the open jobs, so that the radio buttons agree with the list the opening query
    // shows.
    openRecords->setChecked(true);
    searchField = searchControl(new QComboBox);
    // The order must follow RepairField, because search() casts the index straight to it: index 1,
    // 返修商品, becomes RepairField::Goods.
    searchField->addItems(
        {QStringLiteral("客户名称"), QStringLiteral("返修商品"), QStringLiteral("返修原因")});
    // The hint is real text in the box and not a placeholder, which is why search() has to compare
    // against it.
    searchText = searchControl(new QLineEdit(RepairSearchHint));
    searchText->setObjectName(QStringLiteral("searchText"));
    b8 = searchControl(NamedToolButton("b8", QStringLiteral("查询")));
    searchRow()->addStretch();
    connect(b8, &QToolButton::clicked, this, [this] { search(); });
    connect(searchText, &QLineEdit::returnPressed, this, [this] { search(); });

    // One callback serves the three employee lookups, which share dm.Q_Employee and so are treated
    // alike.
    const auto employees = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    const QString id = QStringLiteral("编号");
    // In these calls the first text is the label and the second the dataset field; the two often
    // differ, as with 返修产品 over 保修品名. The buttons further down go by the field.
    addReadOnly(QStringLiteral("保修单号"), QStringLiteral("单号"));
    addDate(QStringLiteral("接修日期"), QStringLiteral("返修日期"));
    addLookup(QStringLiteral("接修人员"), QStringLiteral("接修人员"), dm.Q_Employee, id,
              QStringLiteral("名字"), employees);
    addLine(QStringLiteral("顾客名称"), QStringLiteral("顾客名称"));
    addLine(QStringLiteral("联 系 人"), QStringLiteral("联系人"));
    addLine(QStringLiteral("联系电话"), QStringLiteral("电话"));
    addLine(QStringLiteral("联系地址"), QStringLiteral("地址"), 2);
    addLine(QStringLiteral("返修产品"), QStringLiteral("保修品名"));
    addLine(QStringLiteral("数量"), QStringLiteral("数量"));
    addLine(QStringLiteral("返修原因"), QStringLiteral("保修原因"));
    addDate(QStringLiteral("销售日期"), QStringLiteral("销售时间"));
    addDate(QStringLiteral("送修日期"), QStringLiteral("送修日期"));
    addLookup(QStringLiteral("送修人员"), QStringLiteral("送修员工"), dm.Q_Employee, id,
              QStringLiteral("名字"), employees);
    addLookup(QStringLiteral("返修单位"), QStringLiteral("返修单位"), dm.Q_Provider, id,
              QStringLiteral("名称"));
    // The callback runs as the list opens and closes, so a contact filed under another category is
    // not offered while it is open; the tooltip tells the operator which category to use.
    QWidget *carrier =
        addLookup(QStringLiteral("货运物流"), QStringLiteral("物流"), dm.Q_Phone, id,
                  QStringLiteral("公司"), [&repairs](bool open) { repairs.NarrowCarriers(open); });
    carrier->setToolTip(QStringLiteral("选择调用[常用电话本]档案，类别请使用  货运物流"));
    addLine(QStringLiteral("货运单号"), QStringLiteral("物流单号"));
    addDate(QStringLiteral("返回"), QStringLiteral("返回日期"));
    addLine(QStringLiteral("检测原因"), QStringLiteral("检测原因"));
    addLine(QStringLiteral("送修收费"), QStringLiteral("送修收费"));
    addDate(QStringLiteral("客户取回日期"), QStringLiteral("取回日期"));
    addLookup(QStringLiteral("经手人"), QStringLiteral("经手人"), dm.Q_Employee, id,
              QStringLiteral("名字"), employees);
    addFlag(QStringLiteral("完成"), QStringLiteral("完成"), true);

    addClearButton(QStringLiteral("接修人员"), "clearReceiver", {QStringLiteral("接修人员")});
    // This button empties the repair supplier together with the sender; the other three empty only
    // the field they stand beside.
    addClearButton(QStringLiteral("送修员工"), "clearSender",
                   {QStringLiteral("送修员工"), QStringLiteral("返修单位")});
    addClearButton(QStringLiteral("经手人"), "clearHandler", {QStringLiteral("经手人")});
    addClearButton(QStringLiteral("物流"), "clearCarrier", {QStringLiteral("物流")});
    // One pick fills four fields, a4 to a7 going to name, contact, phone and address in that
    // order.
    addFinderButton(QStringLiteral("顾客名称"), "findCustomer", 66,
                    [&repairs](const FinderPick &pick) {
                        repairs.TakePick(pick, {},
                                         {{QStringLiteral("a4"), QStringLiteral("顾客名称")},
                                          {QStringLiteral("a5"), QStringLiteral("联系人")},
                                          {QStringLiteral("a6"), QStringLiteral("电话")},
                                          {QStringLiteral("a7"), QStringLiteral("地址")}});
                    });
    // Only the goods name is taken from the pick; the quantity and the fault stay as the operator
    // entered them.
    addFinderButton(
        QStringLiteral("保修品名"), "findGoods", 67, [&repairs](const FinderPick &pick) {
            repairs.TakePick(pick, {}, {{QStringLiteral("a8"), QStringLiteral("保修品名")}});
        });
    // Given as the dataset field; the label on that control reads 接修日期.
    firstField = QStringLiteral("返修日期");

    // Each pair is a field and its heading, the heading left empty where the field has none of its
    // own: 保修品名 is shown as 返修品名, while 顾客名称 has no separate heading.
    showList({{QStringLiteral("完成"), {}},
              {QStringLiteral("返修日期"), {}},
              {QStringLiteral("顾客名称"), {}},
              {QStringLiteral("保修品名"), QStringLiteral("返修品名")},
              {QStringLiteral("保修原因"), QStringLiteral("返修原因")},
              {QStringLiteral("送修日期"), {}},
              {QStringLiteral("返回日期"), {}},
              {QStringLiteral("退修单位"), QStringLiteral("返修供应商")}});
}

void TZGobackfrm::search()
{
    // An untouched hint means nothing was asked, so no query runs and the hint is selected for the
    // next keystroke to replace it. An emptied box is not the hint and goes on as an empty text.
    // During an edit this step is skipped and the request goes on to runSearch.
    if (!rules().isEditing() && searchText->text() == RepairSearchHint) {
        searchText->setFocus();
        searchText->selectAll();
        return;
    }
    // The last branch needs no test of its own: with neither of the first two buttons checked, the
    // status is Completed.
    const RepairStatus status = allRecords->isChecked()    ? RepairStatus::All
                                : openRecords->isChecked() ? RepairStatus::Open
                                                           : RepairStatus::Completed;
    // The pick list is filled and not editable, so its index runs from 0 to 2 and the cast gives a
    // valid RepairField. The dialect comes from the connection.
    runSearch(RepairSearchQuery(rules().dm().Connection1()->dialect(), status,
                                RepairField(searchField->currentIndex()), searchText->text(),
                                session().BranchAndFilter),
              searchText);
}

void RegisterServiceRepairWindows(WindowRegistry &windows)
{
    windows.add<TZGobackfrm>([](const WindowContext &c) { return new TZGobackfrm(c); });
}
