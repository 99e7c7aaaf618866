/*
 * Checks the probes that decide whether a numbered row, such as a warehouse or an account, is
 * still named elsewhere and so may not be deleted. ProbeName turns a probe from UsageProbes() into
 * the key under which NamingRows holds a statement that makes number 77 used in that column. The
 * main test runs that statement in a transaction of its own and expects FindUsage to return that
 * very probe. The other tests cover a set where 77 is named nowhere, one refusal text and numbers
 * in use from the start.
 */
#include "core/data/transaction.h"
#include "masterdata/organisation/usage_table.h"
#include "tests/common/frame/account_set_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the fixture; the separate name gives these tests their own suite to instantiate
// per engine.
class UsageTableTest : public AccountSetFixture {};

// A row of the account set that names number 77 in the probed column; the key is
// "table.column" plus the probe's own condition, if any.
const std::map<QString, QString> &NamingRows()
{
    // A key must equal the probe's name to the letter, condition included. The statement must meet
    // that condition, as 收付 = 3 meets "收付 in (0,3)", and should bring 77 into the probed column
    // alone, or another probe might answer first: a customer or employee row that names something
    // else takes 5 as its own number. The updates need an existing 企业体系 row with autoid 2; without
    // it they would change nothing and FindUsage would return null. Of two equal keys the map
    // would keep only one.
    static const std::map<QString, QString> rows = {
        {"Zorvik_客户资料.编号 预付款<>0",
         "insert into Zorvik_客户资料(编号,名称,预付款) values (77,'甲',5)"},
        {"Zorvik_客户资料.编号 积分<>0",
         "insert into Zorvik_客户资料(编号,名称,积分) values (77,'甲',3)"},
        {"财_借贷表.单位编号", "insert into 财_借贷表(单号,单位编号,结算) values ('X1',77,1)"},
        {"企业体系.cusid", "update 企业体系 set cusid=77 where autoid=2"},
        {"销售pos主表.客户编号", "insert into 销售pos主表(销售单号,客户编号) values ('P1',77)"},
        {"pos积分表.客户编号", "insert into pos积分表(客户编号,积分) values (77,0)"},
        {"POS积分换领表.单位", "insert into POS积分换领表(单位) values (77)"},
        {"POS积分变动表.客户", "insert into POS积分变动表(客户) values (77)"},
        {"财_客户对账表.客户编号", "insert into 财_客户对账表(单号,客户编号) values ('P1',77)"},
        {"Zorvik_客户资料.类别", "insert into Zorvik_客户资料(编号,名称,类别) values (5,'乙',77)"},
        {"财_借贷表.单位编号1", "insert into 财_借贷表(单号,单位编号1) values ('J1',77)"},
        {"企业体系.provid", "update 企业体系 set provid=77 where autoid=2"},
        {"Zorvik_客户资料.所属业务员",
         "insert into Zorvik_客户资料(编号,名称,所属业务员) values (5,'乙',77)"},
        {"企业体系.empid", "update 企业体系 set empid=77 where autoid=2"},
        {"企业体系.deparid", "update 企业体系 set deparid=77 where autoid=2"},
        // An employee who left still names the department.
        {"雇员资料.部门代码", "insert into 雇员资料(编号,名字,部门代码,离职) values (5,'张',77,1)"},
        {"部门资料.所属部门", "insert into 部门资料(所属部门,部门名称) values (77,'下属')"},
        {"工作职务.部门", "insert into 工作职务(职务,部门) values ('经理',77)"},
        {"雇员资料.岗位代码", "insert into 雇员资料(编号,名字,岗位代码) values (5,'张',77)"},
        {"财_会计科目.所属科目",
         "insert into 财_会计科目(科目编号,科目名称,所属科目) values (7701,'下级',77)"},
        {"财_现金流量表.类别编号", "insert into 财_现金流量表(单号,类别编号) values ('S1',77)"},
        {"财_审核.业务编号", "insert into 财_审核(单号,业务编号) values ('S1',77)"},
        {"财_现金流量表.账户", "insert into 财_现金流量表(单号,账户) values ('S1',77)"},
        {"企业体系.bankid", "update 企业体系 set bankid=77 where autoid=2"},
        // A stock row blocks even at quantity 0.
        {"仓库库存.仓库编号", "insert into 仓库库存(商品编号,仓库编号,数量) values (1,77,0)"},
        {"企业体系.wareid", "update 企业体系 set wareid=77 where autoid=2"},
        // Purchase orders, receipts and returns.
        {"进货订单主表.客户", "insert into 进货订单主表(订单号,客户) values ('K1',77)"},
        {"进货主表.进货商编号", "insert into 进货主表(进货单号,进货商编号) values ('J1',77)"},
        {"进货退货主表.编号", "insert into 进货退货主表(单号,编号) values ('L1',77)"},
        {"进货主表.收货人编号", "insert into 进货主表(进货单号,收货人编号) values ('J1',77)"},
        {"进货退货主表.经手人", "insert into 进货退货主表(单号,经手人) values ('L1',77)"},
        {"进货主表.仓库编号", "insert into 进货主表(进货单号,仓库编号) values ('J1',77)"},
        {"进货退货主表.仓号", "insert into 进货退货主表(单号,仓号) values ('L1',77)"},
        {"销售主表.客户编号", "insert into 销售主表(销售单号,客户编号) values ('X1',77)"},
        {"销售主表.销售员", "insert into 销售主表(销售单号,销售员) values ('X1',77)"},
        {"销售主表.销售仓库", "insert into 销售主表(销售单号,销售仓库) values ('X1',77)"},
        {"销售pos主表.销售仓库", "insert into 销售pos主表(销售单号,销售仓库) values ('P1',77)"},
        {"POS积分换领表.仓库", "insert into POS积分换领表(仓库) values (77)"},
        // Sales returns.
        {"销售退货主表.编号", "insert into 销售退货主表(单号,编号) values ('T1',77)"},
        {"销售退货主表.经手人", "insert into 销售退货主表(单号,经手人) values ('T1',77)"},
        {"销售退货主表.仓号", "insert into 销售退货主表(单号,仓号) values ('T1',77)"},
        {"财_结账主表.单位 收付 in (0,3)",
         "insert into 财_结账主表(单号,单位,收付) values ('F1',77,3)"},
        {"财_结账主表.单位 收付 in (1,2)",
         "insert into 财_结账主表(单号,单位,收付) values ('S1',77,2)"},
        {"财_结账主表.账户", "insert into 财_结账主表(单号,账户) values ('S1',77)"},
        {"销售订单主表.客户",
         "insert into 销售订单主表(订单号,客户订单号,客户) values ('D1','D1',77)"},
        {"销售订单主表.业务员",
         "insert into 销售订单主表(订单号,客户订单号,业务员) values ('D1','D1',77)"},
        // Quotations and the service desk's parts sales.
        {"Zorvik_业务报价主表.单位编号",
         "insert into Zorvik_业务报价主表(单号,单位编号) values ('3',77)"},
        {"Zorvik_业务报价主表.报价人员",
         "insert into Zorvik_业务报价主表(单号,报价人员) values ('3',77)"},
        {"Zorvik_销售主表.客户", "insert into Zorvik_销售主表(单号,客户) values ('A1',77)"},
        {"Zorvik_销售主表.销售人", "insert into Zorvik_销售主表(单号,销售人) values ('A1',77)"},
        {"Zorvik_销售主表.仓库", "insert into Zorvik_销售主表(单号,仓库) values ('A1',77)"},
        // Payroll.
        {"员工考勤表.工号", "insert into 员工考勤表(工号) values (77)"},
        {"计件工资明细表.工号", "insert into 计件工资明细表(工号) values (77)"},
        {"计件数据表.工号", "insert into 计件数据表(录入单号,工号) values (1,77)"},
        {"计奖数据表.工号", "insert into 计奖数据表(录入号,工号) values (1,77)"},
        {"计工数据表.雇员编号", "insert into 计工数据表(录入单号,雇员编号) values (1,77)"},
        {"计罚数据表.工号", "insert into 计罚数据表(录入号,工号) values (1,77)"},
        {"工资表.员工编号", "insert into 工资表(员工编号,年份,月份) values (77,2026,1)"},
        {"计件数据表.部门", "insert into 计件数据表(录入单号,部门) values (1,77)"},
        {"计工数据表.部门", "insert into 计工数据表(录入单号,部门) values (1,77)"},
        {"计罚数据表.部门", "insert into 计罚数据表(录入号,部门) values (1,77)"},
        {"计奖数据表.部门", "insert into 计奖数据表(录入号,部门) values (1,77)"},
        {"工序价格.工种代码", "insert into 工序价格(工序名称,工种代码) values ('缝纫',77)"},
        {"雇员资料.工种代码", "insert into 雇员资料(编号,名字,工种代码) values (5,'张',77)"},
        // Stock documents.
        {"仓库调拨主表.调出仓", "insert into 仓库调拨主表(单号,调出仓) values ('H1',77)"},
        {"仓库调拨主表.调入仓", "insert into 仓库调拨主表(单号,调入仓) values ('H1',77)"},
        {"产品报损溢主表.所属仓库", "insert into 产品报损溢主表(单号,所属仓库) values ('M1',77)"},
        {"仓库领料主表.领料仓", "insert into 仓库领料主表(单号,领料仓) values ('E1',77)"},
        {"仓库退料主表.退料仓", "insert into 仓库退料主表(单号,退料仓) values ('Y1',77)"},
        {"仓库调拨主表.经手人", "insert into 仓库调拨主表(单号,经手人) values ('H1',77)"},
        {"产品报损溢主表.经办员工", "insert into 产品报损溢主表(单号,经办员工) values ('M1',77)"},
        {"仓库领料主表.领料人", "insert into 仓库领料主表(单号,领料人) values ('E1',77)"},
        {"仓库领料主表.经手人", "insert into 仓库领料主表(单号,经手人) values ('E1',77)"},
        {"仓库退料主表.退料人", "insert into 仓库退料主表(单号,退料人) values ('Y1',77)"},
        {"仓库退料主表.经手人", "insert into 仓库退料主表(单号,经手人) values ('Y1',77)"},
        {"产品报损溢主表.所属部门", "insert into 产品报损溢主表(单号,所属部门) values ('M1',77)"},
        {"仓库领料主表.领料部门", "insert into 仓库领料主表(单号,领料部门) values ('E1',77)"},
        {"仓库退料主表.退料部门", "insert into 仓库退料主表(单号,退料部门) values ('Y1',77)"},
        {"仓库进仓主表.进仓仓库",
         "insert into 仓库进仓主表(进仓单号,进仓仓库) values ('JC0110000001',77)"},
        {"仓库进仓主表.仓管员",
         "insert into 仓库进仓主表(进仓单号,仓管员) values ('JC0110000001',77)"},
        {"仓库进仓主表.送料员",
         "insert into 仓库进仓主表(进仓单号,送料员) values ('JC0110000001',77)"},
        {"仓库进仓主表.进仓部门",
         "insert into 仓库进仓主表(进仓单号,进仓部门) values ('JC0110000001',77)"},
        {"产品拆分主表.拆分仓库", "insert into 产品拆分主表(单号,拆分仓库) values ('Q1',77)"},
        {"产品拆分主表.经办员工", "insert into 产品拆分主表(单号,经办员工) values ('Q1',77)"},
        {"产品拆分主表.所属部门", "insert into 产品拆分主表(单号,所属部门) values ('Q1',77)"},
        {"产品组装主表.组装仓库", "insert into 产品组装主表(单号,组装仓库) values ('V1',77)"},
        {"产品组装主表.经办员工", "insert into 产品组装主表(单号,经办员工) values ('V1',77)"},
        {"产品组装主表.所属部门", "insert into 产品组装主表(单号,所属部门) values ('V1',77)"},
        {"生产管理主表.生产部门", "insert into 生产管理主表(生产单号,生产部门) values ('61',77)"},
        {"生产管理主表.生产仓", "insert into 生产管理主表(生产单号,生产仓) values ('61',77)"},
        {"仓库领用主表.仓管员", "insert into 仓库领用主表(仓管员) values (77)"},
        {"仓库领用主表.领用人", "insert into 仓库领用主表(领用人) values (77)"},
        {"借货退还主表.退料人员", "insert into 借货退还主表(退料人员) values (77)"},
        {"借货退还主表.经手人员", "insert into 借货退还主表(经手人员) values (77)"},
        {"加工回收主表.员工号", "insert into 加工回收主表(员工号) values (77)"},
        {"加工回收主表.经手人", "insert into 加工回收主表(经手人) values (77)"},
        {"Zorvik_维护资料.客户编号",
         "insert into Zorvik_维护资料(报障单号,客户编号) values ('B1',77)"},
        {"Zorvik_维护资料.维护员ID",
         "insert into Zorvik_维护资料(报障单号,维护员ID) values ('B1',77)"},
        {"Zorvik_维护资料.服务单位",
         "insert into Zorvik_维护资料(报障单号,服务单位) values ('B1',77)"},
        {"Zorvik_新机记录.客户编号", "insert into Zorvik_新机记录(客户编号) values (77)"},
        {"Zorvik_新机记录.销售员", "insert into Zorvik_新机记录(销售员) values (77)"},
        {"Zorvik_新机记录.调试员", "insert into Zorvik_新机记录(调试员) values (77)"},
        {"Zorvik_维护利润.员工", "insert into Zorvik_维护利润(单号,员工) values ('W1',77)"},
        {"Zorvik_配置.报价员工", "insert into Zorvik_配置(报价员工) values (77)"},
        {"Zorvik_配置.装机员工", "insert into Zorvik_配置(装机员工) values (77)"},
        {"Zorvik_返修管理.接修人员", "insert into Zorvik_返修管理(单号,接修人员) values ('11',77)"},
        {"Zorvik_返修管理.送修员工", "insert into Zorvik_返修管理(单号,送修员工) values ('11',77)"},
        {"Zorvik_返修管理.经手人", "insert into Zorvik_返修管理(单号,经手人) values ('11',77)"},
        {"Zorvik_返修管理.返修单位", "insert into Zorvik_返修管理(单号,返修单位) values ('11',77)"},
        {"Zorvik_返修管理.物流", "insert into Zorvik_返修管理(单号,物流) values ('11',77)"},
        {"Zorvik_商务安排.接单人员", "insert into Zorvik_商务安排(单号,接单人员) values ('71',77)"},
        {"Zorvik_商务安排.移交人员", "insert into Zorvik_商务安排(单号,移交人员) values ('71',77)"},
        {"Zorvik_商务安排.销单人员", "insert into Zorvik_商务安排(单号,销单人员) values ('71',77)"},
        {"Zorvik_商务安排.跟进人员", "insert into Zorvik_商务安排(单号,跟进人员) values ('71',77)"},
        {"Zorvik_商务安排.移交部门", "insert into Zorvik_商务安排(单号,移交部门) values ('71',77)"},
        {"Zorvik_商务跟进.跟进人员",
         "insert into Zorvik_商务跟进(商务号,跟进人员) values ('71',77)"},
        {"财_客户挂账.单位编号", "insert into 财_客户挂账(单号,单位编号) values ('4A',77)"},
        {"财_客户挂账.经手人员", "insert into 财_客户挂账(单号,经手人员) values ('4A',77)"},
        {"财_客户挂账.业务账户 业务账户<>0",
         "insert into 财_客户挂账(单号,业务账户) values ('4A',77)"},
        {"财_客户挂账.业务类别", "insert into 财_客户挂账(单号,业务类别) values ('4A',77)"},
        {"财_客户预收.客户编号", "insert into 财_客户预收(单号,客户编号) values ('Y',77)"},
        {"财_客户预收.经手人员", "insert into 财_客户预收(单号,经手人员) values ('Y',77)"},
        {"财_客户预收.转入账户", "insert into 财_客户预收(单号,转入账户) values ('Y',77)"},
        {"财_借贷业务.单位编号", "insert into 财_借贷业务(单号,单位编号) values ('C1',77)"},
        {"财_借贷业务.经手人员", "insert into 财_借贷业务(单号,经手人员) values ('C1',77)"},
        {"财_借贷业务.业务账户", "insert into 财_借贷业务(单号,业务账户) values ('C1',77)"},
        {"财_借贷业务.业务类别", "insert into 财_借贷业务(单号,业务类别) values ('C1',77)"},
        {"财_借贷结算表.结算账户",
         "insert into 财_借贷结算表(结算单号,借贷单号,结算账户) values ('S1','C1',77)"},
        {"财_转账业务.转出账户", "insert into 财_转账业务(单号,转出账户) values ('Z',77)"},
        {"财_转账业务.转入账户", "insert into 财_转账业务(单号,转入账户) values ('Z',77)"},
        {"财_转账业务.经手人", "insert into 财_转账业务(单号,经手人) values ('Z',77)"},
        {"财_收支主表.来源", "insert into 财_收支主表(单号,来源) values ('N',77)"},
        {"财_收支主表.经手人", "insert into 财_收支主表(单号,经手人) values ('N',77)"},
        {"财_收支明细.类别", "insert into 财_收支明细(单号,类别) values ('N',77)"},
        {"财_收支明细.部门", "insert into 财_收支明细(单号,部门) values ('N',77)"},
        {"仓库盘点主表.盘点仓库", "insert into 仓库盘点主表(盘点单号,盘点仓库) values ('G1',77)"},
        {"仓库盘点主表.点算员工", "insert into 仓库盘点主表(盘点单号,点算员工) values ('G1',77)"},
        {"仓库盘点明细.商品编号", "insert into 仓库盘点明细(单号,商品编号) values ('G1',77)"},
        {"成品配方.商品编号", "insert into 成品配方(配方编号,商品编号) values ('PF1',77)"},
        {"成品配方明细.商品编号", "insert into 成品配方明细(配方编号,商品编号) values ('PF1',77)"},
        {"生产管理主表.产品号", "insert into 生产管理主表(生产单号,产品号) values ('61',77)"},
        {"生产管理明细.商品编号", "insert into 生产管理明细(生产单号,商品编号) values ('61',77)"},
    };
    // The map is static, so iterators from separate calls belong to one container and the caller
    // may compare find() with end().
    return rows;
}

