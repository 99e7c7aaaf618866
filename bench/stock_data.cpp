#include "bench/goods_data.h"

#include <random>

namespace {

// One stock document kind as the generator writes it: header, number, dates, warehouse and
// amount columns, the line table, and the flow type of its lines (the transfer's second leg and
// the header leg of splitting and assembling as a second flow).
struct GeneratedKind {
    const char *header;
    const char *numberColumn;
    const char *prefix; // "JC" numbers run by code, the others by day
    const char *businessDate;
    const char *warehouse;
    const char *amount;
    const char *lines;
    const char *flowType;
    bool flowIn;
    const char *secondWarehouse = nullptr; // the transfer's receiving warehouse
    const char *secondFlowType = nullptr;  // the receiving leg, or the header goods' flow
    const char *extraColumn = nullptr;     // 损溢类型, or the header goods and its quantity
};

constexpr GeneratedKind kKinds[] = {
    {"仓库调拨主表", "单号", "H", "日期", "调出仓", "金额", "仓库调拨明细", "仓库调出", false,
     "调入仓", "仓库调入"},
    {"产品报损溢主表", "单号", "M", "业务日期", "所属仓库", "成本金额", "产品报损溢明细",
     "产品报损", false, nullptr, nullptr, "损溢类型"},
    {"仓库领料主表", "单号", "E", "业务日期", "领料仓", "领料金额", "仓库领料明细", "仓库领料",
     false},
    {"仓库退料主表", "单号", "Y", "业务日期", "退料仓", "退料金额", "仓库退料明细", "仓库退料",
     true},
    {"仓库进仓主表", "进仓单号", "JC", "进仓日期", "进仓仓库", "进仓金额", "仓库进仓明细",
     "产品进仓", true},
    {"产品拆分主表", "单号", "Q", "拆分日期", "拆分仓库", "拆分金额", "产品拆分明细", "拆分进仓",
     true, nullptr, "拆分出仓", "拆分商品"},
    {"产品组装主表", "单号", "V", "组装日期", "组装仓库", "组装金额", "产品组装明细", "组合出仓",
     false, nullptr, "组合进仓", "组装商品"},
};
constexpr int kLinesPerDocument = 2;

} // namespace

void fillStockDocuments(Database &db, int documents, int goodsCount, quint32 seed)
{
    std::mt19937 dice(seed);
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    const QDate first(2022, 1, 1);
    const int days = int(first.daysTo(QDate(2026, 12, 31))) + 1;
    for (int kindIndex = 0; kindIndex < int(std::size(kKinds)); ++kindIndex) {
        const GeneratedKind &kind = kKinds[kindIndex];
        // The first four kinds share `documents`, and the last three do.
        const int count = kindIndex < 4 ? documents / 4 : documents / 3;
        const QString prefix = QString::fromUtf8(kind.prefix);
        const bool byCode = prefix == u"JC";
        const auto dayOf = [&](int document) {
            return first.addDays(qint64(document) * days / count);
        };
        // Branch b's documents are made on machine b and kept in its warehouses 3b−2..3b.
        const auto branchOf = [](int document) { return 1 + document % 5; };
        const auto warehouseOf = [&](int document) {
            return 3 * (branchOf(document) - 1) + 1 + roll(3);
        };
        const auto numberOf = [&](int document) {
            const QString machine =
                QStringLiteral("%1").arg(branchOf(document), 2, 10, QLatin1Char('0'));
            if (byCode)
                return prefix + machine +
                       QStringLiteral("%1").arg(10000000 + document, 8, 10, QLatin1Char('0'));
            return prefix + machine + dayOf(document).toString(QStringLiteral("yyyyMMdd")) +
                   QStringLiteral("%1").arg(1001 + document % 5000, 4, 10, QLatin1Char('0'));
        };
        QStringList columns{kind.numberColumn, "输入日期",  kind.businessDate,
                            kind.warehouse,    kind.amount, "shopid"};
        if (kind.secondWarehouse)
            columns << kind.secondWarehouse;
        if (kind.extraColumn)
            columns << kind.extraColumn;
        const bool headerGoods = kind.secondFlowType && !kind.secondWarehouse;
        if (headerGoods)
            columns << (prefix == u"Q" ? "拆分数量" : "组装数量") << "成本价格";
        // Warehouses of each document, kept for its flow rows.
        QList<int> from(count), into(count);
        QList<int> goodsOfHeader(count);
        insertGeneratedRows(db, QString::fromUtf8(kind.header), columns, count, [&](int document) {
            from[document] = warehouseOf(document);
            QVariantList row{numberOf(document), dayOf(document),     dayOf(document),
                             from[document],     QStringLiteral("6"), branchOf(document)};
            if (kind.secondWarehouse) {
                // Into a warehouse of another branch every third transfer.
                into[document] =
                    document % 3 == 0 ? 1 + (from[document] + 2) % 15 : from[document] % 15 + 1;
                row << into[document];
            }
            if (kind.extraColumn && !headerGoods)
                row << (document % 4 == 0 ? QStringLiteral("报溢") : QStringLiteral("报损"));
            if (headerGoods) {
                goodsOfHeader[document] = 1 + roll(goodsCount);
                row << goodsOfHeader[document] << 1 << 6;
            }
            return row;
        });
        insertGeneratedRows(
            db, QString::fromUtf8(kind.lines), {"单号", "商品编号", "数量", "商品价格"},
            count * kLinesPerDocument, [&](int line) {
                return QVariantList{numberOf(line / kLinesPerDocument), 1 + roll(goodsCount), 1, 3};
            });
        // The flow rows: one a line (two for a transfer), plus the header goods' row.
        const int flowsPerDocument =
            kLinesPerDocument * (kind.secondWarehouse ? 2 : 1) + (headerGoods ? 1 : 0);
        insertGeneratedRows(
            db, QStringLiteral("商品流通表"),
            {"单号", "日期", "类型", "进出仓", "商品编号", "进数量", "出数量", "价格"},
            count * flowsPerDocument, [&](int flow) {
                const int document = flow / flowsPerDocument;
                const int leg = flow % flowsPerDocument;
                bool in = kind.flowIn;
                QString type = QString::fromUtf8(kind.flowType);
                int warehouse = from[document];
                int goods = 1 + roll(goodsCount);
                if (kind.secondWarehouse && leg >= kLinesPerDocument) {
                    in = true;
                    type = QString::fromUtf8(kind.secondFlowType);
                    warehouse = into[document];
                } else if (headerGoods && leg == kLinesPerDocument) {
                    in = !kind.flowIn;
                    type = QString::fromUtf8(kind.secondFlowType);
                    goods = goodsOfHeader[document];
                } else if (kind.extraColumn && !headerGoods && document % 4 == 0) {
                    in = true;
                    type = QStringLiteral("产品报溢");
                }
                return QVariantList{numberOf(document), dayOf(document), type, warehouse, goods,
                                    in ? 1 : 0,         in ? 0 : 1,      3};
            });
    }
}
