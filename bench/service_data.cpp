/*
 * Fills six tables with service tickets and the sales, follow-ups, receivables and statement lines
 * that belong to them. The values come from the ticket's index through a few small lambdas, with
 * no random source, so rows of different tables agree where they use the same lambda. Tickets go
 * in first. The indexes that have a sale or are completed are then gathered into lists, because
 * the other tables take rows for those tickets only. ANALYZE runs last, over the finished tables.
 */
#include "bench/service_data.h"

#include "bench/goods_data.h"

#include <QDateTime>

void fillServiceTickets(Database &db, int count, int goodsCount)
{
    const QDateTime start(QDate(2021, 7, 1), QTime(8, 0));
    const qint64 span = start.secsTo(QDateTime(QDate(2026, 6, 30), QTime(18, 0)));
    // The division comes before the multiplication, so tickets lie a whole number of seconds
    // apart: 200,000 of them give 157,716,000 / 200,000 = 788. The last one then falls a little
    // over a day before the end of the span.
    const auto reportedAt = [&](int index) { return start.addSecs(span / count * index); };
    // The index's last digit decides the state: 0 is unfinished, 1 is completed but unpaid, 2 to 9
    // are completed and paid, so collected implies completed. Branches follow index % 5, which
    // puts the unfinished tickets in branch 1 and the completed unpaid ones in branch 2.
    const auto completed = [](int index) { return index % 10 != 0; };
    const auto collected = [](int index) { return index % 10 >= 2; };
    const auto completionNo = [&](int index) {
        return completed(index) ? QStringLiteral("W%1").arg(index, 14, 10, QLatin1Char('0'))
                                : QStringLiteral("-");
    };
    // A sale's lines: 1 to 5 of 1 at 150 costing 100 each.
    const auto partsLines = [](int index) { return index % 3 == 0 ? 1 + index / 3 % 5 : 0; };
    // Built from the ticket's own index, so the ticket, the sale's header and its lines share one
    // number without a lookup: ticket 12 has the sale A00000000000012.
    const auto saleNo = [&](int index) {
        return partsLines(index) ? QStringLiteral("A%1").arg(index, 14, 10, QLatin1Char('0'))
                                 : QStringLiteral("");
    };
    // The 100 is the visit fee of 20 plus the labour of 80 on the ticket. Ticket 12 has 1 + 12 / 3
    // % 5 = 5 parts lines, so 100 + 750 = 850 is due, and its profit is 100 + 5 * 50 = 350.
    const auto due = [&](int index) { return QString::number(100 + 150 * partsLines(index)); };
    const char *brands[] = {"联想", "戴尔", "惠普", "华硕", "宏碁"};
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_维护资料"),
        {"报障单号",   "输入日期", "报障日期", "规定日期", "型号品牌", "机器编号",
         "回执单号",   "客户编号", "客户名称", "联系人",   "电话",     "故障原因",
         "上门服务费", "人工收费", "完成",     "完成日期", "维护单号", "收款",
         "收款金额",   "利润",     "shopid",   "销售单号", "配件收费"},
        count, [&](int index) {
            const QDateTime at = reportedAt(index);
            const bool done = completed(index);
            const bool paid = done && collected(index);
            // The values stand in the order of the column names above; change both together. Brand
            // and branch both follow index % 5, so a branch holds a single brand. Z9 comes at
            // indexes 7, 5007 and so on, 40 times in 200,000 tickets.
            return QVariantList{
                QStringLiteral("B%1").arg(index, 14, 10, QLatin1Char('0')),
                at.date(),
                at,
                at.addDays(2),
                QString::fromUtf8(brands[index % 5]) + QStringLiteral("T%1").arg(index % 97),
                index % 5000 == 7 ? QStringLiteral("Z9") : QStringLiteral("M%1").arg(index % 9000),
                QStringLiteral("R%1").arg(index),
                1 + index % 1000,
                QStringLiteral("客户%1公司").arg(1 + index % 1000),
                QStringLiteral("联系人%1").arg(index % 300),
                QStringLiteral("138%1").arg(index, 8, 10, QLatin1Char('0')),
                QStringLiteral("不能开机"),
                QStringLiteral("20"),
                QStringLiteral("80"),
                done ? 1 : 0,
                done ? QVariant(at.addDays(1)) : QVariant(),
                completionNo(index),
                paid ? 1 : 0,
                paid ? due(index) : QStringLiteral("0"),
                QString::number(100 + 50 * partsLines(index)),
                1 + index % 5,
                saleNo(index),
                QString::number(150 * partsLines(index))};
        });
    // The row callbacks below get a running row number, and these lists turn it into a ticket.
    // With 10 tickets, sold holds 0, 3, 6 and 9, and soldLines holds 1 + 2 + 3 + 4 = 10 pairs.
    QList<int> sold;
    QList<QPair<int, int>> soldLines; // ticket, line
    for (int index = 0; index < count; ++index) {
        if (partsLines(index))
            sold << index;
        for (int line = 0; line < partsLines(index); ++line)
            soldLines.append({index, line});
    }
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_销售主表"),
        {"单号", "输入日期", "销售日期", "仓库", "客户", "金额", "制单人", "shopid"},
        int(sold.size()), [&](int i) {
            const int index = sold[i];
            const QDate day = reportedAt(index).date();
            return QVariantList{saleNo(index),
                                day,
                                day,
                                1,
                                1 + index % 1000,
                                QString::number(150 * partsLines(index)),
                                QStringLiteral("系统管理员"),
                                1 + index % 5};
        });
    insertGeneratedRows(db, QStringLiteral("Zorvik_销售明细"),
                        {"单号", "商品编号", "单位编号", "数量", "商品价格", "进价"},
                        int(soldLines.size()), [&](int i) {
                            const auto [index, line] = soldLines[i];
                            // The remainder plus 1 keeps the goods number within 1..goodsCount,
                            // which must be above zero. With 100,000 goods, the five lines of
                            // ticket 12 take goods 85, 216, 347, 478 and 609.
                            return QVariantList{saleNo(index),
                                                1 + (index * 7 + line * 131) % goodsCount,
                                                0,
                                                1,
                                                QStringLiteral("150"),
                                                QStringLiteral("100")};
                        });
    // A completed ticket gets one row in each of the three tables below, tied to it by its W
    // number and dated the day after the report, like the ticket's own 完成日期.
    QList<int> done;
    for (int index = 0; index < count; ++index) {
        if (completed(index))
            done << index;
    }
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_业务跟进"),
        {"业务日期", "业务单号", "跟进原因", "客户名称", "跟进说明", "业务员", "shopid"},
        int(done.size()), [&](int i) {
            const int index = done[i];
            return QVariantList{reportedAt(index).date().addDays(1),
                                completionNo(index),
                                QStringLiteral("维护业务"),
                                QStringLiteral("客户%1公司").arg(1 + index % 1000),
                                QStringLiteral("原因:不能开机 解决:更换电源"),
                                QStringLiteral("李工"),
                                1 + index % 5};
        });
    insertGeneratedRows(
        db, QStringLiteral("财_借贷表"),
        {"项目", "单号", "借款", "结算金额", "结算", "类别", "业务日期", "单位编号", "shopid"},
        int(done.size()), [&](int i) {
            const int index = done[i];
            // Asking collected alone is enough, since the list holds completed tickets only.
            const bool paid = collected(index);
            return QVariantList{10902,
                                completionNo(index),
                                due(index),
                                paid ? due(index) : QStringLiteral("0"),
                                paid ? 1 : 0,
                                QStringLiteral("借"),
                                reportedAt(index).date().addDays(1),
                                1 + index % 1000,
                                1 + index % 5};
        });
    insertGeneratedRows(
        db, QStringLiteral("财_客户对账表"),
        {"单号", "客户编号", "业务日期", "业务编号", "借出金额", "shopid"}, int(done.size()),
        [&](int i) {
            const int index = done[i];
            return QVariantList{
                completionNo(index), 1 + index % 1000, reportedAt(index).date().addDays(1), 90500,
                due(index),          1 + index % 5};
        });
    // Gives the query planner statistics of the rows just inserted; without them it could choose
    // plans unsuited to the tables' size. The PostgreSQL list names the six tables filled above,
    // so a table added there belongs here too.
    if (db.engine() == Engine::PostgreSQL) {
        for (const char *table : {"Zorvik_维护资料", "Zorvik_业务跟进", "财_借贷表",
                                  "财_客户对账表", "Zorvik_销售主表", "Zorvik_销售明细"})
            db.execDirect(QStringLiteral("ANALYZE ") + QString::fromUtf8(table));
    } else {
        db.execDirect(QStringLiteral("ANALYZE"));
    }
}
