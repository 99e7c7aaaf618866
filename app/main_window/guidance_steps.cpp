/*
 * Holds the fixed content of the guidance page: the groups, their steps and the command behind
 * each step. step() packs one row, buildGroups() lists the rows in display order, and
 * GuidanceGroups() builds the list on its first call and returns that same list afterwards.
 * Nothing here checks that a command exists or is permitted; the page asks for that when it draws
 * the step.
 */
#include "app/main_window/guidance_steps.h"

namespace {

// Label, command and method names are read as Latin-1, so they must stay plain ASCII, while the
// caption is read as UTF-8 and needs string literals compiled in that encoding. Most rows give
// three arguments. A row that names a method but no form mode passes {} to hold the mode's place,
// as RzLabel99 does to reach "b10Click".
GuidanceStep step(const char *label, const char *caption, const char *command,
                  std::optional<int> formMode = {}, const char *thenInvoke = "")
{
    // The inner braces fill the CommandStep by position: command, form mode, then the method to
    // invoke. Reordering the fields of either struct would silently change what these values mean.
    return {QString::fromLatin1(label),
            QString::fromUtf8(caption),
            {QString::fromLatin1(command), formMode, QString::fromLatin1(thenInvoke)}};
}

// The number at the start of a caption is plain text and is not computed, so inserting or moving a
// row renumbers nothing; the purchasing group, for instance, goes from 1 (RzLabel19) straight to 3
// (RzLabel21). Labels follow no order either, as RzLabel90 stands before RzLabel89, but they must
// stay unique because each becomes a widget's object name and a tutorial's file name. Commands may
// repeat: RzLabel2 and RzLabel4 both run MenuItem52.
QList<GuidanceGroup> buildGroups()
{
    // Two groups have an empty step list and appear as titles only. The spaces around the titles
    // are part of the text shown.
    return {
        {QStringLiteral(" 建账流程-首先建立系统基本资料 "),
         {
             step("RzLabel1", "1、设置企业机构资料（每一独立企业为一机构）", "k1_11"),
             step("RzLabel2", "2、建立不同机构操作员（不同机构只可操作本机构数据）", "MenuItem52"),
             step("RzLabel3", "3、分配各机构操作员的各种不同操作权限", "k1_4"),
             step("RzLabel4", "4、建立机构部门和部门的员工职位", "MenuItem52"),
             step("RzLabel5", "5、建立各机构雇员档案（员工资料会在业务单据上调用）", "MenuItem51"),
             step("RzLabel6", "6、建立客户档案（客户是企业的命脉）", "k2_5"),
             step("RzLabel7", "7、建立供应商档案（供货给企业的供应商）", "k2_6"),
             step("RzLabel8", "8、建立企业联系人档案（拥有良好的人际关系）", "k2_4"),
             step("RzLabel90", "9、建立企业所属机构仓库资料（仓库资料）", "WareLyfrm"),
             step("RzLabel89", "10、建立企业各机构所属财务账户（账户管理）", "k2_11"),
             step("RzLabel17", "建账前工作：初始化账套数据（将无用的数据删除）", "k1_12"),
             step("RzLabel18", "建账必须经常要做的工作：系统数据备份（防上硬件损坏导致数据掉失）",
                  "k1_5"),
         }},
        {QStringLiteral(" 建账重点-商品资料（账务是否清楚？全凭商品是否规范） "),
         {
             step("RzLabel9", "1、新增、修改、删除商品资料（商品管理）", "k2_3"),
             step("RzLabel10", "2、员工查询商品的查询模块（商品查询）", "b3"),
             step("RzLabel70", "3、产品库存发生异常如何跟踪和处理", "MenuItem11"),
         }},
        {QStringLiteral(" 进销业务-采购流程（如何处理采购上的各种业务） "),
         {
             step("RzLabel19", "1、什么情况用到采购订单（企业工厂常用）", "k3_9"),
             step("RzLabel21", "3、采购商品后进入仓库（采购进仓）", "k3_10"),
             step("RzLabel22", "4、采购后如何付款给供应商（付款业务）", "k4_2"),
             step("RzLabel23", "5、采购商品如要退回给供应商（采购退货）", "k3_11"),
             step("RzLabel24", "6、如何收回供应商退货款项（采购退货收款）", "MenuItem112"),
             step("RzLabel25", "7、如何查看供应商应收应付款项（供应商应付款分析）", "MenuItem23"),
             step("RzLabel26", "8、还有多少采购订单未完成（采购订单明细分析）", "MenuItem40"),
         }},
        {QStringLiteral(" 进销业务-操作技巧（灵活掌握，管理更方便） "), {}},
        {QStringLiteral(" 进销业务-销售流程（如何处理销售上的各种业务） "),
         {
             step("RzLabel44", "2、POS现金销售如何操作（多应用在超市方式销售上）", "MenuItem102"),
             step("RzLabel35", "3、什么情况用到销售订单（订单与销售出仓的区别）", "k3_3"),
             step("RzLabel37", "5、企业通用方式销售产品出仓（企业版销售出仓）",
                  "EnterpriseSalesOut"),
             step("RzLabel45", "6、通用销售方式产品出仓（销售出仓）", "OrdinarySalesOut"),
             step("RzLabel38", "7、销售后如何结算客户欠款（收款业务）", "k4_1"),
             step("RzLabel39", "8、客户退回商品如何处理（销售退回）", "k3_6"),
             step("RzLabel40", "9、如何将退货款结算给客户（销售退回付款）", "MenuItem113"),
             step("RzLabel41", "10、客户的预付款预收和退回（客户预付款）", "MenuItem100"),
             step("RzLabel46", "12、如何查看客户应收款项（客户应收款分析）", "MenuItem20"),
             step("RzLabel47", "13、如何知道客户有多少销售订单尚未完成", "MenuItem18"),
             step("RzLabel48", "14、客户多少订单产品未完成交货（订单明细分析）", "MenuItem70"),
             step("RzLabel49", "15、快速查询销售业务（销售单查询）", "k3_7"),
             step("RzLabel50", "16、和客户进行往来结算业务对账明细（客户往来对账）", "MenuItem101"),
             step("RzLabel51", "17、查询业务的各种单据下的明细/汇总统计和利润分析", "MenuItem19"),
             step("RzLabel52", "18、销售的会员积分如何计算和产生（会员积分)", "MenuItem110"),
         }},
        {QStringLiteral(" 仓库管理- (仓库的各种业务和库存上的处理） "),
         {
             step("RzLabel62", "3、产品进仓的定义和操作（什么时候才会用产品进仓）", "MenuItem58"),
             step("RzLabel54", "4、如何进行仓库盘点，盘点后是否自动计算盈亏", "MenuItem63"),
             step("RzLabel55", "5、仓库领料（企业内自用或员工领取原料使用时应用）", "MenuItem56"),
             step("RzLabel63", "6、仓库退料（当使用材料或产品退回仓库时应用）", "MenuItem57"),
             step("RzLabel56", "7、仓库调拨（不同机构或不同仓库之间的产品调动）", "MenuItem59"),
             step("RzLabel57", "8、产品报损（产品损坏、不明原因造成损失等）", "MenuItem46"),
             step("RzLabel59", "10、产品装配（将多种产品或原料配合成另一种产品）", "MenuItem90"),
             step("RzLabel60", "11、产品拆分（将某些产品拆分为多种的其它商品）", "kck_8"),
             step("RzLabel64", "12、如何查看各机构或各仓库的库存状态", "MenuItem44"),
             step("RzLabel66", "14、如何精确查询产品的每项业务变化", "MenuItem48"),
             step("RzLabel67", "15、设置商品上下限，及时给采购和销售传递需求数据", "MenuItem47"),
         }},
        {QStringLiteral(" 财务管理-如何管理财务上的各种业务  "),
         {
             step("RzLabel75", "8、如何设置企业的各种收入、开支的项目类别", "IncomeExpenseItems"),
             step("RzLabel76", "9、企业费用、其它开支录入（其它开支）", "k4_4"),
             step("RzLabel77", "10、企业主营外营收、其它收入录入（其它收入）", "k4_5"),
             step("RzLabel78", "11、机构各账户的支出和收入明细对账（账户管理）", "MenuItem93"),
             step("RzLabel82", "12、各账户资金流水变动明细查询（资金变动/流水明细）", "MenuItem88"),
             step("RzLabel85", "15、如何查询企业和供应商的应收应付或已结算明细", "k4_6"),
             step("RzLabel87", "16、客户主营销售以外的欠款录入（客户挂账）", "MenuItem89"),
             step("RzLabel88", "17、客户、供应商以外的借入借出录入和结算（外部借贷）", "k4_3"),
         }},
        {QStringLiteral("工资管理-如何管理企业员工考勤和工资计算 "),
         {
             step("RzLabel99", "1、录入员工各项固定工资和福利（雇员资料管理）", "MenuItem51", {},
                  "b10Click"),
             step("RzLabel100", "2、建立各项工资计算项目（工资项目分类）", "MenuItem99"),
             step("RzLabel101", "3、自动生成工资统计表（工资生成）", "MenuItem95"),
         }},
        {QStringLiteral(" 企业会员管理系统操作流程 "), {}},
    };
}

} // namespace

const QList<GuidanceGroup> &GuidanceGroups()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid for callers that keep it.
    static const QList<GuidanceGroup> groups = buildGroups();
    return groups;
}
