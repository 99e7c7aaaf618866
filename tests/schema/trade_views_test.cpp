/*
 * Runs queries over the trade views against one fixed set of documents, on each engine
 * testEngines() returns. SetUp loads the fixture into a fresh account set for every test. A table
 * of reader statements is then checked for the columns and the number of rows each must give, and
 * the remaining tests check single values: rounded profits, which movements count as goods out,
 * whether a state comes from line or header, and which rows are kept or merged. Row counts and
 * values all rest on the same fixture, so a document added there can change the expectations of
 * several tests.
 */
#include "core/data/money.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Documents of March 2026 in branches 1 and 2 with the names they refer to.
const char *const fixture[] = {
    "insert into 仓库资料(仓库编号,仓库名字,shopid) values (7,'北仓',2)",
    "insert into 雇员资料(编号,名字) values (5,'张三')",
    "insert into 操作员(编号,操作员) values (9,'收银甲')",
    "insert into Zorvik_客户资料(编号,名称,电话,卡号) values (1001,'客户甲','138',8001)",
    "insert into 供货商资料(编号,名称) values (3,'供应商乙')",
    "insert into 商品资料(商品编号,品名,类别,条形码,现有库存) values (101,'螺丝','五金','6901',40)",
    "insert into 商品资料(商品编号,品名,类别,停用) values (102,'旧锤','五金',1)",
    "insert into 商品价格(编号,商品编号,单位,比例) values (201,101,'箱',12)",
    // Sales: X1 with a 12.5% discount and its receivable, X2 of branch 1 without one.
    "insert into 销售主表(销售单号,客户编号,销售员,销售仓库,销售日期,折扣比例,实收金额,shopid) "
    "values ('X1',1001,5,7,'2026-03-05',12.5,20,2)",
    "insert into 销售主表(销售单号,客户编号,销售日期,shopid) values ('X2',1001,'2026-03-06',1)",
    "insert into 销售明细(单号,商品编号,单位编号,数量,商品价格,进价) values "
    "('X1',101,201,3,1.15,0.333)",
    "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X1',102,-1,10,4)",
    "insert into 销售明细(单号,商品编号,数量,商品价格,进价) values ('X2',101,1,0.005,0)",
    "insert into 财_借贷表(单号,类别,单位编号,借款,结算金额,结算,期限日期) "
    "values ('X1','借',1001,20,5,0,'2026-04-05')",
    // A till sale.
    "insert into 销售pos主表(销售单号,销售日期,客户编号,销售仓库,收款员,shopid) "
    "values ('P1','2026-03-05 10:30:00',1001,7,9,2)",
    "insert into 销售pos明细(编号,单号,商品编号,数量,商品价格,进价,销售金额,进货金额) "
    "values (77,'P1',101,1,12.35,10.1,12.35,10.1)",
    // A return.
    "insert into 销售退货主表(单号,编号,仓号,经手人,退货日期,金额,shopid) "
    "values ('T1',1001,7,5,'2026-03-07',3.45,2)",
    "insert into 销售退货明细(单号,商品编号,单位编号,数量,商品价格,进价) "
    "values ('T1',101,201,3,1.15,1.145)",
    // A stopped sales order with one delivered line, an open purchase order that is done.
    "insert into 销售订单主表(订单号,客户订单号,客户,业务员,开单日期,交货日期,完成,终止,shopid) "
    "values ('D1','C-1',1001,5,'2026-03-01','2026-03-20',0,1,2)",
    "insert into 销售订单明细(单号,商品编号,单位编号,数量,完成,完成数量,客户订单号) "
    "values ('D1',101,201,3,1,3,'C-1')",
    "insert into 销售订单明细(单号,商品编号,数量,完成,客户订单号) values ('D1',102,2,0,'C-1')",
    "insert into 进货订单主表(订单号,客户,开单日期,交货日期,订单金额,开单人,完成,终止,shopid) "
    "values ('J1',3,'2026-03-02','2026-03-15',30,'王五',1,0,2)",
    "insert into 进货订单明细(单号,商品编号,单位编号,数量,商品价格,完成) "
    "values ('J1',101,201,2,15,0)",
    // Receipts of supplier 3: twice goods 101 and once 102 into branch 2, goods 101 into 1.
    "insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values ('G1',3,'2026-03-03',2)",
    "insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values ('G2',3,'2026-03-04',2)",
    "insert into 进货主表(进货单号,进货商编号,进货日期,shopid) values ('G3',3,'2026-03-04',1)",
    "insert into 进货明细(单号,商品编号,单位编号,数量) values ('G1',101,201,1)",
    "insert into 进货明细(单号,商品编号,单位编号,数量) values ('G1',101,201,2)",
    "insert into 进货明细(单号,商品编号,单位编号,数量) values ('G2',101,201,3)",
    "insert into 进货明细(单号,商品编号,单位编号,数量) values ('G2',102,201,4)",
    "insert into 进货明细(单号,商品编号,单位编号,数量) values ('G3',101,201,5)",
    "insert into 仓库库存(商品编号,仓库编号,数量) values (101,7,40)",
    // One flow row of goods 101 per kind of movement out, each a power of two.
    "insert into 商品流通表(单号,日期,类型,进出仓,商品编号,出数量) values "
    "('X1','2026-03-05 09:00:00','销售出仓',7,101,1),"
    "('P1','2026-03-05 10:30:00','pos销售',7,101,2),"
    "('W1','2026-03-08 11:00:00','维修用料',7,101,4),"
    "('H1','2026-03-05 09:00:00','仓库调出',7,101,8),"
    "('E1','2026-03-05 09:00:00','仓库领料',7,101,16),"
    "('M1','2026-03-05 09:00:00','产品报损',7,101,32),"
    "('B1','2026-03-05 09:00:00','采购退货',7,101,64),"
    "('X0','2026-02-05 09:00:00','销售出仓',7,101,128)",
};

