/*
 * Keeps the goods entry and the link to its pack goods in step. A change of 关联商品 in Qpro runs
 * showLink, which reads the pack's data into m_link and, while an entry is open, copies the
 * derived costs into it. Typed link values wait in m_link until confirmLink writes them to the
 * pack.
 */
#include "masterdata/goods/goods_entry_rules.h"

#include "common/frame/finder.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "core/text/pinyin.h"

GoodsEntryRules::GoodsEntryRules(Session &session, DataModule &dm, Messages &messages)
    : Qpro(dm.Connection1())
    , similar(dm.Connection1())
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
    Qpro.setUpdateTable(QStringLiteral("商品资料"), {QStringLiteral("商品编号")});
    // showLink itself sets fields of Qpro, but only 进价 and 平均价, so this filter also keeps it from
    // calling itself.
    QObject::connect(&Qpro, &Dataset::fieldChanged, &Qpro, [this](const QString &field) {
        if (field.compare(QStringLiteral("关联商品"), Qt::CaseInsensitive) == 0)
            showLink();
    });
}

// With the values A, B, B, C the steps give A, B, C and then null, which ends the recursion and is
// filtered out. Nulls in the column are skipped by min. The column name becomes part of the SQL
// text, so pass fixed names only.
QString GoodsEntryRules::distinctValues(const QString &column)
{
    return QStringLiteral("with recursive v(x) as (select min(%1) from 商品资料 union all select "
                          "(select min(%1) from 商品资料 where %1>v.x) from v where v.x is not "
                          "null) select x as %1 from v where x is not null")
        .arg(column);
}

void GoodsEntryRules::FillGoodsLists()
{
    const auto distinct = [this](const char *column) {
        const QString name = QString::fromUtf8(column);
        return FillCombo(m_dm, distinctValues(name), name);
    };
    categories = distinct("类别");
    units = distinct("单位");
    looseUnits = distinct("散单位");
    notes = distinct("保修备注");
}

// Changes memory only; a later showLink overwrites these values with what the database holds.
void GoodsEntryRules::setLinkBoxes(const QString &ratio, const QString &looseUnit)
{
    m_link.ratio = ratio;
    m_link.looseUnit = looseUnit;
}

void GoodsEntryRules::ApplyLinkPick(const FinderPick &pick)
{
    if (entryOpen())
        pick.applyFields(QStringLiteral("Qpro"), Qpro);
}

void GoodsEntryRules::showLink()
{
    const int packId =
        Qpro.isOpen() && !Qpro.isEmpty() ? Qpro.asInt(QStringLiteral("关联商品")) : 0;
    std::optional<LooseCosts> costs;
    m_link = ReadLinkDisplay(*m_dm.Connection1(), packId, &costs);
    if (entryOpen() && costs) {
        Qpro.setValue(QStringLiteral("进价"), costs->buyPrice.toSqlText());
        Qpro.setValue(QStringLiteral("平均价"), costs->averagePrice.toSqlText());
    }
}

bool GoodsEntryRules::confirmLink()
{
    const int packId = Qpro.asInt(QStringLiteral("关联商品"));
    if (packId == 0)
        return false;
    // Set before the write so that a refusal already points at the ratio box.
    m_focus = LinkRatioBox;
    if (!WriteLinkFromBoxes(*m_dm.Connection1(), m_messages, packId, m_link))
        return false;
    // The costs were divided by the pack's ratio as it stood when the pack was picked.
    showLink();
    return true;
}

void GoodsEntryRules::setMnemonicFrom(const QString &name, int width)
{
    Qpro.setValue(QStringLiteral("条码助记"), pinyinInitials(name).left(width));
}
