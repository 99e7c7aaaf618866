/*
 * Supplies what sets the production order apart from the shared material document: descriptor,
 * cost columns, listing, checks and print data. Refresh and Search replace the frame's list and do
 * nothing while a document is edited. Small lookups turn the codes stored in an order into names,
 * and validate and printVariables rely on them as well. The cost comes from batch(), which works
 * from the current header and lines.
 */
#include "stock/production/production_order.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "schema/production_postings.h"

// Built once, on the first call, and shared from then on. Unlike the formula's, it names a date
// column and an operator column, with the operator kept by number, and draws its numbers through
// BillNo.
const DocumentDescriptor &ProductionOrderRules::Descriptor()
{
    static const DocumentDescriptor kind = [] {
        DocumentDescriptor order;
        order.windowClass = QStringLiteral("Tgcgllsfrm");
        order.posting = ProductionOrderPosting();
        order.numberPrefix = QStringLiteral("6");
        order.numberRoutine = NumberRoutine::BillNo;
        order.lineColumns = {QStringLiteral("生产单号"), QStringLiteral("商品编号"),
                             QStringLiteral("数量"), QStringLiteral("最新进价"),
                             QStringLiteral("损耗")};
        order.priceColumn = QStringLiteral("最新进价");
        order.unitColumn.clear(); // the goods' main unit is shown
        order.dateColumns = {QStringLiteral("生产日期")};
        order.operatorColumn = QStringLiteral("录入人员");
        order.operatorById = true;
        order.linesCheckedLast = true;
        order.positiveQuantities = true; // materials are used, never given back
        order.rights = {208, 208, 208, 208};
        DocumentTexts &texts = order.texts;
        texts.caption = QStringLiteral("生产管理");
        texts.newQuestion = QStringLiteral("是否新增生产单-");
        texts.modifyQuestion = QStringLiteral("是否修改生产单-");
        texts.newSuccess = QStringLiteral("生产单据新增成功!");
        texts.modifySuccess = QStringLiteral("生产单据修改成功!");
        texts.logNew = QStringLiteral("新增生产单-");
        texts.logModify = QStringLiteral("修改生产单-");
        texts.logDelete = QStringLiteral("删除生产单-");
        texts.noLines = QStringLiteral("没有数据可以进行操作,请先输入数据!"); // IsEmptyData
        texts.noQuantity = QStringLiteral("请选择物料数量!");
        texts.title = QStringLiteral("生产记录单");
        order.printFormats = {{QStringLiteral("打印"), QStringLiteral("生产流水单"),
                               QStringLiteral("生产管理用料"), QString(), false}};
        order.newFocus = QStringLiteral("w2");
        order.pickedFocus = QStringLiteral("e2");
        return order;
    }();
    return kind;
}

// The rule texts are matched to MaterialRules by position. Materials are entered at the goods'
// 平均价, where formulas use 进价; the labour column is 人工成本, where formulas have 工人成本; and the zero
// rule differs too.
ProductionOrderRules::ProductionOrderRules(Session &session, DataModule &dm, Messages &messages,
                                           QObject *frameParent)
    : MaterialDocument(session, dm, messages, Descriptor(),
                       {QStringLiteral("请选择生产原料!"), QStringLiteral("平均价"),
                        QStringLiteral("人工成本"), QStringLiteral("其它成本"),
                        QStringLiteral("生产数量"), UnitCostZero::WithoutMaterials},
                       frameParent)
    , m_printed(std::make_unique<Dataset>(dm.Connection1()))
{
}

bool ProductionOrderRules::Refresh()
{
    // Replacing the list would move the current row away from the document being edited, so the
    // call only reports false.
    if (m_frame->editing())
        return false;
    // Several orders can share a day, so 流水号 settles their order: of two orders of one day
    // numbered 7 and 9, 9 comes first.
    list(QStringLiteral("1=1"), {}, {QStringLiteral("生产日期"), QStringLiteral("流水号")}, true);
    return true;
}

// Matches 生产项目 alone. During an edit it returns false without a message, whereas the formula
// search goes through refusesSearch, which tells the operator.
bool ProductionOrderRules::Search(const QString &text)
{
    if (m_frame->editing())
        return false;
    // Paged in 生产项目 order over its index: a keystroke reads one page.
    list(QStringLiteral("生产项目 %1 :t%2")
             .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(), Dialect::likeEscape()),
         {{"t", Dialect::likeContains(text)}},
         {QStringLiteral("生产项目"), QStringLiteral("流水号")}, false);
    return true;
}

// There are three results: empty when no document is shown or 财_审核 has no row for its number,
// 本单未审核 when the row holds 0, and 本单已审核 for any other number, such as 1.
QString ProductionOrderRules::ApprovalLabel() const
{
    const QString number = m_frame->number();
    if (number.isEmpty())
        return {};
    const QVariant approved = m_dm.Connection1()->scalar(
        QStringLiteral("select 审核 from 财_审核 where 单号=:n"), {{"n", number}});
    if (!approved.isValid())
        return {};
    return approved.toInt() == 0 ? QStringLiteral("本单未审核") : QStringLiteral("本单已审核");
}

