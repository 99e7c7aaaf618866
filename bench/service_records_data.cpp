/*
 * Fills the service record tables of a benchmark database with made-up rows and refreshes the
 * statistics the query planner reads. One path works in SQL on tickets and follow-ups that are
 * already there, confirming half of the follow-ups and deriving profit rows from them. The other
 * computes its rows from a running index and the scale alone, so the same scale gives the same
 * rows on either engine. That path leaves its tables unsettled: a separate call settles them once
 * the customer data is complete too.
 */
#include "bench/service_records_data.h"

#include "bench/goods_data.h"

#include <QDate>

namespace {

// As autovacuum leaves freshly filled tables before anyone works with them: their statistics,
// and on PostgreSQL the visibility map that lets an index-only scan skip the table's rows.
void settleTables(Database &db, std::initializer_list<const char *> tables)
{
    // SQLite's ANALYZE without a name covers the whole database, so the table list has no effect
    // on this branch.
    if (db.engine() == Engine::SQLite) {
        db.execDirect(QStringLiteral("ANALYZE"));
        return;
    }
    QStringList names;
    for (const char *table : tables)
        names << QString::fromUtf8(table);
    // PostgreSQL refuses VACUUM inside a transaction block, so the connection must have no
    // transaction open here.
    db.execDirect(QStringLiteral("VACUUM ANALYZE ") + names.join(u','));
}

} // namespace

void fillServiceRecords(Database &db)
{
    db.execDirect(
        QStringLiteral("update Zorvik_业务跟进 set 完成=1,顾客态度='满意',跟进日期=业务日期 "
                       "where 自动编号%2=0"));
    // Must follow the update, since it selects the follow-ups by the 完成=1 set there. The profit is
    // copied from the ticket, and a follow-up without a matching ticket yields no row. Nothing
    // leaves out tickets that already have a profit row, so call this once per filled database.
    db.execDirect(
        QStringLiteral("insert into Zorvik_维护利润(单号,员工,利润,补助,日期,操作员,备注) "
                       "select f.业务单号,1,t.利润,2,f.业务日期,1000,'公车' from Zorvik_业务跟进 f "
                       "join Zorvik_维护资料 t on t.维护单号=f.业务单号 where f.完成=1"));
    settleTables(db, {"Zorvik_维护资料", "Zorvik_业务跟进", "Zorvik_维护利润"});
}

