/*
 * Holds the rules of the goods receipt, which the document frame calls as hooks while a receipt is
 * entered, saved, settled or printed. A new receipt gets its defaults, each line is compared with
 * the last purchase price and marked with its order, and validate names the first missing header
 * field. ComputeReceiptTotals is the one place where the discount is worked out, for the screen,
 * the print and the stored amounts alike. Beside the hooks stand two actions of the window: taking
 * over what an order has still to receive, and editing a goods record from within the receipt.
 */
#include "trade/purchase/purchase_receipt.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "core/data/transaction.h"
#include "schema/purchase_postings.h"
#include "trade/purchase/purchase_order.h"
#include "trade/sales/serial_numbers.h"

namespace {

// Shared by modify and delete; the quick settlement has its own wording in refusesSettle.
const QString kPaymentInProgress = QStringLiteral("付款业务正在进行中，不能修改或删除~!");

} // namespace

// Lines of 1234.567 at 5 % give a gross of 1234.57, a discount of 61.7285 rounded to 61.73, and
// 1172.84 payable.
ReceiptTotals ComputeReceiptTotals(Money linesTotal, Money discountPercent)
{
    ReceiptTotals totals;
    totals.gross = linesTotal.rounded(2);
    // The step through four decimals can decide the cent: 0.124996 becomes 0.1250 first, and the
    // second rounding then starts from a tie. Keep both steps, or stored and recomputed amounts
    // may differ by a cent.
    totals.discount =
        totals.gross.times(discountPercent).dividedBy(Money::fromInt(100)).rounded(4).rounded(2);
    // Taken from the two rounded amounts, so that payable and discount add up to the gross
    // exactly.
    totals.payable = totals.gross - totals.discount;
    return totals;
}

void LoadPurchaseHistory(DataModule &dm, Dataset &rows, int goods)
{
    // 自动编号 breaks the tie between purchases of the same day. goodsChosen relies on this order, as
    // it takes the first row for the last purchase.
    dm.RunSql(rows,
              QStringLiteral("select 名称 as 进货供应商,进货日期,数量,单位,商品价格 from "
                             "进货详细资料视图 where 商品编号=:a order by 进货日期 desc,自动编号 "
                             "desc limit 30"),
              {{"a", goods}});
}

const DocumentDescriptor &PurchaseReceiptRules::Descriptor()
{
    // The lambda runs once, at the first call; later calls return the same object, which lives
    // until the program ends, so the reference may be kept.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor receipt;
        receipt.windowClass = QStringLiteral("TIn_profrm");
        receipt.posting = PurchaseReceiptPosting();
        receipt.numberPrefix = QStringLiteral("J");
        // An extra column of the lines, filled by newLineValues for an entered line and by
        // ImportOrderLines for an imported one.
        receipt.lineColumns << QStringLiteral("订单号");
        receipt.dateColumns = {QStringLiteral("进货日期")};
        receipt.operatorColumn = QStringLiteral("开单人员");
        receipt.partnerColumn = QStringLiteral("进货商编号");
        receipt.partnerTable = QStringLiteral("供货商资料");
        receipt.partnerListSql = QStringLiteral("select 名称 from 供货商资料 order by 名称");
        receipt.rights = {7, 8, 9, 10, 58};
        DocumentTexts &texts = receipt.texts;
        texts.caption = QStringLiteral("进货管理");
        texts.newQuestion = QStringLiteral("是否新增进货单-");
        texts.modifyQuestion = QStringLiteral("是否修改进货单-");
        texts.newSuccess = QStringLiteral("进货单据新增成功!");
        texts.modifySuccess = QStringLiteral("进货单据修改成功!");
        texts.logNew = QStringLiteral("新增进货单-");
        texts.logModify = QStringLiteral("修改进货单-");
        texts.logDelete = QStringLiteral("删除进货单-");
        texts.noLines = QStringLiteral("请输入进货明细数据!");
        texts.noQuantity = QStringLiteral("请输入进货商品数量!");
        texts.settled = QStringLiteral("本采购进仓单已结清款项，操作取消~！");
        texts.title = QStringLiteral("采购单");
        receipt.moneyBearing = true;
        receipt.serialNumbers = true;
        receipt.settleMode = 4;
        receipt.settleAmountColumn = QStringLiteral("贷款");
        receipt.goodsPickerMode = 2;
        receipt.quickEditorMode = 6;
        receipt.linePanelInBrowse = true;
        receipt.printFormats = {{QStringLiteral("打印采购单"), QStringLiteral("商品进货单"),
                                 QStringLiteral("进货明细"), QString()},
                                {QStringLiteral("打印采购商品序列号条码"),
                                 QStringLiteral("采购商品序列号条码"), QStringLiteral("进货明细"),
                                 QString()}};
        return receipt;
    }();
    return kind;
}

