/*
 * Applies one set of rules to two documents, the split and the assembly, and adds the points where
 * they differ. A HeaderGoodsSide supplies column names, messages and captions, so HeaderGoodsRules
 * can work on either header. The methods share the header and lines of m_frame and the flag
 * m_costFlag: newDefaults and refusesModify raise it, HeaderGoodsRules::askToSave lowers it, and
 * ChooseHeaderGoods and RecomputeCost write 成本价格 only while it is up. A split compares its value
 * with its lines when saving, whereas an assembly derives its cost from them through signals.
 */
#include "stock/header_goods_documents.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "core/data/dataset.h"
#include "core/data/field_format.h"

// The values are matched to the struct by position, and neighbouring members share a type, so a
// swapped pair would still compile. The seven messages must keep the order of the checks in
// validate. printVariables recognises a split by this object's address, so callers must hold the
// reference and not a copy.
const HeaderGoodsSide &SplitSide()
{
    static const HeaderGoodsSide side{"拆分仓库",
                                      "拆分日期",
                                      "拆分商品",
                                      "拆分数量",
                                      "拆分",
                                      45,
                                      {"请选择拆分商品所属仓库~！!", "拆分日期不能为空,请重新输入!",
                                       "所属部门不能为空,请重新输入!",
                                       "经办人员不能为空,请重新输入!",
                                       "拆分商品不能为空,请重新选择或查询选取~!",
                                       "请输入被拆分商品数量~!", "请输入被拆分商品成本价格~!"},
                                      "请先选择拆分的商品和输入拆分数量~!",
                                      "【仓库商品拆分】【商品种类 】",
                                      "       【拆分商品明细总数量 】",
                                      "商品拆分单",
                                      // The splitting window leaves its figures in the panes.
                                      false};
    return side;
}

// The columns say 组装 but the noun is 装配, so the print variables are named 装配仓库, 装配日期 and so on,
// although they are read from 组装仓库 and 组装日期.
const HeaderGoodsSide &AssemblySide()
{
    static const HeaderGoodsSide side{"组装仓库",
                                      "组装日期",
                                      "组装商品",
                                      "组装数量",
                                      "装配",
                                      46,
                                      {"请选择组装商品所属仓库~！!", "组装日期不能为空,请重新输入!",
                                       "所属部门不能为空,请重新输入!",
                                       "经办人员不能为空,请重新输入!",
                                       "组装商品不能为空,请重新选择或查询选取~!",
                                       "请输入被组合装配的商品数量~!", "请输入组装商品成本价格~!"},
                                      "请先选择准备装配的的商品和输入装配数量~!",
                                      "【仓库商品组装】【商品种类 】",
                                      "       【组合商品明细总数量 】",
                                      "商品装配单",
                                      true};
    return side;
}

// Keeps a reference to side, which must outlive the rules; the two static sides do.
HeaderGoodsRules::HeaderGoodsRules(Session &session, DataModule &dm, Messages &messages,
                                   const HeaderGoodsSide &side, const DocumentDescriptor &kind,
                                   QObject *frameParent)
    : StockDocumentRules(session, dm, messages, kind, frameParent)
    , m_side(side)
{
}

void HeaderGoodsRules::ChooseHeaderGoods(int goods)
{
    Dataset &header = m_frame->header();
    if (!m_frame->editing() || goods <= 0)
        return;
    // Written before headerGoods is called, because that method reads the goods number back from
    // the header.
    header.setValue(column(m_side.goods), goods);
    if (!costFlag())
        return;
    // For an assembly this average is only a starting value: RecomputeCost replaces it at the next
    // change of lines or quantity, once both are non-zero.
    if (const std::optional<HeaderGoodsInfo> info = headerGoods())
        header.setValue(QStringLiteral("成本价格"), info->average.toSqlText());
}

bool HeaderGoodsRules::SearchHeaderGoods(const QString &text)
{
    return m_dm.SearchProducts(text.trimmed());
}

// The caller number tells this document's picks from those made for other windows; false means the
// pick was not taken. The cost flag is not consulted here: the fields carried by the pick are
// written as they come.
bool HeaderGoodsRules::ApplyFinderPick(const FinderPick &pick)
{
    if (!m_frame->editing() || pick.caller != m_side.finderCaller)
        return false;
    pick.applyFields(QStringLiteral("Q1"), m_frame->header());
    return true;
}

