#pragma once

#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A trace of one goods' movements in the warehouses of one branch, as the stock anomaly window
// asks for it: its whole history (`dated` false) or whole days from `from` to `to`.
struct StockTraceRequest {
    int goods = 0;  // proid
    int branch = 0; // shopid; 0: every warehouse
    bool dated = false;
    QDate from, to;
    int operatorId = 0;
};

// What 说明 reads for a counting row (its name in the common lists), so it can be marked.
inline const QString StockTraceCountNote = QStringLiteral("仓库产品盘点");

// One flow row of the goods, with its flow type as the operator reads it (说明).
struct StockTraceRow {
    QString number; // 单号
    QDateTime date;
    QString note;
    Money in, out; // 进仓, 出仓
    int warehouse = 0;
    QString warehouseName; // 所属仓库
};

// A warehouse's stock of the goods against the sum of its flow rows.
struct StockTraceCheck {
    int warehouse = 0;
    QString warehouseName;
    Money stock;
    Money flows; // Σ(进仓 − 出仓)
    bool agrees() const { return stock == flows; }
};

struct StockTrace {
    QList<StockTraceRow> rows;     // by date, then flow row
    QList<StockTraceCheck> checks; // per warehouse; none for a dated trace
    Money inTotal, outTotal;
};

// Records the request in prorunning and reads the trace in the same transaction, handing the
// rows to this caller alone: two computers tracing at once never see each other's answer. A
// counting row is shown as "仓库产品盘点". A trace of the whole history also compares each
// warehouse's stock with its flow rows; a dated one leaves earlier rows out and compares
// nothing.
StockTrace RequestStockTrace(Database &db, const StockTraceRequest &request);

// The line under the trace naming every warehouse whose stock and flows differ; empty when all
// agree.
QString StockTraceWarning(const StockTrace &trace);
