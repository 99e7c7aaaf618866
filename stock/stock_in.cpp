/*
 * Runs a stock-in document on the base class's frame: quantities come from packs, the header is
 * checked before a save, and names and totals are gathered for printing. m_pack holds the packs
 * being entered; the handlers for a pack change, a goods pick and a cleared entry copy its product
 * into the frame's entry, and a new line takes the packs along. From then on a grid edit
 * recomputes the line from its own cells.
 */
#include "stock/stock_in.h"

#include "common/routines/messages.h"
#include "core/data/dataset.h"

namespace {

// The numbers 1 and 0 multiply to 0, so an untouched entry has a unit but no quantity.
const PackEntry &emptyPack()
{
    static const PackEntry pack{QStringLiteral("1"), QStringLiteral("件"), QStringLiteral("0")};
    return pack;
}

} // namespace

const QStringList &PackUnits()
{
    static const QStringList units = {
        QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("包"), QStringLiteral("支"),
        QStringLiteral("扎"), QStringLiteral("台"), QStringLiteral("瓶"), QStringLiteral("次"),
        QStringLiteral("张"), QStringLiteral("批"), QStringLiteral("个"), QStringLiteral("公斤")};
    return units;
}

StockInRules::StockInRules(Session &session, DataModule &dm, Messages &messages,
                           QObject *frameParent)
    : StockDocumentRules(session, dm, messages, StockInKind(), frameParent)
    , m_pack(emptyPack())
{
    // A pack cell edited in the grid: the line's quantity is packs × per pack again.
    m_frame->lines().setBeforePost([](Dataset &changed) {
        // Works on the changed row alone and captures nothing: m_pack belongs to the line still
        // being entered, not to this one.
        RecomputePackQuantity(changed, 4);
        return true;
    });
    m_frame->entry().quantity = m_pack.quantity();
}

// pack() hands out m_pack by reference, so the caller writes the boxes into it first and calls
// this after; without the call the entry keeps the old quantity.
void StockInRules::PackChanged()
{
    m_frame->entry().quantity = m_pack.quantity();
}

bool StockInRules::ApplyFinderPick(const FinderPick &pick)
{
    if (!m_frame->editing() || (pick.caller != 73 && pick.caller != 74))
        return false;
    pick.applyFields(QStringLiteral("q1"), m_frame->header());
    return true;
}

StatusNotes StockInRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QStringLiteral("【产品进仓】【进仓种类 】"),
                           QStringLiteral("【进仓总件数 】"));
}

void StockInRules::goodsChosen(LineEntry &entry)
{
    StockDocumentRules::goodsChosen(entry);
    // Packs typed before the pick stay; the quantity is their product.
    entry.quantity = m_pack.quantity();
}

void StockInRules::entryCleared(LineEntry &entry)
{
    // Reset before the product is taken, or the entry would keep the quantity of the former packs.
    m_pack = emptyPack();
    entry.quantity = m_pack.quantity();
}

void StockInRules::newLineValues(Dataset &lines, const LineEntry &)
{
    m_pack.writeLine(lines);
}

// Reports one refusal at a time, the first in the table's order, with the box to focus. The two
// employees are compared last, when both are known to be chosen.
std::optional<Refusal> StockInRules::validate(const Dataset &header, const Dataset &)
{
    struct Check {
        const char *column, *message, *focus;
    };
    const Check checks[] = {
        {"进仓仓库", "进仓仓库不能为空,请重新输入!", "a1"},
        {"进仓部门", "送料部门不能为空,请重新输入!", "a2"},
        {"仓管员", "仓管人员不能为空,请重新输入!", "a3"},
        {"送料员", "送料员工不能为空,请重新输入!", "a4"},
    };
    for (const Check &check : checks) {
        if (missing(header, QString::fromUtf8(check.column)))
            return Refusal{QString::fromUtf8(check.message), QString::fromUtf8(check.focus)};
    }
    // Two employees of one name are two people: the same person is the same 编号.
    if (header.asInt(QStringLiteral("送料员")) == header.asInt(QStringLiteral("仓管员")))
        return Refusal{QStringLiteral("送料员工和仓管人员不能是同一个人,请重新输入!"),
                       QStringLiteral("a4")};
    return std::nullopt;
}

// A new document is saved on Yes alone, a changed one unless the answer is No. Both paths return a
// definite answer.
std::optional<bool> StockInRules::askToSave(Messages &messages, const Dataset &, bool creating)
{
    const DocumentTexts &texts = m_frame->kind().texts;
    if (creating)
        return messages.Ask(texts.newQuestion, QStringLiteral("询问!")) == Messages::Answer::Yes;
    return !messages.AskYesNoIsNo(texts.modifyQuestion);
}

QString StockInRules::subject(const Dataset &header)
{
    return header.asString(QStringLiteral("进仓单号"));
}

QList<QPair<QString, QVariant>> StockInRules::printVariables(const Dataset &header)
{
    return {{QStringLiteral("进仓仓库"), warehouseName(header.asInt(QStringLiteral("进仓仓库")))},
            {QStringLiteral("进仓部门"), departmentName(header.asInt(QStringLiteral("进仓部门")))},
            {QStringLiteral("送料人员"), employeeName(header.asInt(QStringLiteral("送料员")))},
            {QStringLiteral("仓管人员"), employeeName(header.asInt(QStringLiteral("仓管员")))},
            {QStringLiteral("进仓日期"), header.value(QStringLiteral("进仓日期")).toDate()},
            {QStringLiteral("进仓单号"), header.asString(QStringLiteral("进仓单号"))},
            {QStringLiteral("进仓备注"), header.asString(QStringLiteral("备注"))},
            {QStringLiteral("总金额"), m_frame->totals().amount.rounded(2).toString(2)}};
}