// Queries 商品资料 on each call, so stock and average are current and not those of the time the
// document was saved.
std::optional<HeaderGoodsInfo> HeaderGoodsRules::headerGoods() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return std::nullopt;
    const int goods = header.asInt(column(m_side.goods));
    if (goods <= 0)
        return std::nullopt;
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 品名,类别,规格,单位,产地,现有库存,平均价 from 商品资料 where "
                       "商品编号=:a"),
        {{"a", goods}});
    if (!m_dm.Connection1()->next(row))
        return std::nullopt;
    // Read by position: the order of the select list must match the members of HeaderGoodsInfo.
    return HeaderGoodsInfo{row.value(0).toString(),     row.value(1).toString(),
                           row.value(2).toString(),     row.value(3).toString(),
                           row.value(4).toString(),     Money::fromSql(row.value(5)),
                           Money::fromSql(row.value(6))};
}

// A quantity of 3 at a cost of 12.3333 is 36.9999, rounded to 37.00. Without an open header row
// the value is zero.
Money HeaderGoodsRules::headerValue() const
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return {};
    return header.asMoney(column(m_side.quantity))
        .times(header.asMoney(QStringLiteral("成本价格")))
        .rounded(2);
}

StatusNotes HeaderGoodsRules::statusNotes() const
{
    return LineStatusNotes(*m_frame, QString::fromUtf8(m_side.linesNote),
                           QString::fromUtf8(m_side.quantityNote));
}

// The base defaults go in first, so the quantity of 1 set here is the one that stays.
void HeaderGoodsRules::newDefaults(Dataset &header)
{
    StockDocumentRules::newDefaults(header);
    header.setValue(column(m_side.quantity), 1);
    m_costFlag = true;
}

// Never refuses: the hook serves to raise the cost flag when a modification starts. costFlag()
// also asks whether the frame is editing, so the raised flag has no effect before that.
bool HeaderGoodsRules::refusesModify(Messages &, const Dataset &)
{
    m_costFlag = true;
    return false;
}

// Lines wait for the header goods: until one is chosen the refusal carries the side's message and
// the box a4.
std::optional<Refusal> HeaderGoodsRules::goodsRefused()
{
    if (!missing(m_frame->header(), column(m_side.goods)))
        return std::nullopt;
    return Refusal{QString::fromUtf8(m_side.goodsFirst), QStringLiteral("a4")};
}

// Reports the first failing check only. The table runs parallel to m_side.checks, and positions 5
// and 6 get their own tests below, so inserting or moving an entry means changing the messages of
// both sides and those two indexes. A quantity of 0.5 passes; 0 and -1 are refused.
std::optional<Refusal> HeaderGoodsRules::validate(const Dataset &header, const Dataset &)
{
    const struct {
        QString column;
        const char *focus;
    } checks[] = {
        {column(m_side.warehouse), "a1"},   {column(m_side.date), "d1"},
        {QStringLiteral("所属部门"), "a2"}, {QStringLiteral("经办员工"), "a3"},
        {column(m_side.goods), "a4"},       {column(m_side.quantity), "s3"},
        {QStringLiteral("成本价格"), "s7"},
    };
    for (int i = 0; i < 7; ++i) {
        const QVariant value = header.value(checks[i].column);
        // The quantity and the cost are refused at 0 as written, whatever the fraction; a
        // quantity below zero would move the goods the other way.
        const bool empty = i == 5   ? Money::fromSql(value) <= Money()
                           : i == 6 ? Money::fromSql(value).isZero()
                                    : missing(header, checks[i].column);
        if (empty)
            return Refusal{QString::fromUtf8(m_side.checks[i]),
                           QString::fromLatin1(checks[i].focus)};
    }
    return std::nullopt;
}

std::optional<bool> HeaderGoodsRules::askToSave(Messages &, const Dataset &, bool)
{
    // Down from 确定 on, whatever the save question is answered.
    m_costFlag = false;
    // No answer of its own, as opposed to the false with which SplitRules stops the save.
    return std::nullopt;
}

QString HeaderGoodsRules::subject(const Dataset &header)
{
    return header.asString(QStringLiteral("单号"));
}

