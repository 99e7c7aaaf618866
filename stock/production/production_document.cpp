/*
 * Gives production documents a common base for listing, search refusal and goods data, and adds
 * material entry and batch costing for those with material lines. Choosing goods fills the entry,
 * AddMaterial checks it and posts a line, and the frame's total of the lines goes through batchOf
 * into the header's cost fields. Columns and the zero rule come from MaterialRules, so one code
 * path serves documents with different tables.
 */
#include "stock/production/production_document.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/standard_messages.h"
#include "common/ui/stored_pictures.h"
#include "core/data/field_format.h"
#include "core/data/sql_name.h"

// The frame receives *this while the object is still being built. Overrides in derived classes
// take effect only once their own constructors run, so the frame must not depend on them during
// its construction.
ProductionDocument::ProductionDocument(Session &session, DataModule &dm, Messages &messages,
                                       const DocumentDescriptor &kind, QObject *frameParent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_frame(std::make_unique<DocumentFrame>(session, dm, messages, kind, *this, frameParent))
{
}

ProductionDocument::~ProductionDocument() = default;

// The condition goes into the statement as it stands and must not be empty; values belong in
// params.
void ProductionDocument::list(const QString &condition, const SqlParams &params,
                              const QStringList &keys, bool descending)
{
    // The lookup fields of lists and lines read from Q_Product, so it has to be open before the
    // rows arrive.
    if (!m_dm.Q_Product.isOpen())
        m_dm.Q_Product.open();
    m_dm.OpenPagedList(m_frame->header(),
                       QStringLiteral("select * from %1 where %2")
                           .arg(SqlName(m_frame->kind().posting.headerTable), condition),
                       params, keys, keys, descending);
    m_frame->header().first();
}

// Returns true after telling the user, so a caller only has to return. Loading another list would
// replace the header dataset being edited.
bool ProductionDocument::refusesSearch()
{
    if (!m_frame->editing())
        return false;
    MsgInProgress(m_messages);
    return true;
}

// An unknown goods number gives empty facts, not an error, which lets callers pass 0 for no
// product.
ProductionDocument::GoodsFacts ProductionDocument::Goods(int goods) const
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select 品名,单位,类别,报价类别 from 商品资料 where 商品编号=:g"),
        {{"g", goods}});
    if (!m_dm.Connection1()->next(row))
        return {};
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
            row.value(3).toInt()};
}

QByteArray ProductionDocument::ProductPicture(int goods) const
{
    return StoredPicture(*m_dm.Connection1(), QStringLiteral("商品"), goods);
}

MaterialDocument::MaterialDocument(Session &session, DataModule &dm, Messages &messages,
                                   const DocumentDescriptor &kind, MaterialRules rules,
                                   QObject *frameParent)
    : ProductionDocument(session, dm, messages, kind, frameParent)
    , m_rules(std::move(rules))
{
    Dataset &lines = m_frame->lines();
    const QString goods = QStringLiteral("商品编号");
    lines.addLookupField(QStringLiteral("商品单位"), goods, &dm.Q_Product, goods,
                         QStringLiteral("单位"));
    // 总数量 as the line shows it while it is entered; orders store it at save.
    lines.addCalculatedField(QStringLiteral("含损耗数量"), [](const Dataset &line) {
        // The price is passed as zero because only the quantity part of the result is used.
        // Sharing CostMaterial with lineAmount keeps the quantity shown and the amount on the same
        // loss rule.
        return QVariant(CostMaterial(line.asMoney(QStringLiteral("数量")), Money(),
                                     line.asMoney(QStringLiteral("损耗")))
                            .quantityWithLoss.toSqlText());
    });
    lines.setFieldType(QStringLiteral("含损耗数量"), FieldType::money());
}

Money MaterialDocument::lineAmount(const Dataset &line, const QString &priceColumn)
{
    return CostMaterial(line.asMoney(QStringLiteral("数量")), line.asMoney(priceColumn),
                        line.asMoney(QStringLiteral("损耗")))
        .cost;
}