// The views the reports read over the trade documents and the goods flow, asked as their
// readers ask them, over the fixture.
class TradeViewsTest : public ::testing::TestWithParam<Engine> {
protected:
    // The statements run in the order of the array. Tests that sort by 自动编号 rely on it: the lines
    // of X1 come before that of X2, and within X1 goods 101 comes before 102.
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        for (const char *statement : fixture)
            db->exec(QString::fromUtf8(statement));
    }

    // Gives each row as one text with its columns joined by |. An empty column leaves nothing
    // between or after the bars, as at the end of the row for goods 102 in the order test.
    QStringList rows(const QString &sql, const SqlParams &params = {})
    {
        return QueryRows(*db, sql, params);
    }

    // Money columns read as Money, so both engines' figures compare as text.
    QStringList amounts(const QString &sql)
    {
        // Only the first column is read, so a statement passed here selects a single amount.
        QSqlQuery query = db->exec(sql);
        QStringList result;
        while (query.next())
            result << Money::fromSql(query.value(0)).toString(4);
        return result;
    }

    DatabasePtr db;
};

// Each reader's statement with the columns it reads from the result and how many rows the
// fixture gives it. :a and :b are the month, :s branch 2.
struct ReaderCase {
    // Names the report in the failure message, since all cases run in one test.
    const char *reader;
    // May use :a, :b and :s in any combination. The test finds them by searching the text.
    const char *statement;
    // Separated by commas without spaces, because each piece is looked up exactly as it stands. An
    // empty text checks no names, and the case then rests on its row count alone.
    const char *columns;
    // A sum without group by gives one row even when nothing matches, so for those cases the 1
    // shows that the statement runs, not that the fixture was found.
    int rows;
};

