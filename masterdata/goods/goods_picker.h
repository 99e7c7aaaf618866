#pragma once

#include "common/frame/document_kind.h"
#include "common/frame/finder.h"
#include "core/data/dataset.h"

#include <QStringList>

#include <optional>

class DataModule;
class Messages;
struct Session;

// What the goods picker hands back: the goods, the caller's boxes in the order the caller
// fills them (goods box, name, then the rest) and the box to focus last.
struct PickerHandBack {
    PickedGoods goods;
    QList<HandBackValue> boxes;
    QString focus;
};

// The goods picker "商品查找" (Tggfoundprofrm) without its widgets: categories on the left, the
// enabled goods of a category or of a search on the right; a pick hands the row back to the
// document (callers 1-7, the FormMode the caller set).
class GoodsPicker {
public:
    GoodsPicker(Session &session, DataModule &dm, Messages &messages);

    Dataset categories; // 类别
    Dataset goods;      // g4

    // FormShow for a caller: the categories and the goods of the first one.
    void Begin(int caller);
    int caller() const { return m_caller; }
    void ChooseCategory(const QString &category);
    // "查询" (and typing, except on an internet installation): mnemonic or name contains.
    void Search(const QString &text);
    void TextChanged(const QString &text);
    // 最新进价 shows at once for the purchase callers (2, 4, 5), else after c1 with right 6.
    bool costShown() const { return m_costShown; }
    bool ShowCost(bool shown);
    // 最新进价 and the average cost withheld from an operator without right 6 where the caller
    // does not show 最新进价 at once (known from Begin on).
    const QStringList &withheldFields() const { return m_withheld; }
    // Double click on the goods list; nothing for an empty list.
    std::optional<PickerHandBack> Pick() const;

private:
    // The enabled goods meeting `where` (and the text), read page by page.
    void runGoods(const QString &where, const SqlParams &params, const QString &text,
                  bool selective);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    int m_caller = 0;
    bool m_costShown = false;
    QStringList m_withheld;
};
