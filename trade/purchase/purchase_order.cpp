/*
 * Supplies the purchase order's side of the shared document frame, together with small look-ups
 * that turn supplier, warehouse and employee numbers into names and contacts. The descriptor tells
 * the frame which posting, columns, rights and texts to use, and the frame gets this object as its
 * hooks for checking a header, starting a line and refusing changes. Unlike a sales order it has
 * no pack entry and stores no supplier contacts: they are looked up through the header's supplier
 * number when needed.
 */
#include "trade/purchase/purchase_order.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"
#include "schema/purchase_postings.h"

// The selected columns must stay in the order of SupplierContact's members, because the result is
// filled by position. An unknown supplier gives a contact with all its texts empty.
SupplierContact LoadSupplierContact(Database &db, int supplier)
{
    QSqlQuery row =
        db.exec(QStringLiteral("select 名称,联系人,电话,传真,地址 from 供货商资料 where 编号=:a"),
                {{"a", supplier}});
    if (!db.next(row))
        return {};
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
            row.value(3).toString(), row.value(4).toString()};
}

// An unknown number gives an empty name: scalar() then yields an invalid value, which converts to
// an empty string.
QString WarehouseName(Database &db, int warehouse)
{
    return db
        .scalar(QStringLiteral("select 仓库名字 from 仓库资料 where 仓库编号=:w"),
                {{"w", warehouse}})
        .toString();
}

// Handles an unknown number the same way as WarehouseName().
QString EmployeeName(Database &db, int employee)
{
    return db.scalar(QStringLiteral("select 名字 from 雇员资料 where 编号=:e"), {{"e", employee}})
        .toString();
}

// Created on the first call and kept for the life of the program, so references to it stay valid.
const DocumentDescriptor &PurchaseOrderRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor order;
        order.windowClass = QStringLiteral("TPur_DJfrm");
        order.posting = PurchaseOrderPosting();
        order.numberPrefix = QStringLiteral("K");
        // Received quantities travel with the lines; the save counts them again anyway.
        order.lineColumns << QStringLiteral("完成") << QStringLiteral("完成数量");
        order.reloadedAfterSave = true;
        order.dateColumns = {QStringLiteral("开单日期"), QStringLiteral("交货日期")};
        order.operatorColumn = QStringLiteral("开单人");
        order.amountColumn = QStringLiteral("订单金额");
        // The partner column is called 客户 here too, although it holds a supplier number;
        // supplier() and validate() read it under that name.
        order.partnerColumn = QStringLiteral("客户");
        order.partnerTable = QStringLiteral("供货商资料");
        // Selects the names from the same table that partnerTable gives, so the two have to change
        // together.
        order.partnerListSql = QStringLiteral("select 名称 from 供货商资料 order by 名称");
        order.rights = {2, 3, 4, 5};
        DocumentTexts &texts = order.texts;
        texts.caption = QStringLiteral("进货订单业务管理");
        texts.newQuestion = QStringLiteral("是否新增进货订单!");
        texts.modifyQuestion = QStringLiteral("是否修改进货订单!");
        texts.questionWithNumber = false;
        texts.newSuccess = QStringLiteral("进货订单新增成功!");
        texts.modifySuccess = QStringLiteral("进货订单据修改成功");
        texts.logNew = QStringLiteral("新增进货订单-");
        texts.logModify = QStringLiteral("修改进货订单-");
        texts.logDelete = QStringLiteral("删除进货订单-");
        texts.noLines = QStringLiteral("请输入订单明细数据！");
        texts.noQuantity = QStringLiteral("请输入进货商品数量!");
        texts.title = QStringLiteral("采购订单");
        order.goodsPickerMode = 4;
        order.quickEditorMode = 5;
        order.printFormats = {{QStringLiteral("打印采购订单"), QStringLiteral("采购订单"),
                               QStringLiteral("采购订单"), QString()}};
        return order;
    }();
    return kind;
}

// The frame receives *this while the rules are still being constructed. Its initializer comes
// last, so the session and data module references are already set if a hook is called that early.
PurchaseOrderRules::PurchaseOrderRules(Session &session, DataModule &dm, Messages &messages,
                                       QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
{
}

// With no header open or no current row there is no supplier number to read, so an empty contact
// is returned before the database is asked.
SupplierContact PurchaseOrderRules::supplier() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return LoadSupplierContact(*m_dm.Connection1(), header.asInt(QStringLiteral("客户")));
}