// The counts follow from the fixture. D1 is stopped, so the open sales order lines are 0 while the
// report on stopped orders finds its 2 lines. J1's line is open although its order is done, which
// gives 1. The supplier's goods list drops goods 102 as 停用 and keeps 101. The bill list has no
// branch condition and therefore shows X1 and X2, where reports limited to branch 2 see X1 alone.
// The purchase lines are the two of G1 and the two of G2, without G3 of branch 1.
const ReaderCase readerCases[] = {
    {"decision centre: sales profit",
     "select sum(销售利润) as ss from 销售明细视图 where 销售日期 between :a and :b", "ss", 1},
    {"decision centre: till profit",
     "select sum(销售利润) as ss from 销售POS明细视图 where 销售日期 between :a and :b", "ss", 1},
    {"decision centre: return profit",
     "select sum(退货利润) as ss from 退货明细视图 where 退货日期 between :a and :b", "ss", 1},
    {"decision centre: open purchase order lines",
     "select * from 进货订单明细分析视图 where 完成=0 and 订单终止=0 and shopid=:s", "", 1},
    {"decision centre and sales order lines report: open sales order lines",
     "select * from 销售订单明细视图 where 完成=0 and 终止=0 and shopid=:s", "", 0},
    {"material budget: open order lines of the product",
     "select * from 销售订单明细视图 where 完成=0 and 终止=0 and 商品编号=102 "
     "order by 商品名称,交货日期",
     "客户订单号,客户名称,商品编号,商品名称,数量,完成数量,交货日期,完成,终止", 0},
    {"purchase order lines report",
     "select * from 进货订单明细分析视图 where (交货日期 between :a and :b) and 供应商名称 like "
     "'%乙%' and 订单终止=0 and shopid=:s order by 交货日期,单号",
     "自动编号,单号,商品编号,单位编号,商品价格,数量,完成,完成数量,供应商编号,开单日期,交货日期,"
     "订单金额,制单人,订单完成,订单终止,供应商名称,商品名称,商品类别,现有库存,单位,shopid",
     1},
    {"supplier purchase and sales analysis: goods list",
     "select 供应商编号,商品编号,名称,品名,类别 from 供应商商品采购汇总视图 where 名称 like '%乙%' "
     "and 类别 like '%五金%' and 停用=0 and shopid=:s order by 类别,品名",
     "", 1},
    {"supplier purchase and sales analysis: goods out in the period",
     "select sum(出数量) as 总量 from 商品出仓视图 where 商品编号=101 and (日期 between :a and :b)",
     "总量", 1},
    {"sales order lines report",
     "select * from 销售订单明细视图 where (订单日期 between :a and :b) and 终止<>0 and 业务员 "
     "like "
     "'%张%' and shopid=:s order by 订单日期 ,单号",
     "自动编号,单号,客户名称,订单日期,交货日期,完成,终止,商品名称,件数量,件单位,件规格,数量,单位,"
     "商品价格,完成数量,现有库存,商品备注,客户订单号,业务员,条形码,shopid,进价,单位编号,商品编号,"
     "客户编号",
     2},
    {"till sales lines report",
     "select * from 销售POS明细视图 where (销售日期 between :a and :b) and shopid=:s and "
     "vip号=8001 and 收款人员 like '%收银%' and 商品类别 like '%五金%' order by 销售日期,单号",
     "单号,数量,商品价格,进价,销售金额,进货金额,销售利润,销售日期,收款人员,商品名字,客户名称,"
     "联系电话,VIP号,自动编号,商品编号,单位编号,商品类别,商品单位",
     1},
    {"customer sales lines report",
     "select m.客户名称,m.销售仓 as 销售仓库, m.实收金额, m.折扣比例,n.* from 销售主表视图 m,"
     "销售明细视图 n where (m.销售日期 between :a and :b) and m.销售单号=n.单号 and m.shopid=:s "
     "and n.客户订单号 like '%-%' and n.商品类别 like '%五金%' order by m.销售日期",
     "自动编号,单号,商品编号,单位编号,数量,商品价格,进价,商品备注,件规格,件单位,件数量,客户订单号,"
     "销售利润,销售日期,销售人员,商品名称,商品类别,商品单位,客户名称,销售仓库,实收金额,折扣比例",
     2},
    {"sales profit report",
     "select m.客户名称,m.销售仓 as 销售仓库, (n.商品价格 * n.数量)as 实收金额,n.销售人员,"
     "n.单号 as 销售单号,(n.进价 * n.数量)as 销售成本,n.自动编号 ,n.销售日期,n.商品名称,n.商品类别,"
     "n.数量,n.商品单位,n.商品价格 as 销售价格 from 销售主表视图 m,销售明细视图 n where "
     "(m.销售日期 between :a and :b) and m.销售单号=n.单号 and m.shopid=:s and n.商品名称 like "
     "'%螺%' order by m.销售日期",
     "", 1},
    {"sales return lines report",
     "select * from 商品退货明细视图 where (退货日期 between :a and :b) and shopid=:s and 经手员工 "
     "like '%张%' and 仓库 like '%北%' and 单号 like '%T%' and 商品名称 like '%螺%' "
     "order by 退货日期,单号",
     "自动编号,单号,商品编号,单位编号,数量,商品价格,进价,商品备注,品名,单位,经手员工,客户名称,仓库,"
     "退货日期,客户编号,仓号,经手人,操作员,备注,本单金额,付款期限,商品类别",
     1},
    {"sales bills with their settlement",
     "select * from 销售明细收款视图 where (销售日期 between :a and :b) and 客户名称 like '%甲%' "
     "order by 流水号",
     "流水号,销售单号,输入日期,销售日期,客户编号,客户名称,开单人员,销售仓库,销售仓,销售票据,"
     "订单编号,"
     "销售总额,折扣比例,折扣金额,税项比例,应交税金,收款方式,实收金额,备注,销售员,销售人员,送货电话,"
     "送货地址,预付款,贵宾号,收款期限,联系人,销售成本,结算金额,结算,期限日期",
     2},
    {"goods sales summary",
     "select m.商品编号,m.商品单位,m.商品名称,m.商品类别,sum(m.数量)as 销售数量,"
     "sum(m.数量 * m.商品价格) as 销售金额 from 销售明细视图 m,销售主表视图 n where (n.销售日期 "
     "between :a and :b) and n.销售单号=m.单号 and n.shopid=:s group by m.商品单位,m.商品编号,"
     "m.商品名称,m.商品类别 order by m.商品类别,m.商品名称",
     "", 2},
    {"sales and returns together: sales lines",
     "select "
     "m.销售单号,m.销售日期,m.客户编号,m.客户名称,n.商品编号,n.商品类别,n.商品名称,m.销售仓库,"
     "m.销售仓,m.销售员,m.销售人员,n.数量,n.商品单位,n.商品价格,100-m.折扣比例,n.进价 from "
     "销售主表视图 m, 销售明细视图 n where (m.销售日期 between :a and :b) and m.销售单号 in "
     "(select 单号 from 财_借贷表 where 结算=0) and m.shopid=:s and m.销售单号=n.单号",
     "", 2},
    {"sales and returns together: return lines",
     "select m.单号,m.退货日期,m.编号,m.客户名称,n.商品编号,n.商品类别,n.品名,m.仓号,m.仓库名字,"
     "m.经手人,m.业务人员,(0-n.数量) as 数量,n.单位,n.商品价格,n.进价 from 退货主表视图 m,"
     "商品退货明细视图 n where (m.退货日期 between :a and :b) and m.客户名称 like '%甲%' and "
     "m.业务人员 like '%张%' and m.仓库名字 like '%北%' and n.商品类别 like '%五金%' and "
     "n.品名 like '%螺%' and n.shopid=:s and m.单号=n.单号",
     "", 1},
    // Readers of the views that were there before.
    {"stock by warehouse",
     "select 仓库编号,仓名 as 仓库名字,count(品名)as 商品种类,sum(数量 *  平均价)as 库存金额 from "
     "库存明细视图 where  类别 like '%五金%' and 数量<>0  and 停用=0 and shopid=:s group by "
     "仓库编号,仓名 order by 仓名",
     "", 1},
    {"salesperson sales summary",
     "select n.入职部门,n.名字 as 销售人员,n.编号,sum(m.销售总额)as 销售总额,sum(m.折扣金额)as "
     "折扣金额,sum(m.应交税金)as 应交税金,sum(m.实收金额)as 实收金额,sum(m.销售成本)as 销售成本 "
     "from 销售主表视图 m,员工资料视图 n where (m.销售日期 between :a and :b)and m.销售员=n.编号 "
     "and m.shopid=:s group by n.入职部门,n.名字,n.编号",
     "", 1},
    {"purchase summary by supplier",
     "select 进货商编号,供货商名称,收货仓库,sum(进货金额)as 进货总额,sum(折扣金额)as 折扣金额,"
     "sum(应付金额)as 应付金额  from 进货主表视图 where (进货日期 between :a and :b) and 收货员 = "
     "'' "
     "and shopid=:s group by 进货商编号,供货商名称,收货仓库 order by 供货商名称",
     "", 1},
    {"purchase lines",
     "select * from 进货详细资料视图 where (进货日期 between :a and :b) and shopid=:s and 名称 "
     "like "
     "'%乙%' and 品名 like '%%' order by 进货日期 ",
     "单号,输入日期,进货日期,进货商编号,商品编号,单位编号,类别,名称,品名,数量,单位,商品价格,条形码,"
     "停用,自动编号,仓库名称,业务员",
     4},
};