// Builds the lookup key for NamingRows, which doubles as the label in failure output. Table
// 财_结账主表, column 单位 and condition "收付 in (0,3)" give "财_结账主表.单位 收付 in (0,3)"; a change to any of
// the three in a probe needs the same change in the map.
QString ProbeName(const UsageProbe &probe)
{
    QString name = QString::fromUtf8(probe.table) + u'.' + QString::fromUtf8(probe.column);
    // A null condition means the probe has none and the key ends at the column. Where there is one
    // it has to be part of the key: 财_结账主表.单位 has two rows, one for 收付 0 or 3 and one for 1 or 2,
    // which table and column alone could not tell apart.
    if (probe.condition)
        name += u' ' + QString::fromUtf8(probe.condition);
    return name;
}

TEST_P(UsageTableTest, EveryProbeBlocksTheDeleteOfTheRowItNames)
{
    // The loop variable must stay a reference, because the address of the probe is compared below
    // and a copy would have a different one.
    for (const UsageProbe &probe : UsageProbes()) {
        const QString name = ProbeName(probe);
        // Adds the probe's name to a failure inside this pass; the assertion's own line is the
        // same for every probe.
        SCOPED_TRACE(name.toStdString());
        const auto row = NamingRows().find(name);
        // Makes the map keep up with the probes: one added without a row fails here. The assertion
        // ends the whole test, so the probes after it are not run until the row exists. A map row
        // that matches no probe goes unnoticed.
        ASSERT_NE(row, NamingRows().end()) << "no test row for the probe";
        // Opened before the insert and never committed, so leaving the loop body undoes the row.
        // Without that, rows from earlier passes would pile up and a later probe could be answered
        // by one of them. FindUsage works on the same database object and so sees the uncommitted
        // row.
        Transaction transaction(*business);
        business->exec(row->second);
        // Comparing addresses demands this probe and not just some usage of 77: if another probe
        // of the same kind matched first, its pointer would differ and the test would fail. It
        // also requires FindUsage to return a pointer into the table that UsageProbes() gives out,
        // not to a copy.
        EXPECT_EQ(FindUsage(*business, probe.kind, 77), &probe);
        // The transaction rolls back: the next probe starts from a clean account set.
    }
}