// An unknown code gives an empty name, because an invalid value converts to an empty string.
QString ProductionOrderRules::QuoteCategoryName(int code) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 类别名字 from 公共数据表 where 类别=11 and 排列编号=:c"),
                 {{"c", code}})
        .toString();
}

// A department that is not found gives "-", and validate compares against exactly that text to
// refuse it. The two must be changed together.
QString ProductionOrderRules::DepartmentName(int department) const
{
    const QVariant name = m_dm.Connection1()->scalar(
        QStringLiteral("select 部门名称 from 部门资料 where 编号=:d"), {{"d", department}});
    return name.isValid() ? name.toString() : QStringLiteral("-");
}

// Table and column share the name 操作员. An unknown number gives an empty name.
QString ProductionOrderRules::OperatorName(int operatorId) const
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select 操作员 from 操作员 where 编号=:o"), {{"o", operatorId}})
        .toString();
}

PrintOutcome ProductionOrderRules::Print(bool design)
{
    return m_frame->Print(0, design);
}

void ProductionOrderRules::newDefaults(Dataset &header)
{
    // Department 0 stands for none chosen, and validate refuses it, so the operator has to pick
    // one. The warehouse starts as the session's default, and the focus goes to the department.
    header.setValue(QStringLiteral("生产部门"), 0);
    header.setValue(QStringLiteral("生产仓"), m_session.DefaultWarehouseId);
    for (const char *column : {"生产数量", "人工成本", "其它成本", "成本总计", "单件成本"})
        header.setValue(QString::fromUtf8(column), QVariant::fromValue(Money()));
    m_focus = QStringLiteral("w2");
}

// The first failed check decides the message and the control to go to. Codes are looked up in
// their tables, so a number whose record no longer exists is refused just like one never chosen.
std::optional<Refusal> ProductionOrderRules::validate(const Dataset &header, const Dataset &)
{
    if (header.asString(QStringLiteral("生产项目")).trimmed().isEmpty())
        return Refusal{QStringLiteral("请输入生产项目!"), QStringLiteral("w20")};
    const int department = header.asInt(QStringLiteral("生产部门"));
    // The test for 0 comes first and spares the query when no department is chosen.
    if (department == 0 || DepartmentName(department) == u"-")
        return Refusal{QStringLiteral("请选择生产部门!"), QStringLiteral("w2")};
    // Goods returns empty facts for an unknown number, so an empty name means there is no such
    // product.
    if (Goods(header.asInt(QStringLiteral("产品号"))).name.isEmpty())
        return Refusal{QStringLiteral("请选择产出产品!"), QStringLiteral("w5")};
    // Only the existence of the row counts: the query selects the constant 1, and no row leaves
    // the value invalid.
    if (!m_dm.Connection1()
             ->scalar(QStringLiteral("select 1 from 仓库资料 where 仓库编号=:w"),
                      {{"w", header.asInt(QStringLiteral("生产仓"))}})
             .isValid())
        return Refusal{QStringLiteral("请选择生产仓库!"), QStringLiteral("w19")};
    // Refuses negative quantities as well as zero.
    if (header.asMoney(QStringLiteral("生产数量")) <= Money())
        return Refusal{QStringLiteral("产出数量不能为零!"), QStringLiteral("w6")};
    // Tests the total calculated from the current lines and header costs, not the 成本总计 stored in
    // the header.
    if (batch().total.isZero())
        return Refusal{QStringLiteral("成本金额不能为零!"), QStringLiteral("w14")};
    return std::nullopt;
}

QList<QPair<QString, Dataset *>> ProductionOrderRules::printDatasets(const Dataset &header)
{
    // A layout's field outside the lines reads the first row of its data item: the order goes
    // alone.
    m_dm.RunSql(*m_printed, QStringLiteral("select * from 生产管理主表 where 生产单号=:n"),
                {{"n", header.asString(QStringLiteral("生产单号"))}});
    // The dataset still belongs to this object and is filled again by the next call, so the caller
    // only borrows the pointer.
    return {{QStringLiteral("生产管理记录"), m_printed.get()}};
}

// Turns the header's codes into the names a reader of the printout needs. A missing department
// prints as "-", while a missing warehouse or quote category prints as nothing.
QList<QPair<QString, QVariant>> ProductionOrderRules::printVariables(const Dataset &header)
{
    const GoodsFacts product = Goods(header.asInt(QStringLiteral("产品号")));
    const QString warehouse =
        m_dm.Connection1()
            ->scalar(QStringLiteral("select 仓库名字 from 仓库资料 where 仓库编号=:w"),
                     {{"w", header.asInt(QStringLiteral("生产仓"))}})
            .toString();
    return {
        {QStringLiteral("生产部门"), DepartmentName(header.asInt(QStringLiteral("生产部门")))},
        {QStringLiteral("生产日期"),
         header.value(QStringLiteral("生产日期")).toDate().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("生产商品"), product.name},
        {QStringLiteral("商品单位"), product.unit},
        {QStringLiteral("商品类别"), product.category},
        {QStringLiteral("生产仓库"), warehouse},
        {QStringLiteral("报价类别"), QuoteCategoryName(product.quoteCategory)}};
}