// Runs every reader's statement once. The checks are EXPECTs, so one missing column does not hide
// the others or the cases that follow.
TEST_P(TradeViewsTest, EachReaderFindsItsColumnsAndRows)
{
    // Covers the whole month by its first and last day. The documents X1 to T1 lie inside it, and
    // only the flow row X0 is from February.
    const SqlParams month{{"a", QDate(2026, 3, 1)}, {"b", QDate(2026, 3, 31)}, {"s", 2}};
    for (const ReaderCase &c : readerCases) {
        const QString statement = QString::fromUtf8(c.statement);
        SqlParams params;
        for (auto it = month.cbegin(); it != month.cend(); ++it) {
            // Binds just the names the statement mentions; the bill list, for one, has no :s. This
            // is a plain text search, so a new statement must not use a longer placeholder that
            // begins with :a, :b or :s.
            if (statement.contains(u':' + it.key()))
                params.insert(it.key(), it.value());
        }
        QSqlQuery query = db->exec(statement, params);
        // The record describes the result's columns even when there are no rows, so the cases that
        // expect 0 rows can still have their columns checked.
        const QSqlRecord record = query.record();
        for (const QString &column : QString::fromUtf8(c.columns).split(u',', Qt::SkipEmptyParts))
            EXPECT_GE(record.indexOf(column), 0) << c.reader << ": " << column.toStdString();
        // Counted by stepping through the result, because QSqlQuery::size() is −1 for drivers that
        // do not report a size.
        int count = 0;
        while (query.next())
            ++count;
        EXPECT_EQ(count, c.rows) << c.reader;
    }
}

