/*
 * Supplies the statements, save checks, log texts and goods picture for the register of machines
 * sold. The free functions build queries and checks from their arguments alone, while
 * BrandComputerRules joins them to the session, the lookup datasets and the current row. Customer
 * and goods names are not stored in the record: lookup fields derive them from 客户编号 and 销售型号, and
 * the checks and the save question read those derived names.
 */
#include "service/register/brand_computer_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/stored_pictures.h"
#include "core/data/dialect.h"

#include <QImage>

namespace {

QString Q(const char *text)
{
    return QString::fromUtf8(text);
}

const QStringList NewestFirst{QStringLiteral("编号")};

} // namespace

// The condition 1=1 gives the branch filter something to follow: the filter brings its own "and",
// and an empty one still leaves a valid statement.
RecordQuery BrandComputerOpeningQuery(const QString &branchFilter)
{
    return {QStringLiteral("select * from Zorvik_新机记录 where 1=1%1 order by 编号 desc limit 100")
                .arg(branchFilter)};
}

RecordQuery BrandComputerSearchQuery(const Dialect &dialect, BrandComputerSearch kind,
                                     const QString &text, const QString &branchFilter)
{
    // Handled before the table of conditions, which has no entry for this kind; the search text
    // plays no part.
    if (kind == BrandComputerSearch::Latest500)
        return {
            QStringLiteral("select * from Zorvik_新机记录 where 1=1%1 order by 编号 desc limit 500")
                .arg(branchFilter)};
    // In each condition %1 becomes the dialect's like operator and %2 its escape clause; the text
    // itself is bound as :text. The receipt condition needs its outer brackets, because the branch
    // filter is appended with "and" and would otherwise bind to the last "or" branch alone.
    static const QHash<BrandComputerSearch, QString> conditions = {
        {BrandComputerSearch::CustomerOrAddress,
         Q("客户编号 in (select 编号 from Zorvik_客户资料 where 名称 %1 :text%2 or 地址 %1 "
           ":text%2)")},
        {BrandComputerSearch::ReceiptOrSerial,
         Q("(回执单号 %1 :text%2 or 序号1 %1 :text%2 or 序号2 %1 :text%2)")},
        {BrandComputerSearch::GoodsName,
         Q("销售型号 in (select 商品编号 from 商品资料 where 品名 %1 :text%2)")}};
    // The statement has no "order by" of its own; the field lists after the parameters carry the
    // order instead.
    return {
        QStringLiteral("select * from Zorvik_新机记录 where ") +
            conditions.value(kind).arg(dialect.caseInsensitiveLike(text), Dialect::likeEscape()) +
            branchFilter,
        {{QStringLiteral("text"), Dialect::likeContains(text)}},
        NewestFirst,
        NewestFirst,
        true};
}

QStringList WarrantyTerms()
{
    return {Q("三个月"), Q("六个月"), Q("一年"), Q("二年"), Q("三年"), Q("无保修")};
}

// A check whose function returns true stops the save with its message. The customer's name arrives
// through a function, so it is read when the check runs and not when the list is built.
QList<RecordCheck> BrandComputerChecks(std::function<QString()> customerShown)
{
    return {
        RequireText(Q("销售单号"), Q("请输入录入商品的销售单号!")),
        {[customerShown](const Dataset &) { return customerShown() == QStringLiteral("0"); },
         Q("客户名称不能为零,请重新输入!"), Q("客户编号")},
        RequireText(Q("联系人"), Q("联系人不能为空,请重新输入!")),
        RequireEmployee(Q("销售员"), Q("销售人员不能为空,请重新输入!")),
        RequireEmployee(Q("调试员"), Q("调试人员不能为空,请重新输入!")),
        RequireEmployee(Q("销售型号"), Q("录入商品不能为空,请重新输入!")),
        RequireText(Q("保修"), Q("保修期限不能为空,请重新输入!")),
        RequireDate(Q("销售日期"), Q("销售日期不能为空,请重新输入!")),
        {[](const Dataset &row) { return row.asMoney(Q("销售金额")).isZero(); },
         Q("销售金额不能为空,请重新输入!"), Q("销售金额")},
    };
}

// The function given to the checks captures this while the base is still under construction. It is
// only stored at that point; it must not run before the constructor has finished, as it reads the
// 客户名称 field added below.
BrandComputerRules::BrandComputerRules(Session &session, DataModule &dm, Messages &messages)
    : RecordRules(session, dm, messages,
                  {QStringLiteral("Zorvik_新机记录"),
                   QStringLiteral("编号"),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QStringLiteral("新购机管理"),
                   BrandComputerChecks(
                       [this] { return list().value(QStringLiteral("客户名称")).toString(); }),
                   {{QStringLiteral("新装电脑软件保修卡"), QStringLiteral("新装电脑保修卡"),
                     QStringLiteral("新购机资料")},
                    {QStringLiteral("客户资料登记卡"), QStringLiteral("新装电脑登记资料"),
                     QStringLiteral("新购机资料")},
                    {QStringLiteral("购新机所有资料明细"), QStringLiteral("新装电脑明细资料"),
                     QStringLiteral("新购机资料")}}})
{
    list().addLookupField(QStringLiteral("客户名称"), QStringLiteral("客户编号"), &dm.Q_Customer,
                          QStringLiteral("编号"), QStringLiteral("名称"));
    list().addLookupField(QStringLiteral("商品名称"), QStringLiteral("销售型号"), &dm.Q_Product,
                          QStringLiteral("商品编号"), QStringLiteral("品名"));
}

// Opens the customers first, because the rows of the register take 客户名称 from that dataset.
RecordQuery BrandComputerRules::openingQuery() const
{
    m_dm.EnsureOpen(m_dm.Q_Customer);
    return BrandComputerOpeningQuery(m_session.BranchAndFilter);
}

// New and changed records get the same question, so the argument is ignored. The goods' name comes
// from the lookup field.
QString BrandComputerRules::saveQuestion(bool) const
{
    return QStringLiteral("是否保存 %1 的商品录入记录？")
        .arg(list().value(QStringLiteral("商品名称")).toString());
}

QString BrandComputerRules::saveLog(bool isNew) const
{
    return (isNew ? QStringLiteral("品牌资料库新增-NO:") : QStringLiteral("品牌资料库修改-NO:")) +
           list().asString(QStringLiteral("编号"));
}

// Reads the number from the current row, so it has to be called while the row to be deleted is
// still current.
QString BrandComputerRules::deleteLog() const
{
    return QStringLiteral("品牌资料库删除-NO:") + list().asString(QStringLiteral("编号"));
}

void BrandComputerRules::deleted()
{
    MsgDeleted(m_messages);
}

// Returns the stored bytes, not a decoded image. A closed or empty list or a goods number of 0
// gives an empty result without a query.
QByteArray BrandComputerRules::GoodsPicture()
{
    const Dataset &row = list();
    if (!row.isOpen() || row.isEmpty() || row.asInt(QStringLiteral("销售型号")) == 0)
        return {};
    const QByteArray data = StoredPicture(*m_dm.Connection1(), QStringLiteral("商品"),
                                          row.asInt(QStringLiteral("销售型号")));
    // Decoded once as a test only: bytes that form no image are turned into an empty result, so
    // the caller has a single case to handle.
    return QImage::fromData(data).isNull() ? QByteArray() : data;
}
