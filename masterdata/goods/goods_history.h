#pragma once

#include "core/data/dataset.h"

class DataModule;
class DocumentWindows;
class Messages;
struct Session;

// The goods register's lower panel ("查询进货和库存", right 6): the last 30 purchase lines of
// the current goods and its stock per warehouse, reloaded whenever the goods changes while
// the panel is open, and the drill-downs into the purchase receipt.
class GoodsHistory {
public:
    GoodsHistory(Session &session, DataModule &dm, Messages &messages);

    Dataset purchases; // 进货日期, 进货供应商, 数量, 单位, 商品价格, 进货单号
    Dataset stock;     // 商品编号, 仓库名称, 数量, 仓库编号

    bool isOpen() const { return m_open; }
    // b8: opens the panel on the goods (right 6) or closes it; the panel's new state.
    bool Toggle(int goodsId);
    // The current goods changed; reloads while the panel is open.
    void Follow(int goodsId);
    // Double click on a purchase line: the receipt in its window, unless that window is
    // entering or changing a receipt (MsgInProgress).
    void OpenPurchase(DocumentWindows &windows, const QString &editionName);
    int goodsId() const { return m_goods; }

private:
    void load();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    bool m_open = false;
    int m_goods = 0;
};