// Each expected amount has only zeros after the second decimal, which shows that the view itself
// rounds to cents. The line at 0.005 tells the rounding rules apart: half to even would give 0.00.
// The line with quantity −1 shows that the discount and the cost keep their sign.
TEST_P(TradeViewsTest, ProfitsAreInCentsRoundedHalfAwayFromZero)
{
    // 3 × 1.15 = 3.45 less 12.5% = 3.02 (301.875 cents), less 3 × 0.333 = 1.00: 2.02.
    // −1 × 10 less 12.5% = −8.75, less −4: −4.75. 0.005 is half a cent: 0.01.
    EXPECT_EQ(amounts(QStringLiteral("select 销售利润 from 销售明细视图 order by 自动编号")),
              (QStringList{"2.0200", "-4.7500", "0.0100"}));
    // 12.35 − 10.1 = 2.25, from the one line of P1.
    EXPECT_EQ(amounts(QStringLiteral("select 销售利润 from 销售POS明细视图")),
              QStringList{"2.2500"});
    // 3 × (1.15 − 1.145) = 1.5 cents.
    EXPECT_EQ(amounts(QStringLiteral("select 退货利润 from 退货明细视图")), QStringList{"0.0200"});
    // The second view over the same return line must agree with the first. The profit is rounded
    // once, at the end: 3.45 − 3.435 = 0.015 gives 0.02, whereas rounding the cost to 3.44 first
    // would give 0.01.
    EXPECT_EQ(amounts(QStringLiteral("select 退货利润 from 商品退货明细视图")),
              QStringList{"0.0200"});
}

// Sales, till sales and repair materials count as goods out; transfers, internal issues, losses
// and returns to the supplier do not. Since each quantity is a different power of two, a sum shows
// which rows are in it: March has 1 + 2 + 4 = 7, and a transfer counted by mistake would make it
// 15.
TEST_P(TradeViewsTest, GoodsOutAreWhatLeftToCustomers)
{
    EXPECT_EQ(rows(QStringLiteral("select 单号, 类型 from 商品出仓视图 order by 出数量")),
              (QStringList{"X1|销售出仓", "P1|pos销售", "W1|维修用料", "X0|销售出仓"}));
    // The date condition drops X0 of February, which the query above still lists with its 128.
    EXPECT_EQ(rows(QStringLiteral("select 单号, 商品编号, 进出仓 from 商品出仓视图 "
                                  "where 日期 >= :d order by 单号"),
                   {{"d", QDate(2026, 3, 1)}}),
              (QStringList{"P1|101|7", "W1|101|7", "X1|101|7"}));
}

