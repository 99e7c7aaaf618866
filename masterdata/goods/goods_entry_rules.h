#pragma once

#include "core/data/dataset.h"
#include "masterdata/goods/goods_rules.h"

#include <QStringList>

class DataModule;
class Messages;
struct FinderPick;
struct Session;

// What the register and the quick editor share about a goods entry: the goods dataset, the
// similar-goods list, the drop-down lists and the pack/loose link shown for the entry.
class GoodsEntryRules {
public:
    Dataset Qpro;              // the entry (in the register also the list)
    Dataset similar;           // g5: goods like the name being typed
    bool autoMnemonic = false; // c15 "自动"
    QStringList categories, units, looseUnits, notes;

    // The drop-down lists from the values in use.
    void FillGoodsLists();
    const LinkDisplay &link() const { return m_link; }
    // The operator typed into the link boxes (the pack goods' ratio and loose unit).
    void setLinkBoxes(const QString &ratio, const QString &looseUnit);
    // The finder's pick of the pack goods (callers 17, 49), while an entry is open.
    void ApplyLinkPick(const FinderPick &pick);
    // The box a refusal names.
    QString focus() const { return m_focus; }

protected:
    GoodsEntryRules(Session &session, DataModule &dm, Messages &messages);
    ~GoodsEntryRules() = default;
    virtual bool entryOpen() const = 0;
    // A select of the distinct values of a 商品资料 column in order (named as the column), read
    // by stepping from each value to the next along the column's index: a few index probes per
    // value instead of reading every goods.
    static QString distinctValues(const QString &column);
    // Reads the link of the goods shown; while an entry is open its costs follow the pack.
    void showLink();
    // "确定关联" / "修改关联商品资料": writes the link boxes into the pack goods named by the
    // entry; the entry's costs then follow the pack at the ratio just written. False when
    // nothing was written (the operator was told why).
    bool confirmLink();
    // The mnemonic from the name's pinyin initials, cut to the box's width.
    void setMnemonicFrom(const QString &name, int width);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    LinkDisplay m_link;
    QString m_focus;
};