// If the goods are not found, unit and price in the entry stay as they were.
void MaterialDocument::goodsChosen(LineEntry &entry)
{
    // No unit column: the goods' main unit is shown, and the price is the goods' own.
    QSqlQuery goods =
        m_dm.Connection1()->exec(QStringLiteral("select 单位,%1 from 商品资料 where 商品编号=:g")
                                     .arg(SqlName(m_rules.goodsPriceColumn)),
                                 {{"g", entry.goodsId()}});
    if (!m_dm.Connection1()->next(goods))
        return;
    entry.unit = goods.value(0).toString();
    entry.price = MoneyEntryText(Money::fromSql(goods.value(1)));
}

// The loss box is a member of this class, not of LineEntry, so it has to be reset here together
// with the quantity.
void MaterialDocument::entryCleared(LineEntry &entry)
{
    entry.quantity = QStringLiteral("1");
    loss = QStringLiteral("0");
}

// Each refusal sets the focus and leaves the entry as typed, so the user can correct it. Only a
// posted line empties the panel.
bool MaterialDocument::AddMaterial()
{
    DocumentFrame &frame = *m_frame;
    if (!frame.editing())
        return false;
    LineEntry &entry = frame.entry();
    // Unreadable text counts as zero, and QuantityRefused then decides whether that is acceptable.
    const Money quantity = Money::parse(entry.quantity).value_or(Money());
    if (entry.name.isEmpty()) {
        m_messages.ShowInfo(m_rules.nameMissing);
        m_focus = QStringLiteral("E_tm");
        return false;
    }
    if (frame.QuantityRefused(quantity)) {
        m_messages.ShowInfo(frame.kind().texts.noQuantity);
        m_focus = QStringLiteral("e2");
        return false;
    }
    const Money price = Money::parse(entry.price).value_or(Money());
    if (frame.RefusesEntryValues(quantity, price)) {
        m_focus = QStringLiteral("e2");
        return false;
    }
    Dataset &lines = frame.lines();
    // If setting a value or posting fails, cancel removes the half-filled row from the dataset.
    // Rethrowing hands the error to Guarded, so added ends up false.
    bool added = frame.Guarded([&] {
        try {
            lines.append();
            // The document's number links the line to its header.
            lines.setValue(frame.kind().posting.lineNumberColumn, frame.number());
            lines.setValue(QStringLiteral("商品编号"), entry.goodsId());
            lines.setValue(QStringLiteral("数量"), QVariant::fromValue(quantity));
            lines.setValue(QStringLiteral("最新进价"), QVariant::fromValue(price));
            lines.setValue(QStringLiteral("损耗"),
                           QVariant::fromValue(Money::parse(loss).value_or(Money())));
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
    });
    if (!added)
        return false;
    // The name box is emptied, and with it the rest of the panel.
    entry.name.clear();
    // Has to follow the clearing, since it acts on the name as it now stands.
    frame.NameChanged();
    m_focus = QStringLiteral("E_tm");
    return true;
}

// Without a current record only the materials count: the total equals them and the unit cost is 0,
// as the quantity is zero.
BatchCost MaterialDocument::batchOf(const Dataset &header, Money materials) const
{
    if (!header.isOpen() || header.recNo() < 0)
        return CostBatch(Money(), materials, Money(), Money(), m_rules.zero);
    return CostBatch(header.asMoney(m_rules.labourColumn), materials,
                     header.asMoney(m_rules.otherColumn), header.asMoney(m_rules.quantityColumn),
                     m_rules.zero);
}

// Uses the frame's present total, so the costs follow the lines before anything is saved.
BatchCost MaterialDocument::batch() const
{
    return batchOf(m_frame->header(), m_frame->totals().amount);
}

// Both fields come from one BatchCost, so the stored unit cost belongs to the stored total. The
// total passed in is the materials' sum, to which batchOf adds labour and other costs from the
// header.
void MaterialDocument::writeAmounts(Dataset &header, Money total)
{
    const BatchCost cost = batchOf(header, total);
    header.setValue(QStringLiteral("成本总计"), QVariant::fromValue(cost.total));
    header.setValue(QStringLiteral("单件成本"), QVariant::fromValue(cost.unit));
}
