#pragma once

#include "core/data/dataset.h"

#include <QStringList>

class DataModule;
class Messages;
struct Session;

// "商品详细资料查询" (Tgndhfrm) without its widgets: a read-only goods list for the counter with
// the total stock and the stock of the operator's own branch (机构库存, summed over the
// branch's warehouses by the statement of every search, so it never goes stale).
class GoodsLookup {
public:
    enum class SearchBy { Category, NameOrCode, Barcode }; // c1, c2, c3

    GoodsLookup(Session &session, DataModule &dm, Messages &messages);

    Dataset goods;
    QStringList categories; // the drop-down of the search box

    // FormShow: the 50 newest goods and the categories.
    void Open();
    // "查询": nothing for an empty text. Disabled goods and other branches' goods are listed;
    // "只限于库存商品" keeps goods with stock in a warehouse of the own branch.
    bool Search(SearchBy by, const QString &text, bool stockedOnly);
    // The tick "进货价" shows the costs only with right 6.
    bool MayShowCosts();
    // The cost columns, withheld from an operator without right 6 (known from Open on).
    const QStringList &withheldFields() const { return m_withheld; }

private:
    void run(const QString &where, SqlParams params, const QString &tail);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QStringList m_withheld;
};