// In the fixture the line and its order disagree on 完成: D1 has a finished line in an unfinished
// order, and J1 an unfinished line in a finished one. A view that took the wrong one of the two
// would show the opposite value. The second line of D1 has no 单位编号, so its 单位 is empty but the
// line must still appear.
TEST_P(TradeViewsTest, OrderLinesTakeTheirStateFromLineAndHeaderAsTheReadersMeanIt)
{
    // 完成 is the line's, 终止 the order's; 订单日期 its 开单日期; 业务员 the salesperson's name.
    EXPECT_EQ(
        rows(QStringLiteral("select 商品编号, 完成, 终止, 订单日期, 业务员, 客户名称, 单位 "
                            "from 销售订单明细视图 order by 自动编号")),
        (QStringList{"101|1|1|2026-03-01|张三|客户甲|箱", "102|0|1|2026-03-01|张三|客户甲|"}));
    // 订单完成 and 订单终止 are the order's; 完成 the line's.
    EXPECT_EQ(rows(QStringLiteral("select 完成, 订单完成, 订单终止, 制单人, 供应商名称, 单位 "
                                  "from 进货订单明细分析视图")),
              QStringList{"0|1|0|王五|供应商乙|箱"});
}

// The names come from different tables: 收款人员 from 操作员, by the till's operator 9, and card and
// telephone from the customer. The 77 is the line's own 编号, shown by the view as 自动编号.
TEST_P(TradeViewsTest, TillLinesCarryTheirLineNumberAndTheCustomersCard)
{
    EXPECT_EQ(rows(QStringLiteral("select 自动编号, VIP号, 联系电话, 收款人员, 商品名字 "
                                  "from 销售POS明细视图")),
              QStringList{"77|8001|138|收银甲|螺丝"});
}

// X2 has no row in 财_借贷表 and must not drop out of the list for that. It shows 结算 0, no 期限日期 and a
// settled amount of 0. Its header names no warehouse either, and the view gives 总仓.
TEST_P(TradeViewsTest, SalesBillsAreListedWithOrWithoutAReceivable)
{
    EXPECT_EQ(rows(QStringLiteral("select 销售单号, 结算, 期限日期, 客户名称, 销售仓 "
                                  "from 销售明细收款视图 order by 销售单号")),
              (QStringList{"X1|0|2026-04-05|客户甲|北仓", "X2|0||客户甲|总仓"}));
    // Read separately through amounts(), so that the two engines' forms of a number do not matter.
    EXPECT_EQ(amounts(QStringLiteral("select 结算金额 from 销售明细收款视图 order by 销售单号")),
              (QStringList{"5.0000", "0.0000"}));
}

// Goods 101 came into branch 2 on three lines of two receipts and still gives one row there, plus
// one for branch 1 from G3. Goods 102 is listed although it is 停用: the view only shows the state,
// and leaving such goods out is up to the reader's condition.
TEST_P(TradeViewsTest, SupplierGoodsAreOneRowPerSupplierGoodsAndReceivingBranch)
{
    EXPECT_EQ(rows(QStringLiteral("select 供应商编号, 商品编号, 名称, 停用, shopid from "
                                  "供应商商品采购汇总视图 order by shopid, 商品编号")),
              (QStringList{"3|101|供应商乙|0|1", "3|101|供应商乙|0|2", "3|102|供应商乙|1|2"}));
    // Over all branches the distinct rows without the branch are one per supplier and goods.
    EXPECT_EQ(
        rows(QStringLiteral("select distinct 供应商编号, 商品编号 from 供应商商品采购汇总视图 "
                            "order by 商品编号")),
        (QStringList{"3|101", "3|102"}));
}

// In the return header 编号 is the customer, 仓号 the warehouse and 经手人 the employee. The view must
// resolve each number in its own table.
TEST_P(TradeViewsTest, ReturnHeadersNameTheirCustomerWarehouseAndEmployee)
{
    EXPECT_EQ(rows(QStringLiteral("select 单号, 客户名称, 仓库名字, 业务人员 from 退货主表视图")),
              QStringList{"T1|客户甲|北仓|张三"});
}

INSTANTIATE_TEST_SUITE_P(Engines, TradeViewsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Keeps GoogleTest from failing the suite if testEngines() gives no engine to run it on.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TradeViewsTest);

} // namespace
