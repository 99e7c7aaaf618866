/*
 * Runs the entry of one new goods from an empty row to the saved record. Begin prepares the row
 * and must come before Save, which returns nothing unless Qpro is being edited. Save checks the
 * entry, asks the operator, writes in one transaction and hands back the goods; a refusal or a No
 * leaves the entry open.
 */
#include "masterdata/goods/quick_goods_editor.h"

#include "common/frame/finder.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

namespace {

// The editor binds the mnemonic with this width (the register: 50).
constexpr int QuickMnemonicWidth = 15;

} // namespace

QuickGoodsEditor::QuickGoodsEditor(Session &session, DataModule &dm, Messages &messages)
    : GoodsEntryRules(session, dm, messages)
{
}

void QuickGoodsEditor::Begin(int mode, const QString &typed)
{
    m_mode = mode;
    // Set before NameChanged is called below, which reads it to decide whether to derive the
    // mnemonic.
    autoMnemonic = m_session.AutoMnemonicFlag != 0;
    similar.close();
    // The condition 1=0 fetches the columns without any row, so the appended row is the only one.
    m_dm.RunSql(Qpro, QStringLiteral("select * from 商品资料 where 1=0"));
    Qpro.append();
    // The goods belongs to the branch that made it, so the branch's own lists show it.
    for (const auto &[field, value] : NewGoodsDefaults(m_session.CurrentBranchId))
        Qpro.setValue(field, value);
    FillGoodsLists();
    showLink();
    if (!typed.isEmpty()) {
        Qpro.setValue(QStringLiteral("品名"), typed);
        NameChanged(typed);
    }
}

bool QuickGoodsEditor::NameChanged(const QString &name)
{
    if (autoMnemonic)
        setMnemonicFrom(name, QuickMnemonicWidth);
    return FillSimilarGoods(m_dm, similar, name);
}

// Works from the name in the row and ignores autoMnemonic, so it also serves when automatic
// mnemonics are off.
void QuickGoodsEditor::RecomputeMnemonic()
{
    setMnemonicFrom(Qpro.asString(QStringLiteral("品名")), QuickMnemonicWidth);
}

bool QuickGoodsEditor::WriteLinkIntoPackNow()
{
    return confirmLink();
}

std::optional<PickedGoods> QuickGoodsEditor::Save()
{
    if (!Qpro.isEditing())
        return std::nullopt;
    Database &db = *m_dm.Connection1();
    // Passing true for isNew makes the barcode check compare against every goods and skips the
    // self-link check.
    const GoodsEntry e = ReadGoodsEntry(Qpro, true, m_link);
    if (const std::optional<Refusal> refusal = ValidateQuickGoods(db, e)) {
        m_messages.ShowInfo(refusal->message);
        m_focus = refusal->focus;
        // The text is compared because a refusal carries no code. The unknown link is set back to
        // 0, which means none.
        if (refusal->message == QStringLiteral("商品库没有此关联商品，请重新输入!"))
            Qpro.setValue(QStringLiteral("关联商品"), 0);
        return std::nullopt;
    }
    const QString ask = QStringLiteral("询问!");
    const QString name = e.name.trimmed();
    // A duplicate name is only a question, unlike a duplicate barcode, which the checks refuse.
    if (GoodsNameExists(db, name) &&
        m_messages.Ask(QStringLiteral("商品资料库已有同名商品，是否继续输入!"), ask) ==
            Messages::Answer::No)
        return std::nullopt;
    if (m_messages.Ask(QStringLiteral("是否新增商品资料!"), ask) == Messages::Answer::No)
        return std::nullopt;

    Transaction transaction(db);
    // The goods is posted first because its default-unit row needs the 商品编号 read back from it.
    Qpro.post();
    const int id = Qpro.asInt(QStringLiteral("商品编号"));
    KeepDefaultUnit(db, id, Qpro.asString(QStringLiteral("单位")),
                    Qpro.asMoney(QStringLiteral("报价")));
    LogOperation(db, m_session, QStringLiteral("新增商品资料"));
    transaction.commit();

    m_dm.Q_unit.close();
    m_dm.Q_unit.open();
    m_dm.Q_Product.open();
    m_messages.ShowInfo(name + QStringLiteral("-资料增加成功，本窗口按确定后自动关闭~!"));
    // The document shows the new goods among its matches.
    m_dm.SearchProducts(name);
    PickedGoods goods;
    goods.id = id;
    goods.name = Qpro.asString(QStringLiteral("品名"));
    goods.category = Qpro.asString(QStringLiteral("类别"));
    goods.origin = Qpro.asString(QStringLiteral("产地"));
    goods.note = Qpro.asString(QStringLiteral("保修备注"));
    goods.averagePrice = Qpro.asMoney(QStringLiteral("平均价"));
    goods.quotationPrice = Qpro.asMoney(QStringLiteral("报价"));
    return goods;
}

void QuickGoodsEditor::Discard()
{
    if (Qpro.isEditing())
        Qpro.cancel();
    similar.close();
}
