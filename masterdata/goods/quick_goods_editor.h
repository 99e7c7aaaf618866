#pragma once

#include "common/frame/document_kind.h"
#include "core/data/dataset.h"
#include "masterdata/goods/goods_entry_rules.h"

#include <optional>

class DataModule;
class Messages;
struct FinderPick;
struct Session;

// The quick goods editor "商品管理系统" (TproPFfrm) without its widgets: one new goods typed
// from a document's goods box, saved with its default-unit row and log in one transaction and
// handed back to the document.
class QuickGoodsEditor : public GoodsEntryRules {
public:
    QuickGoodsEditor(Session &session, DataModule &dm, Messages &messages);

    // PrepareNewGoods for the document's mode (1-14): a new row with the register's defaults,
    // in the operator's branch, and the typed text as its name.
    void Begin(int mode, const QString &typed = {});
    int mode() const { return m_mode; }

    bool NameChanged(const QString &name);
    void RecomputeMnemonic();

    bool WriteLinkIntoPackNow(); // b15 "修改关联商品资料"

    // Button2: the checks, the questions, the save; the goods for the document when saved
    // (the data module's goods search has run with its name).
    std::optional<PickedGoods> Save();
    // XPButton1 or closing: the unsaved entry is dropped.
    void Discard();

private:
    // The editor holds a new entry only: the costs follow the pack at once.
    bool entryOpen() const override { return Qpro.isEditing(); }

    int m_mode = 0;
};