// Stops at the first problem and names the control to focus, so the operator corrects one thing at
// a time: order date, supplier, delivery date, then payment terms. The lines are not examined
// here.
std::optional<Refusal> PurchaseOrderRules::validate(const Dataset &header, const Dataset &)
{
    // Null converts to an empty string, so null, empty and blank values are all treated as
    // missing.
    const auto empty = [&header](const char *column) {
        return header.value(QString::fromUtf8(column)).toString().trimmed().isEmpty();
    };
    if (empty("开单日期"))
        return Refusal{QStringLiteral("订货日期不能为空,请重新输入"), QStringLiteral("d_order")};
    // The supplier is a number, so "not chosen" is tested as 0 and not as an empty text.
    if (header.asInt(QStringLiteral("客户")) == 0)
        return Refusal{QStringLiteral("供货商名字不能为空,请重新输入"),
                       QStringLiteral("E_supplier")};
    if (empty("交货日期"))
        return Refusal{QStringLiteral("取货日期不能为空,请重新输入"), QStringLiteral("d_delivery")};
    if (empty("付款方式"))
        return Refusal{QStringLiteral("付款方式不能为空,请重新输入"), QStringLiteral("E_payment")};
    return std::nullopt;
}

void PurchaseOrderRules::newLineValues(Dataset &lines, const LineEntry &)
{
    // A new line starts with nothing received; refusesDelete() relies on 完成数量 being non-zero only
    // after a receipt.
    lines.setValue(QStringLiteral("完成"), 0);
    lines.setValue(QStringLiteral("完成数量"), 0);
}

// True means refused, and the operator has already been told why. Only the completed mark counts
// here, so an order that is partly received can still be modified.
bool PurchaseOrderRules::refusesModify(Messages &messages, const Dataset &header)
{
    if (header.asInt(QStringLiteral("完成")) == 0)
        return false;
    messages.Inform(QStringLiteral("订单已完成,不能修改!"), QStringLiteral("操作提示!"));
    return true;
}

// Stricter than refusesModify(): besides the completed mark, a single line with a received
// quantity is enough to keep the order. The mark is tested first, which saves the query for
// completed orders.
bool PurchaseOrderRules::refusesDelete(Messages &messages, const Dataset &header)
{
    if (header.asInt(QStringLiteral("完成")) != 0) {
        messages.Inform(QStringLiteral("订单已完成,不能删除!"), QStringLiteral("操作提示!"));
        return true;
    }
    // Receipts would name an order that is gone; the delete itself checks again.
    if (m_dm.Connection1()
            ->scalar(QStringLiteral("select 1 from 进货订单明细 where 单号=:n and 完成数量<>0"),
                     {{"n", header.asString(QStringLiteral("订单号"))}})
            .isValid()) {
        messages.Inform(OrderReceivedText, QStringLiteral("操作提示!"));
        return true;
    }
    return false;
}

QList<QPair<QString, QVariant>> PurchaseOrderRules::printVariables(const Dataset &header)
{
    // Read once for all five supplier entries below. It follows the frame's current header, while
    // the other values come from the header passed in, so both should be the same order.
    const SupplierContact contact = supplier();
    const auto text = [&header](const char *column) {
        return QVariant(header.value(QString::fromUtf8(column)).toString());
    };
    // The names on the left are what the print layout refers to, so renaming one means changing
    // the layout as well. The dates are passed as dates, while the total is already formatted as
    // text.
    return {{QStringLiteral("采购订单号"), text("订单号")},
            {QStringLiteral("供货商名称"), contact.name},
            {QStringLiteral("联系人"), contact.contact},
            {QStringLiteral("联系电话"), contact.phone},
            {QStringLiteral("传真号码"), contact.fax},
            {QStringLiteral("联系地址"), contact.address},
            {QStringLiteral("付款方式"), text("付款方式")},
            {QStringLiteral("订单备注"), text("备注")},
            {QStringLiteral("订单日期"), header.value(QStringLiteral("开单日期")).toDate()},
            {QStringLiteral("交货日期"), header.value(QStringLiteral("交货日期")).toDate()},
            {QStringLiteral("总金额"), MoneyText(header.asMoney(QStringLiteral("订单金额")))},
            {QStringLiteral("制单人员"), text("开单人")}};
}