// The frame receives *this as its hooks while this object is still being built. m_frame is
// declared last, so the datasets and callbacks the hooks use exist before the frame and are
// destroyed after it.
PurchaseReceiptRules::PurchaseReceiptRules(Session &session, DataModule &dm, Messages &messages,
                                           QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_history(dm.Connection1())
    , m_serials(dm.Connection1())
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
{
}

ReceiptTotals PurchaseReceiptRules::totals() const
{
    const Dataset &header = m_frame->header();
    // Without a current header row there is no discount to read; it counts as zero and the payable
    // amount equals the gross.
    const Money discount = header.isOpen() && header.recNo() >= 0
                               ? header.asMoney(QStringLiteral("折扣比例"))
                               : Money();
    return ComputeReceiptTotals(m_frame->totals().amount, discount);
}

StatusNotes PurchaseReceiptRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QStringLiteral("            【进货种类 】"),
                           QStringLiteral("【进货总件数 】"));
}

void PurchaseReceiptRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("进货票据"), 1);
    // The dash stands for a receipt without an order: it passes the empty check in validate, and
    // ImportOrderLines takes it for no order.
    header.setValue(QStringLiteral("订单编号"), QStringLiteral("-"));
    header.setValue(QStringLiteral("收货人编号"), m_session.DefaultEmployeeId);
    header.setValue(QStringLiteral("仓库编号"), m_session.DefaultWarehouseId);
    // Zero has to be written, since validate refuses an empty discount but accepts 0.
    header.setValue(QStringLiteral("折扣比例"), 0);
    header.setValue(QStringLiteral("付款期限"), m_session.PaymentTermDays);
}

