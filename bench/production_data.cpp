/*
 * Fills the production side of a benchmark database: formulas, production orders with their
 * approval rows, product calculations, and a few open sales orders. Each table is filled by a
 * generator that turns a row index into one row, and line tables divide their index by the lines
 * per document to find the header they belong to. The generators share one seeded random source,
 * so the calls must keep their order for the same arguments to give the same data. Number helpers
 * are shared between headers and lines, which keeps the references matching.
 */
#include "bench/goods_data.h"

#include <random>

void fillProduction(Database &db, int documents, int goodsCount, quint32 seed)
{
    // The source is captured by reference so that each roll advances the same sequence. A roll
    // gives 0 to sides - 1, so callers add 1 for goods numbers; goodsCount must be at least 1,
    // since a remainder by 0 is undefined.
    std::mt19937 dice(seed);
    const auto roll = [&dice](int sides) { return int(dice() % quint32(sides)); };
    constexpr int kFormulas = 10000;
    constexpr int kLines = 20;
    constexpr int kBigLines = 500;
    const auto formulaNumber = [](int formula) {
        return QStringLiteral("PF01%1").arg(formula, 8, 10, QLatin1Char('0'));
    };
    // Same 12-character form as the generated numbers, but far above the last of them,
    // PF0100009999, so it cannot collide with one.
    const QString big = QStringLiteral("PF0100099999");
    insertGeneratedRows(db, QStringLiteral("成品配方"),
                        {"配方编号", "配方名称", "商品编号", "配制数量", "输入日期", "成本总计"},
                        kFormulas + 1, [&](int formula) {
                            // The extra row after the 10,000 ordinary ones is the big formula. Its
                            // product is fixed at goods 1, which the sales order lines at the end
                            // rely on.
                            const bool last = formula == kFormulas;
                            return QVariantList{last ? big : formulaNumber(formula),
                                                QStringLiteral("配方%1").arg(formula),
                                                last ? 1 : 1 + roll(goodsCount),
                                                10,
                                                QDate(2025, 1, 1).addDays(formula % 365),
                                                100};
                        });
    insertGeneratedRows(db, QStringLiteral("成品配方明细"),
                        {"配方编号", "商品编号", "数量", "最新进价", "损耗", "实际数量"},
                        kFormulas * kLines + kBigLines, [&](int line) {
                            const int formula = line / kLines;
                            const int quantity = 1 + roll(5);
                            return QVariantList{formula >= kFormulas ? big : formulaNumber(formula),
                                                1 + roll(goodsCount),
                                                quantity,
                                                3,
                                                0,
                                                quantity};
                        });
    const QDate first(2024, 7, 1);
    // Both end days count: 729 days apart plus 1 gives 730.
    const int days = int(first.daysTo(QDate(2026, 6, 30))) + 1;
    const auto dayOf = [&](int document) {
        // Spreads documents evenly and in date order; the result stays below days, so no date
        // passes the end. The 64-bit product matters because document * days would overflow an int
        // at about 2.9 million documents.
        return first.addDays(qint64(document) * days / documents);
    };
    // With 73,000 documents there are 100 a day, so order 100 falls on 2024-07-02 and becomes
    // 601202407021100. Serials run from 1000 to 5999 and repeat after 5,000 orders, so numbers
    // stay unique only while no day holds more than 5,000.
    const auto orderNumber = [&](int order) {
        return QStringLiteral("601") + dayOf(order).toString(QStringLiteral("yyyyMMdd")) +
               // Serials below 6000: a new order of the last day still finds a free number.
               QStringLiteral("%1").arg(1000 + order % 5000, 4, 10, QLatin1Char('0'));
    };
    static const QStringList words = {QStringLiteral("机箱"), QStringLiteral("装配"),
                                      QStringLiteral("喷涂"), QStringLiteral("焊接"),
                                      QStringLiteral("包装"), QStringLiteral("线束"),
                                      QStringLiteral("面板"), QStringLiteral("返工")};
    insertGeneratedRows(db, QStringLiteral("生产管理主表"),
                        {"生产单号", "生产项目", "生产部门", "产品号", "生产数量", "生产仓",
                         "生产日期", "输入日期", "成本总计", "录入人员"},
                        documents, [&](int order) {
                            // One order in a thousand is gilded: a rare search text.
                            const QString project =
                                words[roll(words.size())] + words[roll(words.size())] +
                                (order % 1000 == 7 ? QStringLiteral("镀金") : QString()) +
                                QString::number(order % 97);
                            return QVariantList{orderNumber(order),
                                                project,
                                                1,
                                                1 + roll(goodsCount),
                                                1 + roll(20),
                                                1,
                                                dayOf(order),
                                                dayOf(order),
                                                100,
                                                1000};
                        });
    // Dividing by kLines gives each order 20 consecutive lines under the number its header has.
    // Loss is 0, so the total quantity equals the quantity.
    insertGeneratedRows(
        db, QStringLiteral("生产管理明细"),
        {"生产单号", "商品编号", "数量", "最新进价", "损耗", "总数量"}, documents * kLines,
        [&](int line) {
            const int quantity = 1 + roll(9);
            return QVariantList{
                orderNumber(line / kLines), 1 + roll(goodsCount), quantity, 2, 0, quantity};
        });
    insertGeneratedRows(
        db, QStringLiteral("财_审核"),
        {"单号", "业务编号", "业务时间", "说明", "金额", "审核", "shopid"}, documents,
        [&](int order) {
            // Uses the same number and day as the order header, so each order has one matching
            // row; the approval flag alternates, leaving odd orders at 1 and even ones at 0.
            return QVariantList{
                orderNumber(order), 90409, dayOf(order), QStringLiteral("生产业务"), 100,
                order % 2,          1};
        });
    const auto budgetNumber = [](int budget) {
        return QStringLiteral("JS01%1").arg(budget, 8, 10, QLatin1Char('0'));
    };
    insertGeneratedRows(
        db, QStringLiteral("成品计算"),
        {"编号", "配方编号", "产品编号", "生产数量", "输入日期", "交付日期", "备注", "成本总计"},
        documents, [&](int budget) {
            // Budgets cycle through the ordinary formulas: budget 12345 uses formula 2345,
            // PF0100002345. The big formula is not reached this way.
            return QVariantList{budgetNumber(budget),   formulaNumber(budget % kFormulas),
                                1 + roll(goodsCount),   10,
                                dayOf(budget),          dayOf(budget).addDays(14),
                                QStringLiteral("常规"), 100};
        });
    insertGeneratedRows(db, QStringLiteral("成品计算明细"),
                        {"单号", "商品编号", "配方用量", "生产数量", "数量"}, documents * kLines,
                        [&](int line) {
                            // The line total must agree with the header's production quantity of
                            // 10: a usage of 3 per unit gives 30. The goods are rolled here, not
                            // taken from the formula's own lines.
                            const int perUnit = 1 + roll(5);
                            return QVariantList{budgetNumber(line / kLines), 1 + roll(goodsCount),
                                                perUnit, 10, perUnit * 10};
                        });
    // Open sales order lines of the big formula's product.
    insertGeneratedRows(db, QStringLiteral("销售订单主表"),
                        {"订单号", "客户订单号", "客户", "开单日期", "交货日期", "shopid"}, 20,
                        [&](int order) {
                            // Numbers end in 1000 to 1019. The line rows below build the same text
                            // from the same index, so a change here must be made there too.
                            return QVariantList{QStringLiteral("D0120260601%1").arg(order + 1000),
                                                QStringLiteral("PP%1").arg(order),
                                                1,
                                                QDate(2026, 6, 1),
                                                QDate(2026, 7, 1),
                                                1};
                        });
    insertGeneratedRows(db, QStringLiteral("销售订单明细"),
                        {"单号", "客户订单号", "商品编号", "单位编号", "数量", "完成数量"}, 20,
                        [&](int order) {
                            // One line per order, on goods 1. With 30 of 100 finished, each leaves
                            // 70 open, or 1,400 over the 20 orders.
                            return QVariantList{QStringLiteral("D0120260601%1").arg(order + 1000),
                                                QStringLiteral("PP%1").arg(order),
                                                1,
                                                0,
                                                100,
                                                30};
                        });
}