void fillServiceRecordTables(Database &db, int scale)
{
    const QDate last(2026, 6, 30);
    // Spreads rows evenly backwards over 1,825 days. Index 0 falls on the last day; of 100,000
    // rows, index 55 is the first to fall a day earlier (100,375 / 100,000 = 1), and the highest
    // index reaches 1,824 days back. The long long constant keeps the product in 64 bits.
    const auto day = [&](int index, int count) { return last.addDays(-(1825LL * index / count)); };
    // Pads to 14 digits, so number('7', 12) gives 700000000000012 and numbers of one prefix sort
    // as text in index order.
    const auto number = [](char prefix, int index) {
        return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(index, 14, 10, QLatin1Char('0'));
    };
    const int returns = 100 * scale;
    insertGeneratedRows(db, QStringLiteral("Zorvik_返修管理"),
                        {"单号", "输入日期", "返修日期", "接修人员", "顾客名称", "联系人", "电话",
                         "保修品名", "保修原因", "完成", "shopid"},
                        returns, [&](int index) {
                            // Unfinished returns are the indexes divisible by 20, which are also
                            // divisible by 5, so they all land in branch 1: 5,000 of its 20,000 at
                            // scale 1000.
                            return QVariantList{number('1', index),
                                                day(index, returns),
                                                day(index, returns),
                                                1,
                                                QStringLiteral("客户%1公司").arg(index % 1000),
                                                QStringLiteral("联系人%1").arg(index % 300),
                                                QStringLiteral("138%1").arg(index),
                                                QStringLiteral("显示器M%1").arg(index % 97),
                                                QStringLiteral("花屏"),
                                                index % 20 == 0 ? 0 : 1,
                                                1 + index % 5};
                        });
    // Projects: every tenth open; of branch 1 that makes 2,000 at the full scale.
    const int projects = 20 * scale;
    insertGeneratedRows(db, QStringLiteral("Zorvik_商务安排"),
                        {"单号", "输入日期", "接单时间", "接单人员", "客户", "联系人", "联系",
                         "项目", "需求", "规定时间", "完成", "取消", "跟进", "shopid"},
                        projects, [&](int index) {
                            // Branch 1 holds the indexes divisible by 5, so the first test opens
                            // half of it, 2,000 of 4,000 at scale 1000. The second test matches
                            // exactly the indexes of branch 2, whose projects therefore all stay
                            // open.
                            const bool open = index % 10 == 0 || index % 5 == 1;
                            return QVariantList{number('7', index),
                                                day(index, projects),
                                                day(index, projects),
                                                1,
                                                QStringLiteral("客户%1公司").arg(index % 1000),
                                                QStringLiteral("联系人%1").arg(index % 300),
                                                QStringLiteral("138%1").arg(index),
                                                QStringLiteral("综合布线%1").arg(index % 50),
                                                QStringLiteral("信息点%1个").arg(index % 40),
                                                day(index, projects).addDays(30),
                                                open ? 0 : 1,
                                                0,
                                                index % 3 == 0 ? 1 : 0,
                                                1 + index % 5};
                        });
    insertGeneratedRows(db, QStringLiteral("Zorvik_商务跟进"),
                        {"商务号", "跟进", "跟进人员", "跟进日期", "下次日期"}, 10 * projects,
                        [&](int index) {
                            // Ten follow-ups a project, three days apart, each naming the date of
                            // the next one. Index 125 belongs to project 12 and falls 15 days
                            // after its start. The number must be built with the same prefix as
                            // the project's, or the two tables would not join.
                            const int project = index / 10;
                            const QDate at = day(project, projects).addDays(index % 10 * 3);
                            return QVariantList{number('7', project), QStringLiteral("电话沟通"), 1,
                                                at, at.addDays(3)};
                        });
    const int contracts = 20 * scale;
    insertGeneratedRows(db, QStringLiteral("互联项目"),
                        {"单号", "输入日期", "公司", "联系人", "电话", "地址", "项目", "开始日期",
                         "到期日期", "提醒日期", "完成", "取消", "shopid"},
                        contracts, [&](int index) {
                            // A contract from 2026-06-30 ends on 2027-06-30 and reminds on
                            // 2027-05-31.
                            const QDate start = day(index, contracts);
                            return QVariantList{number('8', index),
                                                start,
                                                QStringLiteral("客户%1公司").arg(index % 1000),
                                                QStringLiteral("联系人%1").arg(index % 300),
                                                QStringLiteral("138%1").arg(index),
                                                QStringLiteral("新华路%1号").arg(index % 500),
                                                QStringLiteral("域名注册"),
                                                start,
                                                start.addYears(1),
                                                start.addYears(1).addDays(-30),
                                                index % 4 == 0 ? 1 : 0,
                                                0,
                                                1 + index % 5};
                        });
    // Brand computers of customers 1..100,000 and goods 1..100,000 (both filled beforehand).
    const int machines = 100 * scale;
    insertGeneratedRows(
        db, QStringLiteral("Zorvik_新机记录"),
        {"销售单号", "客户编号", "联系人", "电话", "地址", "销售日期", "销售型号", "销售金额",
         "序号1", "序号2", "回执单号", "销售员", "调试员", "保修", "shopid"},
        machines, [&](int index) {
            // As 7 shares no factor with 100,000, the goods numbers do not repeat within 100,000
            // machines, yet neighbouring rows lie 7 apart: index 20,000 gives 140,000 % 100,000 +
            // 1 = 40,001.
            return QVariantList{number('X', index),
                                1 + index % 100000,
                                QStringLiteral("联系人%1").arg(index % 300),
                                QStringLiteral("138%1").arg(index),
                                QStringLiteral("新华路%1号").arg(index % 500),
                                day(index, machines),
                                1 + index * 7 % 100000,
                                QStringLiteral("4999.5000"),
                                QStringLiteral("SN%1").arg(index, 8, 10, QLatin1Char('0')),
                                QStringLiteral("MB%1").arg(index),
                                QStringLiteral("R%1").arg(index, 9, 10, QLatin1Char('0')),
                                1,
                                1,
                                QStringLiteral("一年"),
                                1 + index % 5};
        });
    // Quotes: every twentieth a configuration template, the rest by state in turn; 型号 names the
    // customer of a quote and the model of a template.
    const int quotes = 50 * scale;
    const QStringList states = {QStringLiteral("报价"), QStringLiteral("已装"),
                                QStringLiteral("作废")};
    QStringList quoteColumns = {"型号",     "状态",   "日期", "类别", "数量", "价格", "报价员工",
                                "装机员工", "shopid", "CPU",  "主板", "内存", "硬盘", "机箱"};
    // Adds 38 columns to the 14 above, sale price before purchase price. The row builder below
    // must append its values in this same order.
    for (int suffix = 1; suffix <= 19; ++suffix)
        quoteColumns << QStringLiteral("价格%1").arg(suffix)
                     << QStringLiteral("进价%1").arg(suffix);
    insertGeneratedRows(db, QStringLiteral("Zorvik_配置"), quoteColumns, quotes, [&](int index) {
        // Templates fall on multiples of 20, so they all belong to branch 1 and index % 50 gives
        // them just five names: 0, 10, 20, 30 and 40.
        const bool model = index % 20 == 0;
        QVariantList values{model ? QStringLiteral("办公型%1").arg(index % 50)
                                  : QStringLiteral("客户%1公司").arg(index % 1000),
                            model ? QStringLiteral("配置") : states[index % 3],
                            day(index, quotes),
                            1,
                            1,
                            QStringLiteral("3800.0000"),
                            1,
                            1,
                            1 + index % 5};
        values << QStringLiteral("i5-%1").arg(index % 9) << QStringLiteral("B760")
               << QStringLiteral("16G") << QStringLiteral("1T") << QStringLiteral("中塔");
        for (int suffix = 1; suffix <= 19; ++suffix)
            values << QStringLiteral("200.0000") << QStringLiteral("180.0000");
        return values;
    });
}

void settleServiceRecordTables(Database &db)
{
    // The last two tables are not filled by the functions above, so settling before they are
    // complete would leave outdated statistics for them.
    settleTables(db, {"Zorvik_返修管理", "Zorvik_商务安排", "Zorvik_商务跟进", "互联项目",
                      "Zorvik_新机记录", "Zorvik_配置", "Zorvik_客户资料", "客户短词"});
}