std::optional<Refusal> PurchaseReceiptRules::validate(const Dataset &header, const Dataset &)
{
    // Null and blanks count as empty, a zero does not. The columns that hold a record's number are
    // therefore tested against 0 below instead.
    const auto empty = [&header](const char *column) {
        const QVariant value = header.value(QString::fromUtf8(column));
        return value.isNull() || value.toString().trimmed().isEmpty();
    };
    const int supplier = header.asInt(QStringLiteral("进货商编号"));
    struct Check {
        bool failed;
        const char *message;
        const char *focus;
    };
    // The table is in the order in which the operator is told, and each entry names the control to
    // focus. All conditions are worked out while the table is built, so the supplier is looked up
    // even when an earlier check has failed. That lookup also refuses a supplier number without a
    // record or with an empty name; number 0 is refused without a query.
    const Check checks[] = {
        {empty("进货票据"), "进货类型不能为空,请重新输入!", "E_billType"},
        {empty("订单编号"), "订单号码不能为空,请重新输入!", "e5"},
        {supplier == 0 || LoadSupplierContact(*m_dm.Connection1(), supplier).name.isEmpty(),
         "供货商名字不能为空,请重新输入!", "e4"},
        {empty("进货日期"), "进货日期不能为空,请重新输入!", "d_receipt"},
        {header.asInt(QStringLiteral("仓库编号")) == 0, "收货仓库不能为空,请重新输入!",
         "E_warehouse"},
        {header.asInt(QStringLiteral("收货人编号")) == 0, "收货人员不能为空,请重新输入!",
         "E_employee"},
        {empty("付款期限"), "付款期限不能为空,请重新输入!", "E_term"},
        {empty("折扣比例"), "折扣比例不能为空,请重新输入!", "E_discount"},
    };
    // One refusal at a time: the first failed check ends the search.
    for (const Check &check : checks) {
        if (check.failed)
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    return std::nullopt;
}

bool PurchaseReceiptRules::paymentRefuses(Messages &messages, const QString &text) const
{
    // Until a callback is set through setPaymentInProgress, nothing is refused.
    if (!m_paymentInProgress || !m_paymentInProgress())
        return false;
    messages.ShowInfo(text);
    return true;
}

bool PurchaseReceiptRules::refusesModify(Messages &messages, const Dataset &)
{
    return paymentRefuses(messages, kPaymentInProgress);
}

bool PurchaseReceiptRules::refusesDelete(Messages &messages, const Dataset &)
{
    return paymentRefuses(messages, kPaymentInProgress);
}

bool PurchaseReceiptRules::refusesSettle(Messages &messages, const Dataset &)
{
    return paymentRefuses(messages, QStringLiteral("付款业务正在进行中，不能进行单据快速结单~!"));
}

void PurchaseReceiptRules::goodsChosen(LineEntry &entry)
{
    // Cleared first, so that both early returns leave zero, which confirmLine reads as nothing to
    // compare with. Otherwise the price of the goods chosen before would be held against this one.
    m_lastPrice = Money();
    // With the warning off no history is read; switching it on later takes effect from the next
    // goods chosen.
    if (!priceWarning)
        return;
    LoadPurchaseHistory(m_dm, m_history, entry.goodsId());
    if (m_history.isEmpty())
        return;
    // The history is sorted newest first, so its first row is the last purchase.
    m_history.first();
    m_lastPrice = m_history.asMoney(QStringLiteral("商品价格"));
}

bool PurchaseReceiptRules::confirmLine(const LineEntry &entry, QString &focus)
{
    // A price that cannot be parsed counts as zero and so raises no warning here.
    const Money price = Money::parse(entry.price).value_or(Money());
    // Just a strictly higher price asks: after a last price of 12.50, an entry of 12.50 passes and
    // 12.60 is questioned.
    if (!priceWarning || m_lastPrice.isZero() || !(m_lastPrice < price))
        return true;
    if (m_historyShown)
        m_historyShown();
    // The call returns true for the answer No. Yes accepts the line; No keeps it out and sends the
    // focus back to the price.
    if (!m_messages.AskYesNoIsNo(QStringLiteral("进货价比上次进价高，请注意!按取消可以取消输入！")))
        return true;
    focus = QStringLiteral("e_price");
    return false;
}

void PurchaseReceiptRules::newLineValues(Dataset &lines, const LineEntry &)
{
    // The order the header names when the line is added stays with the line.
    const QString order = m_frame->header().asString(QStringLiteral("订单编号")).trimmed();
    // An empty order number is stored as the same dash that newDefaults puts into the header.
    lines.setValue(QStringLiteral("订单号"), order.isEmpty() ? QStringLiteral("-") : order);
}

void PurchaseReceiptRules::writeAmounts(Dataset &header, Money total)
{
    // The same computation as in totals(), so the stored amounts match those on screen. The gross
    // is not written; it is the sum of the two columns set here.
    const ReceiptTotals amounts =
        ComputeReceiptTotals(total, header.asMoney(QStringLiteral("折扣比例")));
    header.setValue(QStringLiteral("进货金额"), QVariant::fromValue(amounts.payable));
    header.setValue(QStringLiteral("折扣金额"), QVariant::fromValue(amounts.discount));
}

bool PurchaseReceiptRules::ImportOrderLines()
{
    DocumentFrame &frame = *m_frame;
    const QString order = frame.header().asString(QStringLiteral("订单编号")).trimmed();
    // Checked before any line is touched: outside editing, or with a blank or dash as the order,
    // the present lines stay.
    if (!frame.editing() || order.isEmpty() || order == u"-")
        return false;
    try {
        Dataset &lines = frame.lines();
        // Each removal shortens the dataset, so the loop goes back to the first line until none is
        // left instead of counting.
        while (!lines.isEmpty()) {
            lines.first();
            lines.remove();
        }
        // Just the open rest is taken over: a line of 10 with 4 received comes in as 6, and a line
        // marked 完成 is left out. 自动编号 keeps the sequence of the order.
        QSqlQuery open = m_dm.Connection1()->exec(
            QStringLiteral("select 商品编号,数量-完成数量,单位编号,商品价格 from 进货订单明细 "
                           "where 单号=:o and 完成=0 order by 自动编号"),
            {{"o", order}});
        // All rows are read before the first line is appended, so the query has been run through
        // when the lines start to change.
        QList<QVariantList> rows;
        while (m_dm.Connection1()->next(open))
            rows.append({open.value(0), Money::fromSql(open.value(1)).toSqlText(), open.value(2),
                         Money::fromSql(open.value(3)).toSqlText()});
        for (const QVariantList &row : rows) {
            lines.append();
            lines.setValue(QStringLiteral("单号"), frame.number());
            lines.setValue(QStringLiteral("商品编号"), row[0]);
            lines.setValue(QStringLiteral("数量"), row[1]);
            lines.setValue(QStringLiteral("单位编号"), row[2]);
            lines.setValue(QStringLiteral("商品价格"), row[3]);
            // The line carries its own order number, so it keeps it when the header later names
            // another order.
            lines.setValue(QStringLiteral("订单号"), order);
            lines.post();
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    return true;
}

std::optional<GoodsEdit> PurchaseReceiptRules::LoadGoodsEdit(int goods) const
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral(
            "select 条码助记,条形码,品名,报价,一级价,二级价,贵宾价,上限,下限,报价是否 from "
            "商品资料 where 商品编号=:g"),
        {{"g", goods}});
    if (!m_dm.Connection1()->next(row))
        return std::nullopt;
    // Filled by position: the select list, these values and the members of GoodsEdit have to stay
    // in the same order.
    return GoodsEdit{goods,
                     row.value(0).toString(),
                     row.value(1).toString(),
                     row.value(2).toString(),
                     Money::fromSql(row.value(3)),
                     Money::fromSql(row.value(4)),
                     Money::fromSql(row.value(5)),
                     Money::fromSql(row.value(6)),
                     Money::fromSql(row.value(7)),
                     Money::fromSql(row.value(8)),
                     row.value(9).toInt() != 0};
}

bool PurchaseReceiptRules::SaveGoodsEdit(const GoodsEdit &edit)
{
    // The right, the name and the confirmation are settled before the transaction starts, so no
    // transaction stays open while a question waits for its answer.
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 47))
        return false;
    if (edit.name.trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入商品名称!"));
        return false;
    }
    // True means the answer was No, and nothing is written.
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否更新 %1 的资料？").arg(edit.name)))
        return false;
    Database &db = *m_dm.Connection1();
    try {
        Transaction transaction(db);
        db.exec(
            QStringLiteral("update 商品资料 set 条码助记=:m,条形码=:b,品名=:n,报价=:p,一级价=:w,"
                           "二级价=:o,贵宾价=:v,上限=:u,下限=:l,报价是否=:q where 商品编号=:g"),
            {{"m", SqlText(edit.mnemonic)},
             {"b", SqlText(edit.barcode)},
             {"n", edit.name},
             {"p", edit.salePrice.toSqlText()},
             {"w", edit.wholesale.toSqlText()},
             {"o", edit.other.toSqlText()},
             {"v", edit.vip.toSqlText()},
             {"u", edit.upper.toSqlText()},
             {"l", edit.lower.toSqlText()},
             {"q", edit.quoted ? 1 : 0},
             {"g", edit.goods}});
        // The same goods' default unit: the price the question named.
        db.exec(QStringLiteral("update 商品价格 set 销售价=:a where 商品编号=:g and 默认单位=1"),
                {{"a", edit.salePrice.toSqlText()}, {"g", edit.goods}});
        // Logged before the commit, so the log row and the two updates belong to the same
        // transaction.
        LogOperation(db, m_session, QStringLiteral("采购单内修改商品资料"));
        transaction.commit();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    // Reopened after the commit, so that the shared goods list reads the new name and prices.
    m_dm.Q_Product.close();
    m_dm.Q_Product.open();
    return true;
}

