/*
 * Gives the shared document frame what is particular to goods sent back to a supplier: texts and
 * columns, header defaults, checks, line prices and print data. The constructor builds the frame
 * with Descriptor() and this object as its hooks, so the frame calls back into the overrides here.
 * Prices go into the frame's one LineEntry: goodsChosen fills it from the newest delivery, and
 * ChooseUnit or PickHistory may overwrite it later. The supplier in the header has to be known
 * first, because LoadHistory filters on it.
 */
#include "trade/purchase/purchase_return.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"
#include "schema/purchase_postings.h"
#include "trade/purchase/purchase_order.h"
#include "trade/sales/serial_numbers.h"

const DocumentDescriptor &PurchaseReturnRules::Descriptor()
{
    // Built once, on the first call, and kept until the program ends, so a reference to it stays
    // valid for any frame.
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor back;
        back.windowClass = QStringLiteral("Tinprobackfrm");
        back.posting = PurchaseReturnPosting();
        back.numberPrefix = QStringLiteral("L");
        // newLineValues fills this column, and the window adds a grid column to show it.
        back.lineColumns << QStringLiteral("商品备注");
        back.noteCaption = QStringLiteral("退货备注");
        back.dateColumns = {QStringLiteral("退货日期")};
        back.operatorColumn = QStringLiteral("操作员");
        // The header's 编号 is the supplier's number. validate, goodsRefused, LoadHistory and
        // printVariables read it by this name, so a change here has to reach them too.
        back.partnerColumn = QStringLiteral("编号");
        back.partnerTable = QStringLiteral("供货商资料");
        back.partnerListSql = QStringLiteral("select 名称 from 供货商资料 order by 名称");
        back.rights = {27, 28, 29, 30, 57};
        DocumentTexts &texts = back.texts;
        texts.caption = QStringLiteral("采购商品退回");
        texts.newQuestion = QStringLiteral("是否新增进货商品退货单!");
        texts.modifyQuestion = QStringLiteral("是否修改进货商品退货单!");
        texts.questionWithNumber = false;
        texts.newSuccess = QStringLiteral("进货商品退货单新增成功");
        texts.modifySuccess = QStringLiteral("进货商品退货单据修改成功");
        texts.logNew = QStringLiteral("新增进货商品退货单-");
        texts.logModify = QStringLiteral("修改进货商品退货单-");
        texts.logDelete = QStringLiteral("删除进货退货单-");
        texts.noLines = QStringLiteral("没有数据可进行操作,请先输入数据!");
        texts.noQuantity = QStringLiteral("请输入退货商品数量!");
        texts.settled = QStringLiteral("采购退货单已结清款项，操作取消~！");
        texts.title = QStringLiteral("采购退货单");
        back.moneyBearing = true;
        back.serialNumbers = true;
        back.settleMode = 7;
        back.settleAmountColumn = QStringLiteral("借款");
        back.goodsPickerMode = 5;
        back.quickEditorMode = 7;
        back.matchPriceCaption = QStringLiteral("最新进价");
        back.printFormats = {{QStringLiteral("打印采购退货单"), QStringLiteral("商品采购退货单"),
                              QStringLiteral("进货明细"), QString()}};
        return back;
    }();
    return kind;
}

// The frame receives *this while this constructor is still running. m_frame is declared last in
// the class, so the datasets its hooks use are built before it and outlive it.
PurchaseReturnRules::PurchaseReturnRules(Session &session, DataModule &dm, Messages &messages,
                                         QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_serials(dm.Connection1())
    , m_history(dm.Connection1())
    , m_frame(
          std::make_unique<DocumentFrame>(session, dm, messages, Descriptor(), *this, frameParent))
{
    // Only the shown captions change; queries and asString calls go on using the field names.
    m_history.setDisplayLabel(QStringLiteral("名称"), QStringLiteral("供应商名称"));
    m_history.setDisplayLabel(QStringLiteral("进货日期"), QStringLiteral("采购日期"));
}

// Example: 进价 2.50 in a unit with 比例 12 gives 30.00; with 比例 0 the price stays 2.50. The query
// ties the unit to the goods, so a unit number of another goods finds no row.
Money PurchaseReturnRules::PriceForUnit(int goods, int unit) const
{
    QSqlQuery row = m_dm.Connection1()->exec(
        // A missing or non-positive ratio counts as 1, as in the postings.
        QStringLiteral("select g.进价,coalesce(case when p.比例>0 then p.比例 end,1) from 商品资料 "
                       "g inner join 商品价格 p on p.商品编号=g.商品编号 where g.商品编号=:g and "
                       "p.编号=:u"),
        {{"g", goods}, {"u", unit}});
    if (!m_dm.Connection1()->next(row))
        return {};
    return Money::fromSql(row.value(0)).times(Money::fromSql(row.value(1)));
}

StatusNotes PurchaseReturnRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QStringLiteral("【进货退货业务】【退货商品种类 】"),
                           QStringLiteral("    【退货商品总数量 】"));
}

// The supplier is not preset here, so that goodsRefused can insist on a deliberate choice before
// the first line.
void PurchaseReturnRules::newDefaults(Dataset &header)
{
    header.setValue(QStringLiteral("仓号"), m_session.DefaultWarehouseId);
    header.setValue(QStringLiteral("经手人"), m_session.DefaultEmployeeId);
    header.setValue(QStringLiteral("收款期限"), m_session.ReceiptTermDays);
}

