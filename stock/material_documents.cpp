/*
 * Checks, confirms and prints requisitions and material returns with one class. A MaterialSide
 * holds what differs: header columns, control names, finder callers, texts and two switches for
 * showing the document number. MaterialRules reads and writes the header of m_frame through those
 * names and keeps no other state of its own, so a difference between the two documents belongs in
 * the side's data rather than in a branch.
 */
#include "stock/material_documents.h"

#include "common/routines/messages.h"
#include "common/routines/session.h"

// Values are matched by position: four columns, then the four boxes in the order warehouse,
// department, taker, keeper. A swapped pair would still compile but send the focus to the wrong
// control.
const MaterialSide &RequisitionSide()
{
    static const MaterialSide side{"领料仓",
                                   "领料部门",
                                   "领料人",
                                   "经手人",
                                   "a1",
                                   "a2",
                                   "a4",
                                   "a8",
                                   "领料",
                                   18,
                                   19,
                                   true,
                                   true,
                                   "【仓库领料 】【领料商品种类 】",
                                   "       【领料商品总数量 】"};
    return side;
}

// The boxes are not those of the requisition: the department is a8, the taker a2 and the keeper
// a4. The caller numbers also run the other way, 26 for the taker and 25 for the keeper.
const MaterialSide &ReturnSide()
{
    static const MaterialSide side{"退料仓",
                                   "退料部门",
                                   "退料人",
                                   "经手人",
                                   "a1",
                                   "a8",
                                   "a2",
                                   "a4",
                                   "退料",
                                   26,
                                   25,
                                   false,
                                   false,
                                   "【仓库退料】【退料种类 】",
                                   "【退料总件数 】"};
    return side;
}

// Only a reference to side is kept, so it must outlive the rules, as the static sides do.
MaterialRules::MaterialRules(Session &session, DataModule &dm, Messages &messages,
                             const MaterialSide &side, const DocumentDescriptor &kind,
                             QObject *frameParent)
    : StockDocumentRules(session, dm, messages, kind, frameParent)
    , m_side(side)
{
}

// Accepts picks for either employee. Which header field is filled is decided by the pick's own
// fields, not here.
bool MaterialRules::ApplyFinderPick(const FinderPick &pick)
{
    if (!m_frame->editing() ||
        (pick.caller != m_side.takerCaller && pick.caller != m_side.keeperCaller))
        return false;
    pick.applyFields(QStringLiteral("q1"), m_frame->header());
    return true;
}

StatusNotes MaterialRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QString::fromUtf8(m_side.linesNote),
                           QString::fromUtf8(m_side.quantityNote));
}

// Returns the first refusal together with the box to go to. The lines are not looked at.
std::optional<Refusal> MaterialRules::validate(const Dataset &header, const Dataset &)
{
    const QString noun = QString::fromUtf8(m_side.noun);
    const auto refusal = [](const QString &message, const char *box) {
        return Refusal{message, QString::fromLatin1(box)};
    };
    if (missing(header, QString::fromUtf8(m_side.warehouse)))
        return refusal(noun + QStringLiteral("仓库不能为空,请重新输入!"), m_side.warehouseBox);
    if (missing(header, QString::fromUtf8(m_side.department)))
        return refusal(noun + QStringLiteral("部门不能为空,请重新输入!"), m_side.departmentBox);
    if (missing(header, QString::fromUtf8(m_side.keeper)))
        return refusal(QStringLiteral("仓管人员不能为空,请重新输入!"), m_side.keeperBox);
    if (missing(header, QString::fromUtf8(m_side.taker)))
        return refusal(noun + QStringLiteral("员工不能为空,请重新输入!"), m_side.takerBox);
    // Two employees of one name are two people: the same person is the same 编号.
    if (header.asInt(QString::fromUtf8(m_side.taker)) ==
        header.asInt(QString::fromUtf8(m_side.keeper)))
        return refusal(noun + QStringLiteral("员工和仓管人员不能是同一个人,请重新输入!"),
                       m_side.takerBox);
    return std::nullopt;
}

// Always gives an answer, true to go on with the save. A new document goes ahead only on Yes, a
// modified one on anything AskYesNoIsNo does not count as no. The requisition's modify question
// ends with the document number, the return's does not.
std::optional<bool> MaterialRules::askToSave(Messages &messages, const Dataset &header,
                                             bool creating)
{
    const DocumentTexts &texts = m_frame->kind().texts;
    if (creating)
        return messages.Ask(texts.newQuestion, QStringLiteral("询问!")) == Messages::Answer::Yes;
    return !messages.AskYesNoIsNo(
        texts.modifyQuestion +
        (m_side.modifyQuestionWithNumber ? header.asString(QStringLiteral("单号")) : QString()));
}

// Empty for a return, whose side has successWithNumber off.
QString MaterialRules::subject(const Dataset &header)
{
    return m_side.successWithNumber ? header.asString(QStringLiteral("单号")) : QString();
}

// The variable names come from the noun, not from the columns: the column 领料仓 prints as 领料仓库.
// Numbers stored for warehouse, department and employees are turned into names, and the lines'
// total is rounded to two decimals.
QList<QPair<QString, QVariant>> MaterialRules::printVariables(const Dataset &header)
{
    const QString noun = QString::fromUtf8(m_side.noun);
    const auto id = [&header](const char *column) {
        return header.asInt(QString::fromUtf8(column));
    };
    return {{noun + QStringLiteral("仓库"), warehouseName(id(m_side.warehouse))},
            {noun + QStringLiteral("部门"), departmentName(id(m_side.department))},
            {QStringLiteral("仓管人员"), employeeName(id(m_side.keeper))},
            {noun + QStringLiteral("员工"), employeeName(id(m_side.taker))},
            {noun + QStringLiteral("单号"), header.asString(QStringLiteral("单号"))},
            {noun + QStringLiteral("日期"), header.value(QStringLiteral("业务日期")).toDate()},
            {noun + QStringLiteral("备注"), header.asString(QStringLiteral("备注"))},
            {noun + QStringLiteral("金额"), m_frame->totals().amount.rounded(2).toString(2)}};
}
