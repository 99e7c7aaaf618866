/*
 * Supplies what sets the formula document apart from the shared material document: its descriptor,
 * the columns its batch cost reads, its searches, its checks and its printed values. The base
 * class receives the descriptor and the rules, and owns the frame that holds header and lines.
 * Open and Search fill the frame's list, validate judges the shown document, and the two print
 * methods give the layout what the lines do not hold. Costs come from batch(), which works from
 * the current header and lines, so checks and printouts use the same figures.
 */
#include "stock/production/production_formula.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "schema/production_postings.h"

// The descriptor is built once, on the first call, and every later call returns the same object.
// The constructor may therefore hand it to the base class before any member of this class exists.
const DocumentDescriptor &ProductionFormulaRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor formula;
        formula.windowClass = QStringLiteral("TCppffrm");
        formula.posting = ProductionFormulaPosting();
        formula.numberPrefix = QStringLiteral("PF");
        formula.numberRoutine = NumberRoutine::CodeNo;
        formula.lineColumns = {QStringLiteral("配方编号"), QStringLiteral("商品编号"),
                               QStringLiteral("数量"), QStringLiteral("最新进价"),
                               QStringLiteral("损耗")};
        formula.priceColumn = QStringLiteral("最新进价");
        formula.unitColumn.clear(); // the goods' main unit is shown
        formula.linesCheckedLast = true;
        formula.positiveQuantities = true; // materials are used, never given back
        formula.rights = {201, 201, 201, 201};
        DocumentTexts &texts = formula.texts;
        texts.caption = QStringLiteral("配方管理");
        texts.newQuestion = QStringLiteral("是否新增配方单-");
        texts.modifyQuestion = QStringLiteral("是否修改成品配方-");
        texts.newSuccess = QStringLiteral("配方单据新增成功!");
        texts.modifySuccess = QStringLiteral("成品配方修改成功!");
        texts.logNew = QStringLiteral("新增配方单-");
        texts.logModify = QStringLiteral("修改成品配方-");
        texts.logDelete = QStringLiteral("删除成品配方-");
        texts.noLines = QStringLiteral("没有数据可以进行操作,请先输入数据!"); // IsEmptyData
        texts.noQuantity = QStringLiteral("请选择物料数量!");
        texts.title = QStringLiteral("成品配方单");
        formula.printFormats = {{QStringLiteral("打印"), QStringLiteral("产品配方表"),
                                 QStringLiteral("产品配方明细"), QString(), false}};
        formula.newFocus = QStringLiteral("a6");
        formula.pickedFocus = QStringLiteral("a3");
        return formula;
    }();
    return kind;
}

// The rule texts are matched by position to MaterialRules: message, goods' price, labour, other
// cost, quantity, zero rule. The first five are all strings, so two swapped columns would still
// compile and the batch would be costed from the wrong ones.
ProductionFormulaRules::ProductionFormulaRules(Session &session, DataModule &dm, Messages &messages,
                                               QObject *frameParent)
    : MaterialDocument(session, dm, messages, Descriptor(),
                       {QStringLiteral("请选择配方物料!"), QStringLiteral("进价"),
                        QStringLiteral("工人成本"), QStringLiteral("其它成本"),
                        QStringLiteral("配制数量"), UnitCostZero::WithoutTotal},
                       frameParent)
    , m_picture(std::make_unique<Dataset>(dm.Connection1()))
{
    // The list shows the finished goods' name.
    Dataset &header = m_frame->header();
    const QString goods = QStringLiteral("商品编号");
    header.addLookupField(QStringLiteral("品名"), goods, &dm.Q_Product, goods,
                          QStringLiteral("品名"));
    dm.Q_Product.serve(header, goods);
}

// Every document meets 1=1, which fills the condition that list() asks for. 流水号 serves as both the
// order and the unique last key.
void ProductionFormulaRules::Open()
{
    list(QStringLiteral("1=1"), {}, {QStringLiteral("流水号")}, true);
}

