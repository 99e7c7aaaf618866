/*
 * Fills the finance tables with generated rows: fillFinanceData draws amounts and parties from one
 * seeded generator, while fillMoneyDocuments computes its rows from the row index alone. Both hand
 * insertGeneratedRows a lambda that returns the values of row `index`, and related tables agree
 * because each recomputes the same document number from an index, not because anything is looked
 * up. The generator in fillFinanceData runs on from table to table, so adding or reordering a draw
 * or a table changes the rows generated after it. Customer 1 must already be in Zorvik_客户资料, since
 * fillFinanceData updates that row at its end.
 */
#include "bench/finance_data.h"

#include "core/data/transaction.h"

#include <QDate>

#include <random>

namespace {

constexpr int kBranches = 5;
// With kDays = 1825 and the leap day of 2024, the generated days run from 2021-07-01 to
// 2026-06-29, one day before the date of kChainBill.
const QDate kFirstDay(2021, 7, 1);
constexpr int kDays = 5 * 365;

// Draws 1 to maxCents cents, so an amount is never zero: 500000 gives "0.01" to "5000.00".
// maxCents must be positive, as it is the divisor of the modulo.
QString Amount(std::mt19937 &dice, int maxCents)
{
    return QString::number(double(1 + dice() % quint32(maxCents)) / 100.0, 'f', 2);
}

// A number of a prefix, machine 01, day and a daily serial; `index` keeps it unique.
QString Number(const QString &prefix, int index)
{
    // Index 0 of prefix X gives X01202107011001; index 1825 comes back to the same day with serial
    // 1002. The 2,000,000 cash rows at full scale reach serial 2096, so the serial keeps its four
    // digits.
    return prefix + QStringLiteral("01") +
           kFirstDay.addDays(index % kDays).toString(QStringLiteral("yyyyMMdd")) +
           QString::number(1001 + index / kDays);
}

} // namespace

