/*
 * Serves one bill whose type, 报损 or 报溢, steers its captions, texts, serial mode and printout. The
 * type is read from the header's current row each time, so it follows the operator's choice. Only
 * the type a bill had when modifying began is remembered: refusesModify stores it, newDefaults
 * clears it, and posted compares it with the header to refuse a change that booked serials forbid.
 */
#include "stock/stock_loss.h"

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"
#include "core/data/db_error.h"

namespace {

const QString kType = QStringLiteral("损溢类型");

} // namespace

StockLossRules::StockLossRules(Session &session, DataModule &dm, Messages &messages,
                               QObject *frameParent)
    : StockDocumentRules(session, dm, messages, StockLossKind(), frameParent)
{
}

// Empty when the header is closed or stands on no row, so captions can be asked for before a bill
// is loaded.
QString StockLossRules::type() const
{
    const Dataset &header = m_frame->header();
    return header.isOpen() && header.recNo() >= 0 ? header.asString(kType) : QString();
}

// Only 报损 gives 4; 报溢 and a type not yet chosen both give 5.
int StockLossRules::serialMode() const
{
    return type() == u"报损" ? 4 : 5;
}

// A type not yet chosen falls to the loss caption here, the opposite side from serialMode().
QString StockLossRules::warehouseCaption() const
{
    return type() == u"报溢" ? QStringLiteral("报溢仓库:") : QStringLiteral("报损仓库:");
}

StatusNotes StockLossRules::statusNotes() const
{
    const QString kind = type();
    return LineStatusNotes(*m_frame, QStringLiteral("【仓库%1】【商品种类 】").arg(kind),
                           QStringLiteral("       【%1商品总数量 】").arg(kind));
}

void StockLossRules::newDefaults(Dataset &header)
{
    StockDocumentRules::newDefaults(header);
    // A type left from a bill modified earlier would make posted() compare the new bill with it.
    m_storedType.clear();
}

// Refuses nothing: the hook serves to catch the type while the header still holds the stored
// value.
bool StockLossRules::refusesModify(Messages &, const Dataset &header)
{
    m_storedType = header.asString(kType);
    return false;
}

std::optional<Refusal> StockLossRules::goodsRefused()
{
    if (!type().isEmpty())
        return std::nullopt;
    return Refusal{QStringLiteral("请选择报损或报溢!"), QStringLiteral("a2")};
}

std::optional<Refusal> StockLossRules::validate(const Dataset &header, const Dataset &)
{
    struct Check {
        const char *column, *message, *focus;
    };
    const Check checks[] = {
        {"所属仓库", "请选择报损溢仓库~！!", "a1"},
        {"损溢类型", "报损报溢类型不能为空,请重新输入!", "a2"},
        {"所属部门", "所属部门不能为空,请重新输入!", "a3"},
        {"经办员工", "经办人员不能为空,请重新输入!", "a5"},
        {"业务日期", "业务日期不能为空,请重新输入!", "d1"},
    };
    for (const Check &check : checks) {
        if (missing(header, QString::fromUtf8(check.column)))
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    return std::nullopt;
}

std::optional<bool> StockLossRules::askToSave(Messages &messages, const Dataset &header,
                                              bool creating)
{
    if (creating)
        return std::nullopt; // the descriptor's question, with the type
    return !messages.AskYesNoIsNo(
        QStringLiteral("是否修改%1单-单号: %2 ?")
            .arg(header.asString(kType), header.asString(QStringLiteral("单号"))));
}

QString StockLossRules::subject(const Dataset &header)
{
    return header.asString(QStringLiteral("单号"));
}

// Replaces the mark in place: with 报损, "{type}单" becomes "报损单". modifyQuestion is not in the list
// because askToSave() words that question itself.
void StockLossRules::adaptTexts(DocumentTexts &texts, const Dataset &header)
{
    const QString kind = header.asString(kType);
    for (QString *text :
         {&texts.newQuestion, &texts.newSuccess, &texts.modifySuccess, &texts.logNew,
          &texts.logModify, &texts.logDelete, &texts.noLines, &texts.title})
        text->replace(QStringLiteral("{type}"), kind);
}

// The query runs only when a modified bill has changed its type, say from 报损 to 报溢. A single
// barcode row that names the bill as its purchase or sale number is then enough to throw; with
// none, the new type stands.
void StockLossRules::posted(Database &db, const QString &number, bool removed)
{
    // Booked serials point out of the warehouse on a loss and into it on an overflow: the
    // type stays while any are booked.
    if (removed || m_storedType.isEmpty() || m_frame->header().asString(kType) == m_storedType)
        return;
    if (db.scalar(QStringLiteral("select 1 from 商品条码库 where 采购单号=:n or 销售单号=:n"),
                  {{"n", number}})
            .isValid())
        throw DbError(
            QStringLiteral("本单已录入序列号条形码,不能更改报损报溢类型,请先删除序列号条码记录~!"));
}

QList<QPair<QString, QVariant>> StockLossRules::printVariables(const Dataset &header)
{
    return {{QStringLiteral("单据类型"), header.asString(kType)},
            {QStringLiteral("所属仓库"), warehouseName(header.asInt(QStringLiteral("所属仓库")))},
            {QStringLiteral("业务日期"), header.value(QStringLiteral("业务日期")).toDate()},
            {QStringLiteral("所属部门"), departmentName(header.asInt(QStringLiteral("所属部门")))},
            {QStringLiteral("经办人员"), employeeName(header.asInt(QStringLiteral("经办员工")))},
            {QStringLiteral("业务单号"), header.asString(QStringLiteral("单号"))},
            {QStringLiteral("单据流水号"), header.asString(QStringLiteral("流水号"))},
            {QStringLiteral("业务备注"), header.asString(QStringLiteral("备注"))},
            {QStringLiteral("总金额"), m_frame->totals().amount.rounded(2).toString(2)},
            {QStringLiteral("制单人员"), operatorName(header.asInt(QStringLiteral("操作员")))}};
}