QList<QPair<QString, Dataset *>> PurchaseReceiptRules::printDatasets(const Dataset &header)
{
    // Loaded anew for each print into a member, since the caller gets a pointer to it; the rows
    // hold until the next call.
    LoadDocumentSerials(m_dm, m_serials, 1, header.asString(QStringLiteral("进货单号")));
    return {{QStringLiteral("序列号明细"), &m_serials}};
}

QList<QPair<QString, QVariant>> PurchaseReceiptRules::printVariables(const Dataset &header)
{
    Database &db = *m_dm.Connection1();
    // The total comes from the frame's current row through totals(), the other values from the
    // header passed in, so both have to be the same receipt. The date is printed without its time.
    return {
        {QStringLiteral("供货商名称"),
         LoadSupplierContact(db, header.asInt(QStringLiteral("进货商编号"))).name},
        {QStringLiteral("进货单号"), header.asString(QStringLiteral("进货单号"))},
        {QStringLiteral("进货时间"), header.value(QStringLiteral("进货日期")).toDate()},
        {QStringLiteral("总金额"), totals().payable.toString(2)},
        {QStringLiteral("业务员"), EmployeeName(db, header.asInt(QStringLiteral("收货人编号")))},
        {QStringLiteral("入库仓库"), WarehouseName(db, header.asInt(QStringLiteral("仓库编号")))},
        {QStringLiteral("序号单据标题"),
         m_session.CompanyName + QStringLiteral("采购商品序列号条码明细表")}};
}