// Checks run in the order of the table and stop at the first failure, so the operator gets one
// message and one box to go to at a time.
std::optional<Refusal> PurchaseReturnRules::validate(const Dataset &header, const Dataset &)
{
    // A number of 0 means nothing was chosen, so it counts as missing, like null and blanks.
    const auto missing = [&header](const char *column) {
        const QVariant value = header.value(QString::fromUtf8(column));
        return value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == u"0";
    };
    struct Check {
        // focus is the object name the window gives the control; renaming a control there means
        // renaming it here.
        const char *column, *message, *focus;
    };
    const Check checks[] = {
        {"编号", "退货供货商不能为空,请重新输入!", "e4"},
        {"仓号", "商品所在仓库不能为空,请重新输入!", "E_warehouse"},
        {"经手人", "经手人不能为空,请重新输入!", "E_employee"},
        {"退货日期", "退货日期不能为空,请重新输入!", "d_return"},
    };
    for (const Check &check : checks) {
        if (missing(check.column))
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    // Checked apart from the table because 0 is a valid term: missing() would refuse "0", while
    // here only null or blank text is refused.
    const QVariant term = header.value(QStringLiteral("收款期限"));
    if (term.isNull() || term.toString().trimmed().isEmpty())
        return Refusal{QStringLiteral("退货收款期限不能为空,请重新输入!"),
                       QStringLiteral("E_term")};
    return std::nullopt;
}

// An empty result lets the goods in. Without a supplier, LoadHistory would search for deliveries
// of supplier 0.
std::optional<Refusal> PurchaseReturnRules::goodsRefused()
{
    if (m_frame->header().asInt(QStringLiteral("编号")) != 0)
        return std::nullopt;
    return Refusal{QStringLiteral("请选择退回供应商!"), QStringLiteral("e4")};
}

bool PurchaseReturnRules::ChooseUnit(const QString &unit)
{
    LineEntry &entry = m_frame->entry();
    // Has to come before the pricing, which reads the unitId this call sets in the entry; on false
    // the price is left as it was.
    if (!m_frame->ChooseUnit(unit))
        return false;
    entry.price = MoneyEntryText(PriceForUnit(entry.goodsId(), entry.unitId));
    return true;
}

// Lines of the same day are ordered by 自动编号, so the first row is the newest one, which goodsChosen
// relies on. The left join keeps a delivery whose unit is no longer in 商品价格; its 比例 is then null.
void PurchaseReturnRules::LoadHistory()
{
    // Only what this supplier delivered: another supplier's price is no price to return at.
    m_dm.RunSql(m_history,
                QStringLiteral("select m.名称,m.进货日期,m.数量,m.单位,m.商品价格,m.单位编号,"
                               "p.比例 from 进货详细资料视图 m left join 商品价格 p on "
                               "p.编号=m.单位编号 where m.商品编号=:a and m.进货商编号=:s "
                               "order by m.进货日期 desc,m.自动编号 desc limit 20"),
                {{"a", m_frame->entry().goodsId()},
                 {"s", m_frame->header().asInt(QStringLiteral("编号"))}});
}

void PurchaseReturnRules::PickHistory()
{
    // The history may not have been loaded yet or may have no current row; the price then stays.
    if (m_history.isOpen() && m_history.recNo() >= 0)
        m_frame->entry().price = MoneyEntryText(m_history.asMoney(QStringLiteral("商品价格")));
}

void PurchaseReturnRules::goodsChosen(LineEntry &entry)
{
    // The newest line this supplier delivered sets unit and price (the frame put 进价 there).
    LoadHistory();
    // Nothing delivered by this supplier: the entry keeps the unit and price the frame gave it.
    if (m_history.isEmpty())
        return;
    m_history.first();
    // Unit, price and ratio come from the same row, because the price is per that unit. A newest
    // delivery at 30.00 per box of 12 sets the box, 30.00 and 12 together.
    entry.unitId = m_history.asInt(QStringLiteral("单位编号"));
    entry.price = MoneyEntryText(m_history.asMoney(QStringLiteral("商品价格")));
    entry.unit = m_history.asString(QStringLiteral("单位"));
    entry.unitRatio = m_history.asMoney(QStringLiteral("比例"));
}

void PurchaseReturnRules::newLineValues(Dataset &lines, const LineEntry &entry)
{
    // The note is cut to 30 characters after SqlText has handled it, so the limit applies to the
    // text as stored.
    lines.setValue(QStringLiteral("商品备注"), SqlText(entry.note).left(30));
}

QList<QPair<QString, Dataset *>> PurchaseReturnRules::printDatasets(const Dataset &header)
{
    // Reloaded for each print, since the returned list only points at m_serials. The 6 is the same
    // number the window passes to bottomStrip as its serial mode.
    LoadDocumentSerials(m_dm, m_serials, 6, header.asString(QStringLiteral("单号")));
    return {{QStringLiteral("序列号明细"), &m_serials}};
}

// The header holds numbers for supplier, employee and warehouse, so their names are looked up at
// print time. The total is rounded to two decimals just as the window's m1 shows it, so paper and
// screen agree.
QList<QPair<QString, QVariant>> PurchaseReturnRules::printVariables(const Dataset &header)
{
    Database &db = *m_dm.Connection1();
    return {{QStringLiteral("供货商名称"),
             LoadSupplierContact(db, header.asInt(QStringLiteral("编号"))).name},
            {QStringLiteral("退回单号"), header.asString(QStringLiteral("单号"))},
            {QStringLiteral("退回日期"), header.value(QStringLiteral("退货日期")).toDate()},
            {QStringLiteral("总金额"), m_frame->totals().amount.rounded(2).toString(2)},
            {QStringLiteral("经办人员"), EmployeeName(db, header.asInt(QStringLiteral("经手人")))},
            {QStringLiteral("出库仓库"), WarehouseName(db, header.asInt(QStringLiteral("仓号")))},
            {QStringLiteral("序号单据标题"),
             m_session.CompanyName + QStringLiteral("出仓商品序列号条码明细表")}};
}