void fillFinanceData(Database &db, const FinanceScale &scale)
{
    // The sequence of std::mt19937 is fixed by the standard for a given seed, and a braced list
    // evaluates its values left to right, so the draws fall on the same columns in each run.
    std::mt19937 dice(20240611);
    // FinanceScale::count returns at least 1, so the modulo by customers or suppliers below cannot
    // divide by zero, however small the scale.
    const int customers = scale.count(100000);
    const int suppliers = scale.count(20000);
    // Open items: customers' receivables and suppliers' payables, a few returns; 90 % settled.
    insertGeneratedRows(db, QStringLiteral("财_借贷表"),
                        {"单号", "项目", "类别", "单位编号", "单位编号1", "借款", "贷款",
                         "结算金额", "结算", "业务日期", "shopid"},
                        scale.count(1000000), [&](int index) {
                            // Of ten rows, 0 to 5 are customers' 借, 6 to 8 suppliers' 贷 and 9 is a
                            // customer's 退, so the mix is exact and not drawn.
                            const int side = index % 10;
                            const bool customer = side < 6 || side == 9;
                            const QString kind = side < 6   ? QStringLiteral("借")
                                                 : side < 9 ? QStringLiteral("贷")
                                                            : QStringLiteral("退");
                            // Drawn once ahead of the list because the same text goes into the
                            // debit or credit column and, on a settled row, into 结算金额.
                            const QString amount = Amount(dice, 500000);
                            const bool settled = dice() % 10 != 0;
                            // Only 借 fills 借款 and gets item 90105. A 退 row belongs to a customer
                            // but carries its amount in 贷款 with item 90102, like a supplier's row.
                            const bool owedByParty = kind == QStringLiteral("借");
                            // The party goes into 单位编号 for a customer and 单位编号1 for a supplier,
                            // with -1 in the other column. The date repeats the day inside the
                            // number, as both come from index % kDays.
                            return QVariantList{
                                Number(customer ? QStringLiteral("X") : QStringLiteral("J"), index),
                                owedByParty ? 90105 : 90102,
                                kind,
                                customer ? int(1 + dice() % customers) : -1,
                                customer ? -1 : int(1 + dice() % suppliers),
                                owedByParty ? amount : QStringLiteral("0"),
                                owedByParty ? QStringLiteral("0") : amount,
                                settled ? amount : QStringLiteral("0"),
                                settled ? 1 : 0,
                                kFirstDay.addDays(index % kDays),
                                int(1 + dice() % kBranches)};
                        });
    // Receipts, payments and refunds with two allocation lines each and their cash rows.
    const int receipts = scale.count(500000);
    insertGeneratedRows(
        db, QStringLiteral("财_结账主表"),
        {"单号", "日期", "输入日期", "单位", "金额", "方式", "账户", "经手人", "开单人", "收付",
         "shopid"},
        receipts, [&](int index) {
            // Directions 0 and 3 take a customer, 1 and 2 a supplier; even ones are numbered S and
            // odd ones F. The allocation lines below repeat this parity to find the same number.
            const int direction = index % 4;
            const QDate day = kFirstDay.addDays(index % kDays);
            return QVariantList{
                Number(direction % 2 == 0 ? QStringLiteral("S") : QStringLiteral("F"), index),
                day,
                day,
                int(1 + dice() % (direction == 0 || direction == 3 ? customers : suppliers)),
                Amount(dice, 1000000),
                5001,
                1,
                1000,
                QStringLiteral("基准"),
                direction,
                int(1 + dice() % kBranches)};
        });
    insertGeneratedRows(
        db, QStringLiteral("财_结算明细"), {"单号", "单据号", "总金额", "结算金额", "本次款项"},
        receipts * 2, [&](int index) {
            const int receipt = index / 2;
            return QVariantList{
                Number(receipt % 4 % 2 == 0 ? QStringLiteral("S") : QStringLiteral("F"), receipt),
                Number(QStringLiteral("X"), int(dice() % scale.count(1000000))),
                Amount(dice, 500000), QStringLiteral("0"), Amount(dice, 500000)};
        });
    insertGeneratedRows(db, QStringLiteral("财_现金流量表"),
                        {"单号", "类别编号", "款项类别", "输入日期", "业务日期", "操作员编号",
                         "收入金额", "支出金额", "账户", "结算"},
                        scale.count(2000000), [&](int index) {
                            const QDate day = kFirstDay.addDays(index % kDays);
                            // Even rows are income and odd ones expense. A receipt's direction has
                            // the parity of its index too, so a cash row with an index below
                            // `receipts` carries the number of the receipt with that index.
                            const bool in = index % 2 == 0;
                            // Only one of 收入金额 and 支出金额 is filled. 结算 is 1 for days before
                            // 2026-06-01, so the rows from that day to the last one, 2026-06-29,
                            // stay 0.
                            return QVariantList{
                                Number(in ? QStringLiteral("S") : QStringLiteral("F"), index),
                                in ? 10901 : 20301,
                                in ? QStringLiteral("现金-收款") : QStringLiteral("现金-付款"),
                                day,
                                day,
                                1000,
                                in ? Amount(dice, 100000) : QStringLiteral("0"),
                                in ? QStringLiteral("0") : Amount(dice, 100000),
                                int(1 + dice() % 2),
                                day.daysTo(QDate(2026, 6, 1)) > 0 ? 1 : 0};
                        });
    insertGeneratedRows(
        db, QStringLiteral("财_客户预收"),
        {"单号", "客户编号", "输入日期", "预收日期", "预收金额", "转入账户", "类别", "shopid"},
        scale.count(100000), [&](int index) {
            const QDate day = kFirstDay.addDays(index % kDays);
            // The index is padded to eight digits, so row 42 is YF0100000042.
            return QVariantList{QStringLiteral("YF01%1").arg(index, 8, 10, QChar(u'0')),
                                int(1 + dice() % customers),
                                day,
                                day,
                                Amount(dice, 100000),
                                1,
                                0,
                                int(1 + dice() % kBranches)};
        });
    // The customers' statement rows (tickets, till account sales, prepayment deductions); the
    // first 10,000 are customer 1's, of branch 1, over the five years.
    constexpr int kOwnLines = 10000;
    // Dealt out in turn by index % 3, so each code gets a third of the rows, customer 1's
    // included.
    const int codes[] = {90500, 90203, 90506};
    // The larger of the two counts keeps customer 1's 10,000 rows complete at a small scale, so
    // the statement benchmarks reconcile the same rows whatever the scale is.
    insertGeneratedRows(db, QStringLiteral("财_客户对账表"),
                        {"单号", "客户编号", "业务日期", "业务编号", "备注", "借出金额", "shopid"},
                        std::max(kOwnLines, scale.count(1000000)), [&](int index) {
                            const bool own = index < kOwnLines;
                            // Own rows are spread in date order: index 6 gives 6 * 1825 / 10000 =
                            // 1 and index 9999 gives 1824, the last day. The day inside the number
                            // still comes from index % kDays, so on these rows it is not the
                            // business date.
                            return QVariantList{
                                Number(QStringLiteral("W"), index),
                                own ? 1 : int(1 + dice() % customers),
                                kFirstDay.addDays(own ? index * kDays / kOwnLines : index % kDays),
                                codes[index % 3],
                                QStringLiteral("对账"),
                                Amount(dice, 100000),
                                own ? 1 : int(1 + dice() % kBranches)};
                        });
    // The customer the benchmarks settle for, and the bill of the quick settlement.
    Transaction transaction(db);
    // Changes nothing if customer 1 is not there yet, so the customers have to be filled first.
    // The balance equals the amount of kChainBill's open item below.
    db.exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000000 where 编号=1"));
    // 200 items of 10, or 2,000 in all, numbered B012026061001 to B012026061200. The settlement
    // columns are not listed, so they take the table's defaults.
    insertGeneratedRows(db, QStringLiteral("财_借贷表"),
                        {"单号", "项目", "类别", "单位编号", "借款", "业务日期", "shopid"}, 200,
                        [](int index) {
                            return QVariantList{QStringLiteral("B01202606%1").arg(1001 + index),
                                                90105,
                                                QStringLiteral("借"),
                                                1,
                                                QStringLiteral("10"),
                                                QDate(2026, 6, 1),
                                                1};
                        });
    // The bill's header and its open item share this number. No generated number above can equal
    // it: their days end at 2026-06-29 and their serials start at 1001.
    db.exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,shopid) values "
                           "(:n,1,'2026-06-30',1)"),
            {{"n", kChainBill}});
    db.exec(QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,借款,业务日期,shopid) "
                           "values (:n,90105,'借',1,1000000,'2026-06-30',1)"),
            {{"n", kChainBill}});
    transaction.commit();
}