TEST_P(UsageTableTest, AJobTypeOfAnEmployeeIsRefusedWithItsOwnText)
{
    // The employee is stored with 离职 = 1, so the test also shows that someone who has left still
    // keeps the job type in use.
    business->exec(
        QStringLiteral("insert into 雇员资料(编号,名字,工种代码,离职) values (5,'张',77,1)"));
    const UsageProbe *probe = FindUsage(*business, UsageKind::JobType, 77);
    // Has to be an assertion that stops the test, as the next line reads through the pointer.
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->refusal, "本部门尚有雇员，不能删除!");
    // The neighbouring number 78 stays free although the employee row still exists, so the probe
    // compares the number and does not merely look for rows.
    EXPECT_EQ(FindUsage(*business, UsageKind::JobType, 78), nullptr);
}

// The counterpart of the blocking test: it shows that 77 is unused in a fresh account set, so the
// hits there come from the inserted row and not from seeded data.
TEST_P(UsageTableTest, ARowNobodyNamesIsFreeToGo)
{
    // Going through the probes covers each kind that has at least one. A kind with several probes
    // is asked once for each of them, which repeats the same question but labels a failure with a
    // probe name.
    for (const UsageProbe &probe : UsageProbes())
        EXPECT_EQ(FindUsage(*business, probe.kind, 77), nullptr) << ProbeName(probe).toStdString();
}

TEST_P(UsageTableTest, TheSeededDefaultsOfABranchAreInUse)
{
    // Nothing is inserted first, so the hit must come from what the fixture seeds. Only a non-null
    // result is required; which probe answers is left open, and seeding another reference to
    // number 1 would not break the test.
    EXPECT_NE(FindUsage(*business, UsageKind::Warehouse, 1), nullptr);
    EXPECT_NE(FindUsage(*business, UsageKind::Account, 1), nullptr);
}

// Each test above runs once per engine, so the statements in NamingRows have to be written in SQL
// that every engine in the list accepts.
INSTANTIATE_TEST_SUITE_P(Engines, UsageTableTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