bool ProductionFormulaRules::Search(const QString &text)
{
    if (refusesSearch())
        return false;
    // The dialect supplies the comparison and the escape clause, and both places in the condition
    // share the one bound value t. The typed text travels only as a parameter, never as part of
    // the SQL.
    const QString like = m_dm.Connection1()->dialect().caseInsensitiveLike();
    list(QStringLiteral("(配方名称 %1 :t%2 or 商品编号 in (select 商品编号 from 商品资料 where "
                        "品名 %1 :t%2))")
             .arg(like, Dialect::likeEscape()),
         {{"t", Dialect::likeContains(text)}}, {QStringLiteral("流水号")}, true);
    return true;
}

PrintOutcome ProductionFormulaRules::Print(bool design)
{
    return m_frame->Print(0, design);
}

void ProductionFormulaRules::newDefaults(Dataset &header)
{
    // The four amounts start at zero. 配制数量 gets no default here, so the operator has to enter one
    // to pass validate.
    for (const char *column : {"工人成本", "其它成本", "成本总计", "单件成本"})
        header.setValue(QString::fromUtf8(column), QVariant::fromValue(Money()));
    m_focus = QStringLiteral("a6");
}

// The checks run in order and the first failure ends them, returning the message with the control
// to go to. The lines parameter is unused because batch() reaches the lines itself.
std::optional<Refusal> ProductionFormulaRules::validate(const Dataset &header, const Dataset &)
{
    if (header.asString(QStringLiteral("配方名称")).trimmed().isEmpty())
        return Refusal{QStringLiteral("请描述你的配方说明!"), QStringLiteral("a13")};
    if (header.asInt(QStringLiteral("商品编号")) == 0)
        return Refusal{QStringLiteral("请选择配的产品名称!"), QStringLiteral("a6")};
    // Zero and negative quantities are both refused: 0 and -5 stop here, 0.01 goes on.
    if (header.asMoney(QStringLiteral("配制数量")) <= Money())
        return Refusal{QStringLiteral("配制产品的数量不能为空!"), QStringLiteral("a3")};
    // A negative total passes.
    if (batch().total.isZero())
        return Refusal{QStringLiteral("成本金额不能为零!"), QStringLiteral("a7")};
    return std::nullopt;
}

// The picture is read again for each call, by the product of the header passed in. The returned
// pointer still belongs to m_picture, so the caller must not delete it or use it after this object
// is gone.
QList<QPair<QString, Dataset *>> ProductionFormulaRules::printDatasets(const Dataset &header)
{
    m_dm.RunSql(*m_picture,
                QStringLiteral("select pic from 图片库 where 类别='商品' and 图片编号=:g"),
                {{"g", header.asInt(QStringLiteral("商品编号"))}});
    return {{QStringLiteral("产品图像"), m_picture.get()}};
}

QList<QPair<QString, QVariant>> ProductionFormulaRules::printVariables(const Dataset &header)
{
    // Name and unit are looked up from the goods, and the three cost figures are calculated anew
    // instead of being read from the header's stored totals.
    const GoodsFacts product = Goods(header.asInt(QStringLiteral("商品编号")));
    const BatchCost cost = batch();
    const auto text = [&header](const char *column) {
        return header.asString(QString::fromUtf8(column));
    };
    return {{QStringLiteral("配方编号"), text("配方编号")},
            {QStringLiteral("配方名称"), text("配方名称")},
            {QStringLiteral("产品图号"), text("商品图号")},
            {QStringLiteral("成品名称"), product.name},
            {QStringLiteral("数量"), header.asMoney(QStringLiteral("配制数量")).toString(2)},
            {QStringLiteral("单位"), product.unit},
            {QStringLiteral("人工成本"), header.asMoney(QStringLiteral("工人成本")).toString(2)},
            {QStringLiteral("基本成本"), cost.materials.toString(2)},
            {QStringLiteral("总计成本"), cost.total.toString(2)},
            {QStringLiteral("单件成本"), cost.unit.toString(2)},
            {QStringLiteral("其它成本"), header.asMoney(QStringLiteral("其它成本")).toString(2)},
            {QStringLiteral("备注"), text("备注")}};
}