QList<QPair<QString, QVariant>> HeaderGoodsRules::printVariables(const Dataset &header)
{
    const QString noun = QString::fromUtf8(m_side.noun);
    // Empty when no goods is chosen or its row is gone; category, name and unit then print blank.
    const std::optional<HeaderGoodsInfo> goods = headerGoods();
    const Money total = m_frame->totals().amount.rounded(2);
    QList<QPair<QString, QVariant>> variables = {
        {noun + QStringLiteral("仓库"), warehouseName(header.asInt(column(m_side.warehouse)))},
        {noun + QStringLiteral("日期"), header.value(column(m_side.date)).toDate()},
        {QStringLiteral("所属部门"), departmentName(header.asInt(QStringLiteral("所属部门")))},
        {QStringLiteral("经办人员"), employeeName(header.asInt(QStringLiteral("经办员工")))},
        {noun + QStringLiteral("单号"), header.asString(QStringLiteral("单号"))},
        {QStringLiteral("单据流水号"), header.asString(QStringLiteral("流水号"))},
        {QStringLiteral("业务备注"), header.asString(QStringLiteral("备注"))},
        {QStringLiteral("制单人员"), operatorName(header.asInt(QStringLiteral("操作员")))},
        {QStringLiteral("商品类别"), goods ? goods->category : QString()},
        {noun + QStringLiteral("商品"), goods ? goods->name : QString()},
        {QStringLiteral("商品单位"), goods ? goods->unit : QString()},
        {noun + QStringLiteral("数量"), QuantityText(header.asMoney(column(m_side.quantity)), 4)},
    };
    // The two forms use different names and sources. On a split 成本总金额 is the header goods' value
    // and the lines' total prints as 拆分总金额; on an assembly 成本总金额 is the lines' total and the unit
    // cost prints as 成本金额.
    if (&m_side == &SplitSide()) {
        variables << QPair<QString, QVariant>{
            QStringLiteral("成本价格"), header.asMoney(QStringLiteral("成本价格")).toString(2)};
        variables << QPair<QString, QVariant>{QStringLiteral("成本总金额"),
                                              headerValue().toString(2)};
        variables << QPair<QString, QVariant>{QStringLiteral("拆分总金额"), total.toString(2)};
    } else {
        variables << QPair<QString, QVariant>{
            QStringLiteral("成本金额"), header.asMoney(QStringLiteral("成本价格")).toString(2)};
        variables << QPair<QString, QVariant>{QStringLiteral("成本总金额"), total.toString(2)};
    }
    return variables;
}

SplitRules::SplitRules(Session &session, DataModule &dm, Messages &messages, QObject *frameParent)
    : HeaderGoodsRules(session, dm, messages, SplitSide(), SplitKind(), frameParent)
{
}

// Goods worth 100.00 split into lines of 95.00 raise the question; lines of 100.00 or more do not.
// Both amounts are rounded to two decimals first, so smaller fractions cannot trigger it.
// Answering no returns false.
std::optional<bool> SplitRules::askToSave(Messages &messages, const Dataset &header, bool creating)
{
    // Only a result worth less than what was split is asked about.
    if (m_frame->totals().amount.rounded(2) < headerValue() &&
        messages.AskYesNoIsNo(
            QStringLiteral("拆分后的商品合共价值小于被拆分商品价值，请是否继续保存?")))
        return false;
    return HeaderGoodsRules::askToSave(messages, header, creating);
}

AssemblyRules::AssemblyRules(Session &session, DataModule &dm, Messages &messages,
                             QObject *frameParent)
    : HeaderGoodsRules(session, dm, messages, AssemblySide(), AssemblyKind(), frameParent)
{
    DocumentFrame *frame = m_frame.get();
    // Only the quantity is watched. RecomputeCost itself writes 成本价格 to this header, and reacting
    // to that field would make it call itself. The frame is the context object, so the connections
    // end with it.
    QObject::connect(&frame->header(), &Dataset::fieldChanged, frame, [this](const QString &field) {
        if (field == u"组装数量")
            RecomputeCost();
    });
    // The total is taken again when a line is posted or deleted or the rows are reloaded, not
    // while a line is still being typed.
    for (auto signal : {&Dataset::afterPost, &Dataset::afterDelete, &Dataset::rowsReset})
        QObject::connect(&frame->lines(), signal, frame, [this] { RecomputeCost(); });
}

// Lines totalling 100.00 for a quantity of 3 give a cost of 33.3333. A cost typed by hand lasts
// only until the next change of lines or quantity while the flag is up.
void AssemblyRules::RecomputeCost()
{
    Dataset &header = m_frame->header();
    // The stored lines load before a modified header opens for editing: loading is no change.
    if (!costFlag() || !header.isEditing())
        return;
    const Money total = m_frame->totals().amount;
    const Money quantity = header.asMoney(QStringLiteral("组装数量"));
    // A zero quantity cannot divide, and a zero total would wipe the average price set by
    // ChooseHeaderGoods; in both cases the cost stays as it is.
    if (total.isZero() || quantity.isZero())
        return;
    header.setValue(QStringLiteral("成本价格"), total.dividedBy(quantity).toSqlText());
}