// Uses no random numbers: a row depends only on its index and the table's row count, so the tables
// here can be reordered or extended without changing one another's rows.
void fillMoneyDocuments(Database &db, const FinanceScale &scale)
{
    const QDate first(2022, 1, 1);
    // The added 1 counts both end days, which makes 1826 days with the leap day of 2024.
    const int days = int(first.daysTo(QDate(2026, 12, 31))) + 1;
    // Spreads `count` rows evenly in date order: with 200,000 rows, index 0 is 2022-01-01 and
    // index 199,999 gives day 1825, 2026-12-31. The product is taken before the division to keep
    // the fraction, and in 64 bits because it would pass the int range above some 1.17 million
    // rows.
    const auto dayOf = [&](int index, int count) {
        return first.addDays(qint64(index) * days / count);
    };
    const auto numberOf = [](const char *prefix, int index) {
        return QLatin1String(prefix) + QStringLiteral("%1").arg(index, 14, 10, QChar(u'0'));
    };
    // A line's amount in cents; a header holds the sum of its three lines.
    constexpr int kLines = 3;
    // Gives 1.00 to 1000.99 from the two indexes, so header and lines compute the same figure
    // separately. Document 7 has lines of 317, 334 and 351 cents and a header of 10.02.
    const auto lineCents = [](int document, int line) {
        return 100 + (document * 31 + line * 17) % 100000;
    };
    const int documents = scale.count(200000);
    insertGeneratedRows(
        db, QStringLiteral("财_收支主表"),
        {"单号", "收支", "日期", "输入日期", "方式", "来源", "经手人", "金额", "开单员", "shopid"},
        documents, [&](int index) {
            // Summed in whole cents and divided once at the end, so the header equals its lines to
            // the cent.
            int cents = 0;
            for (int line = 0; line < kLines; ++line)
                cents += lineCents(index, line);
            const QDate day = dayOf(index, documents);
            return QVariantList{numberOf("N", index),
                                index % 3 == 0 ? 1 : 0,
                                day,
                                day,
                                1,
                                1 + index % 2,
                                1 + index % 500,
                                QString::number(cents / 100.0, 'f', 2),
                                QStringLiteral("系统管理员"),
                                1 + index % 5};
        });
    insertGeneratedRows(
        db, QStringLiteral("财_收支明细"), {"单号", "类别", "部门", "说明", "金额"},
        documents * kLines, [&](int index) {
            // Row index / 3 is the document and index % 3 the line within it. The test document %
            // 3 == 0 must stay the same as the header's, so that an income document has lines of
            // category 502 and the others 508.
            const int document = index / kLines;
            return QVariantList{
                numberOf("N", document), document % 3 == 0 ? 502 : 508, 101 + index % 20,
                QStringLiteral("日常收支"),
                QString::number(lineCents(document, index % kLines) / 100.0, 'f', 2)};
        });
    const int loans = scale.count(50000);
    insertGeneratedRows(db, QStringLiteral("财_借贷业务"),
                        {"单号", "输入日期", "业务日期", "借贷类别", "经手人员", "业务账户",
                         "借出金额", "借入金额", "开单人员", "单位名称", "结算", "结算金额",
                         "shopid"},
                        loans, [&](int index) {
                            // Lent and settled turn on 2 and 5, which share no factor, so the open
                            // loans are half lent (index 0, 10, 20) and half borrowed (5, 15, 25).
                            const bool lent = index % 2 == 0;
                            const bool settled = index % 5 != 0;
                            const QString amount = QString::number(1000 + index % 9000);
                            const QDate day = dayOf(index, loans);
                            // A settled loan is settled in full. Open loans have index % 5 == 0,
                            // so the last column places them all in branch 1.
                            return QVariantList{numberOf("C", index),
                                                day,
                                                day,
                                                lent ? 1 : 2,
                                                1,
                                                1,
                                                lent ? amount : QStringLiteral("0"),
                                                lent ? QStringLiteral("0") : amount,
                                                QStringLiteral("系统管理员"),
                                                QStringLiteral("往来单位"),
                                                settled ? 1 : 0,
                                                settled ? amount : QStringLiteral("0"),
                                                1 + index % 5};
                        });
    const int credits = scale.count(50000);
    insertGeneratedRows(db, QStringLiteral("财_客户挂账"),
                        {"单号", "输入日期", "业务日期", "单位编号", "经手人员", "业务账户",
                         "借出金额", "开单人员", "结算", "结算金额", "shopid"},
                        credits, [&](int index) {
                            const bool settled = index % 5 != 0;
                            const QString amount = QString::number(100 + index % 900);
                            const QDate day = dayOf(index, credits);
                            // There are never more credits than customers at the same scale, so no
                            // customer gets two of them. As with the loans, the open ones fall in
                            // branch 1.
                            return QVariantList{numberOf("G", index),
                                                day,
                                                day,
                                                1 + index % scale.count(100000),
                                                1,
                                                1,
                                                amount,
                                                QStringLiteral("系统管理员"),
                                                settled ? 1 : 0,
                                                settled ? amount : QStringLiteral("0"),
                                                1 + index % 5};
                        });
}
