#pragma once

#include "common/ui/window_registry.h"
#include "stock/stock_anomaly.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class StockTraceModel;

// The window "仓库商品查询/仓库异常追踪": the stock rows of a branch on the left, the trace of
// one row's goods on the right, grouped as the operator drags headings to the group panel.
class TZQykffrm : public QWidget {
    Q_OBJECT
public:
    explicit TZQykffrm(const WindowContext &context);

    // Lists the branch the opener asked for (AnomalyBranchId) when it is another one.
    Q_INVOKABLE void listBranch();

private:
    void search();
    void trace();
    void openTracedBill(const QModelIndex &index);

    const WindowContext m_context;
    StockAnomalyList m_list;
    StockTraceModel *m_trace = nullptr;
    DataGrid *g1 = nullptr, *g2 = nullptr;
    QCheckBox *negativeOnly = nullptr, *dated = nullptr;
    QComboBox *com1 = nullptr, *f1 = nullptr;
    QDateEdit *d1 = nullptr, *d2 = nullptr;
    QLabel *warning = nullptr;
};
