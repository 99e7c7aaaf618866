#pragma once

#include "core/data/dataset.h"
#include "schema/stock_trace.h"

class DataModule;
class Messages;
struct Session;

// The rules of TZQykffrm ("仓库商品查询/仓库异常追踪"): the stock rows of one branch's
// warehouses, first those below zero, found by goods name or category; and the trace of a
// row's goods through its flow rows. The window keeps the branch it lists as its own.
class StockAnomalyList {
public:
    StockAnomalyList(Session &session, DataModule &dm);

    // Told when a trace is asked of an empty list; no request is written then.
    inline static const QString NothingToTrace =
        QStringLiteral("没有数据可以进行操作,请先输入数据!");

    // The branch asked for (AnomalyBranchId): 0 lists every warehouse, but only for an
    // operator who may see every branch; anyone else gets his own. Lists again (negative stock)
    // when the branch changes; true then.
    bool SetBranch(int requested);
    int branch() const { return m_branch; }
    // The stock rows shown: 编号, 商品编号, 品名, 类别, 数量, 仓库编号, 仓库名字. Names are read by
    // join, so a disabled goods keeps its name.
    Dataset &stock() { return m_stock; }
    // The opening list: every stock row below zero.
    void ShowNegative();
    // Rows whose goods name contains `name` and whose category contains `category` (either may
    // be empty), below zero only when `negativeOnly`.
    void Search(const QString &name, const QString &category, bool negativeOnly);
    // The categories for the category box.
    QStringList Categories();
    // The current row's goods traced over its whole history, or over whole days.
    StockTrace Trace(bool dated = false, const QDate &from = {}, const QDate &to = {});

private:
    void list(const QString &where, const SqlParams &params);

    Session &m_session;
    DataModule &m_dm;
    Dataset m_stock;
    int m_branch = -1;
};
