/*
 * Runs a shared search whose behaviour comes from two tables: a caller number selects a search
 * kind and the rules for handing a row back, and the kind selects the SQL. Begin() must come
 * first, because it sets the caller number that the other steps look up. Search() builds the query
 * and runs it into m_results, applyFilter() narrows the fetched rows, and Pick() turns the current
 * row into a FinderPick of plain values for the caller to apply. Pick() and Add() report through
 * m_closes whether the dialog should close. An unknown caller number runs no query and gets no
 * pick.
 */
#include "common/frame/finder.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"
#include "core/data/money.h"

namespace {

// Selects which of the session's ready-made SQL filters Search() appends, if any. The filter text
// itself stays in the session.
enum class Share { None, Products, Customers, Suppliers, Branch };

// One search kind: "select <columns> from <from> where <fixed> and (<matches>)<share> order by".
// The typed text is bound: equal to `exact`, contained in each of `contains`.
struct KindDef {
    FinderKind kind;
    // Pasted into the select list as written. Filters and rules find a column by its bare name or
    // alias, so "m.订单号" is read as 订单号 and "品名 as 换领商品" as 换领商品. Dropping a column here breaks the
    // rules that read it.
    const char *columns;
    // May name two aliased tables; the condition joining them then belongs in `fixed`.
    const char *from;
    const char *fixed; // conditions before the text match; ":shop" is the own branch
    // Null when the kind has no equality match; Search() binds :x only when this is set.
    const char *exact;
    // Needs at least one entry when `exact` is null, or the parenthesised match would be empty and
    // the SQL invalid.
    QList<const char *> contains;
    Share share;
    const char *orderBy;
    QList<int> widths;
};

// Built once on first use and kept for the life of the program, so the references kindDef()
// returns stay valid.
const QList<KindDef> &kinds()
{
    // clang-format off
    static const QList<KindDef> table = {
        {FinderKind::GoodsWithStock, "商品编号,品名,类别,规格,单位,产地,停用,平均价,现有库存",
         "商品资料", "", "条形码", {"cast(商品编号 as varchar(12))", "条码助记", "品名"},
         Share::Products, "类别", {}},
        {FinderKind::GoodsWithQuotation, "商品编号,品名,类别,规格,产地,单位,停用,平均价,报价",
         "商品资料", "", "条形码", {"cast(商品编号 as varchar(12))", "条码助记", "品名"},
         Share::Products, "类别", {}},
        {FinderKind::CustomersCard, "名称,联系人,编号,停用,电话,地址,卡号,所属业务员",
         "Zorvik_客户资料", "", nullptr, {"拼音助记", "名称", "联系人", "电话"},
         Share::Customers, "公私,名称", {150, -1, 70, 70}},
        {FinderKind::CustomersCompanyFirst, "名称,联系人,编号,电话,地址,卡号,停用,所属业务员,公私",
         "Zorvik_客户资料", "", nullptr, {"拼音助记", "名称", "联系人", "电话"},
         Share::Customers, "公私 desc", {150, -1, 70, 70}},
        {FinderKind::CustomersByCard, "名称,联系人,地址,电话,编号,停用", "Zorvik_客户资料", "",
         nullptr, {"拼音助记", "名称", "联系人", "cast(卡号 as varchar(20))", "身份证号"},
         Share::Customers, "公私,名称", {100, 60, 150}},
        {FinderKind::CustomersWithSalesBills,
         "n.名称,m.销售单号,m.销售日期,m.实收金额,n.停用,n.编号,n.电话,n.地址,n.公私,n.联系人",
         "Zorvik_客户资料 n,销售主表 m", "n.编号=m.客户编号", nullptr, {"n.名称"}, Share::None,
         "n.名称", {130, 60, 60, 60}},
        {FinderKind::Suppliers, "名称,联系人,编号,停用,电话,地址", "供货商资料", "", nullptr,
         {"拼音助记", "名称", "联系人"}, Share::Suppliers, "名称", {150, -1, 70, 70}},
        {FinderKind::Contacts, "公司,名字,编号,停用", "联系记录", "", nullptr, {"公司", "名字"},
         Share::Branch, "公司", {150, -1, 70, 70}},
        {FinderKind::OpenSalesOrders, "m.交货日期,n.名称,m.客户订单号,m.订单号,m.订单金额,n.编号",
         "销售订单主表 m,Zorvik_客户资料 n",
         "m.完成=0 and m.终止=0 and n.编号=m.客户 and m.shopid=:shop", nullptr,
         {"n.名称", "n.联系人", "m.客户订单号"}, Share::None, "m.交货日期", {80, 150, 130, 100}},
        {FinderKind::OpenPurchaseOrders, "m.交货日期,n.名称 as 公司名称,m.订单号,m.订单金额,n.编号",
         "进货订单主表 m,供货商资料 n",
         "m.完成=0 and m.终止=0 and m.shopid=:shop and n.编号=m.客户", nullptr,
         {"n.名称", "n.联系人"}, Share::None, "m.交货日期", {80, 150, 130, 100}},
        {FinderKind::Employees, "编号,入职部门,名字,离职,shopid", "员工资料视图", "", nullptr,
         {"名字", "入职部门"}, Share::Branch, "名字", {}},
        {FinderKind::Formulas, "配方名称,配制数量,输入日期,停用,配方编号,商品编号,商品图号",
         "成品配方", "", nullptr, {"配方名称", "商品图号"}, Share::None, "配方名称",
         {250, 70, 80}},
        {FinderKind::PointsGifts, "品名 as 换领商品,积分 as 需要积分,数量,单位,停用,编号",
         "pos积分活动表", "停用=0", nullptr, {"品名"}, Share::None, "品名", {200, 60, 60, 50}},
    };
    // clang-format on
    return table;
}

// Returns the first row for the kind. Each enumerator has a row, so the fallback matters only for
// a kind added without one, which would then search goods.
const KindDef &kindDef(FinderKind kind)
{
    for (const KindDef &def : kinds())
        if (def.kind == kind)
            return def;
    return kinds().first();
}

// Where a handed-back value comes from.
enum class From { Column, EmptyText, Integer, Joined, RoundedQuotient };

// One value of a pick: `into`, `dataset` and `name` say where the caller puts it, the rest how
// handedBack() computes it from the current row.
struct Rule {
    HandBackValue::Into into;
    const char *dataset;
    const char *name;
    const char *column;
    From from = From::Column;
    const char *column2 =
        nullptr; // Joined: column + "/" + column2; RoundedQuotient: column / column2
};

// Ties a caller number to its search kind and to what a pick returns. Several numbers may share a
// window, as 5 and 6 do: both search contacts, but one fills q1 and the other q2.
struct CallerDef {
    int number;
    const char *window;
    FinderKind kind;
    // Evaluated and applied in this order, so a later rule for the same dataset field overwrites
    // an earlier one.
    QList<Rule> rules;
    const char *then = "";
    const char *focus = "";
    QStringList disable = {};
};

// Shortens a table row that targets a dataset field. Dataset names are compared exactly later on,
// so "q1" and "Q1" are different targets.
Rule field(const char *dataset, const char *name, const char *column, From from = From::Column,
           const char *column2 = nullptr)
{
    return {HandBackValue::Into::Field, dataset, name, column, from, column2};
}

// A box belongs to no dataset, so that name stays empty and FinderPick::box() finds the value by
// box name alone.
Rule box(const char *name, const char *column, From from = From::Column,
         const char *column2 = nullptr)
{
    return {HandBackValue::Into::Box, "", name, column, from, column2};
}

// Splitting and assembling take the goods with its card into their own boxes.
QList<Rule> goodsCard(const char *goodsField)
{
    // Only this first target differs between the two users: caller 45 passes 拆分商品 and caller 46
    // passes 组装商品.
    return {field("Q1", goodsField, "商品编号"),
            box("s1", "类别"),
            box("s2", "规格"),
            box("s6", "单位"),
            field("Q1", "成本价格", "平均价"),
            box("s5", "产地"),
            box("s4", "现有库存")};
}

// Each column named in a rule must be one that the caller's kind selects, under its alias if it
// has one. Numbers must stay unique, since callerDef() takes the first match, and ascending, since
// FinderCallers() returns them in table order without sorting.
const QList<CallerDef> &callers()
{
    using K = FinderKind;
    static const QList<CallerDef> table = {
        {0, "TIn_profrm", K::Suppliers, {field("q1", "进货商编号", "编号")}, "", "e4"},
        {1,
         "TIn_profrm",
         K::OpenPurchaseOrders,
         {field("q1", "订单编号", "订单号"), field("q1", "进货商编号", "编号")},
         "",
         "e5"},
        {3,
         "TSell_frm",
         K::OpenSalesOrders,
         {field("q1", "订单编号", "订单号"), field("q1", "客户编号", "编号")},
         "",
         "a5"},
        {5,
         "TMLoanworkfrm",
         K::Contacts,
         {field("q1", "单位名称", "公司"), field("q1", "单位编号", "编号")},
         "",
         "e4"},
        {6,
         "TMLoanworkfrm",
         K::Contacts,
         {field("q2", "单位名称", "公司"), field("q2", "单位编号", "编号")},
         "",
         "a4"},
        {7, "TPur_DJfrm", K::Suppliers, {field("Q1", "客户", "编号")}, "", "E_tm"},
        {8, "TYspxshzfrm", K::CustomersCard, {box("f1", "名称")}, "", "f1"},
        {10,
         "TSell_frm",
         K::CustomersCard,
         {field("q1", "客户编号", "编号"), field("q1", "销售员", "所属业务员"),
          field("q1", "贵宾号", "卡号")},
         "ApplyCustomerChannel",
         "a5"},
        {11, "TYspxshzfrm", K::GoodsWithQuotation, {box("f2", "品名")}, "", "f2"},
        {15,
         "TZCusPZfrm",
         K::GoodsWithQuotation,
         {box("chosenGoods", "商品编号", From::Integer), box("a1", "品名"), box("a2", "单位")},
         "",
         "a3"},
        {17, "Tproglfrm", K::GoodsWithQuotation, {field("Qpro", "关联商品", "商品编号")}},
        {18, "TLoanprofrm", K::Employees, {field("q1", "领料人", "编号")}},
        {19, "TLoanprofrm", K::Employees, {field("q1", "经手人", "编号")}},
        {22, "TSellbackfrm", K::CustomersCard, {field("q1", "编号", "编号")}},
        {23,
         "TSell_Djfrm",
         K::CustomersCompanyFirst,
         {field("Q1", "客户", "编号")},
         "FillOrderCustomer"},
        {25, "Tcktlfrm", K::Employees, {field("q1", "经手人", "编号")}},
        {26, "Tcktlfrm", K::Employees, {field("q1", "退料人", "编号")}},
        {27, "TCppffrm", K::GoodsWithQuotation, {field("q1", "商品编号", "商品编号")}},
        {29,
         "Tscpljsfrm",
         K::Formulas,
         {field("q1", "配方编号", "配方编号"), field("q1", "产品编号", "商品编号"),
          field("q1", "图号", "商品图号")},
         "",
         "a5"},
        {30,
         "TSellQY_frm",
         K::CustomersCompanyFirst,
         {field("q1", "客户编号", "编号"), field("q1", "送货电话", "电话"),
          field("q1", "送货地址", "地址"), field("q1", "联系人", "联系人"),
          field("q1", "销售员", "所属业务员")},
         "",
         "a12"},
        {31,
         "TSellQY_frm",
         K::OpenSalesOrders,
         {field("q1", "订单编号", "订单号"), field("q1", "客户编号", "编号")},
         "",
         "a5",
         {QStringLiteral("a3"), QStringLiteral("SB1")}},
        {32, "TKfgzfrm", K::CustomersCompanyFirst, {field("q1", "单位编号", "编号")}, "", "e4"},
        {33, "Tgcgllsfrm", K::GoodsWithStock, {field("q1", "产品号", "商品编号")}, "", "w6"},
        {34, "TYSellfrm", K::CustomersCard, {box("cb1", "名称")}, "", "cb1"},
        {35, "TKfyfkfrm", K::CustomersByCard, {field("q1", "客户编号", "编号")}, "", "e2"},
        {36,
         "Tkfskfrm",
         K::CustomersCompanyFirst,
         {field("q1", "单位", "编号")},
         "LoadCustomerDebts",
         "a2"},
        {37, "Tkfskfrm", K::Suppliers, {field("q1", "单位", "编号")}, "LoadSupplierDebts", "e2"},
        {38,
         "TPossellfrm",
         K::CustomersCompanyFirst,
         {box("k5", "名称"), box("k9", "编号"), box("k1", "卡号")},
         "",
         "a1"},
        {40,
         "TZNewComfrm",
         K::CustomersWithSalesBills,
         {field("Q1", "销售单号", "销售单号"), field("Q1", "客户编号", "编号"),
          field("Q1", "电话", "电话"), field("Q1", "联系人", "联系人"), field("Q1", "地址", "地址"),
          field("Q1", "公司企业", "公私"), field("Q1", "销售日期", "销售日期")}},
        {41, "Tkfspxsmxfrm", K::CustomersCard, {box("f1", "名称")}, "", "f1"},
        {45, "TSellPF_frm", K::GoodsWithStock, goodsCard("拆分商品"), "", "a10"},
        {46, "TYsellpffrm", K::GoodsWithStock, goodsCard("组装商品"), "", "a10"},
        {47,
         "TZCusPZfrm",
         K::PointsGifts,
         {box("e2", "换领商品"), box("pointsPerUnit", "需要积分", From::RoundedQuotient, "数量"),
          box("e5", "需要积分", From::RoundedQuotient, "数量"), box("chosenGift", "编号")},
         "",
         "e4"},
        {48, "Tkfspxsmxfrm", K::GoodsWithQuotation, {box("f2", "品名")}, "", "f2"},
        {49, "TproPFfrm", K::GoodsWithQuotation, {field("Qpro", "关联商品", "商品编号")}},
        {50, "Tkfskfrm", K::CustomersByCard, {box("f1", "名称")}},
        {51, "Tkfskfrm", K::Suppliers, {box("f2", "名称")}},
        {52, "TKfgzfrm", K::CustomersByCard, {box("f1", "名称")}},
        {53, "TThsfkfrm", K::CustomersByCard, {box("f1", "名称")}},
        {54, "TThsfkfrm", K::Suppliers, {box("f2", "名称")}},
        {55, "TKfdzfrm", K::CustomersByCard, {box("f1", "名称")}},
        {56, "Tspcgxsfrm", K::Suppliers, {box("f1", "名称")}},
        {57, "Tspcgxsfrm", K::GoodsWithQuotation, {box("f3", "品名")}},
        {58, "TYckxsmxfrm", K::Suppliers, {box("f1", "名称")}},
        {59, "TYxsdjhzfrm", K::CustomersByCard, {box("f1", "名称")}},
        {60, "TYwrxsmxfrm", K::Suppliers, {box("f1", "名称")}},
        {61, "TXposprotjfrm", K::GoodsWithStock, {box("f1", "品名")}},
        {62, "TXposlsfrm", K::CustomersByCard, {box("cb1", "名称")}},
        {63, "TYkchzfrm", K::GoodsWithStock, {box("f2", "品名")}},
        {64, "TYkcmxfrm", K::GoodsWithStock, {box("f2", "品名")}},
        {65, "TYkcbjhzfrm", K::GoodsWithStock, {box("f1", "品名")}},
        {66,
         "TZGobackfrm",
         K::CustomersCompanyFirst,
         {box("a4", "名称"), box("a5", "联系人"), box("a6", "电话"), box("a7", "地址")}},
        {67, "TZGobackfrm", K::GoodsWithQuotation, {box("a8", "品名")}},
        {68,
         "TZhcbjfrm",
         K::CustomersByCard,
         {field("q1", "单位编号", "编号"), field("q1", "联系人", "联系人"),
          field("q1", "电话", "电话"), field("q1", "联系", "地址")}},
        {69, "TZNewComfrm", K::GoodsWithStock, {field("Q1", "销售型号", "商品编号")}},
        {70,
         "TZNewComfrm",
         K::CustomersCompanyFirst,
         {field("Q1", "销售单号", "", From::EmptyText), field("Q1", "客户编号", "编号"),
          field("Q1", "电话", "电话"), field("Q1", "联系人", "联系人"), field("Q1", "地址", "地址"),
          field("Q1", "公司企业", "公私")}},
        {71,
         "TZComputerfrm",
         K::CustomersCard,
         {field("Q1", "型号", "名称"), field("Q1", "联系电话", "电话", From::Joined, "地址")}},
        {72, "TZCusPZfrm", K::CustomersByCard, {field("Q4", "编号", "编号")}},
        {73, "TInWarefrm", K::Employees, {field("q1", "仓管员", "编号")}},
        {74, "TInWarefrm", K::Employees, {field("q1", "送料员", "编号")}},
        // The sales report windows whose finders work as the goods sales lines' do.
        {80, "TYspxsmxfrm", K::CustomersCard, {box("f1", "名称")}, "", "f1"},
        {81, "TYspxsmxfrm", K::GoodsWithQuotation, {box("f2", "品名")}, "", "f2"},
        {82, "Tckxslrmsbfrm", K::CustomersCard, {box("f1", "名称")}, "", "f1"},
        {83, "Tckxslrmsbfrm", K::GoodsWithQuotation, {box("f2", "品名")}, "", "f2"},
        {84, "TYxsndhzfrm", K::CustomersCard, {box("f1", "名称")}, "", "f1"},
        {85, "TYxsndhzfrm", K::GoodsWithQuotation, {box("f2", "品名")}, "", "f2"},
    };
    return table;
}

// Null marks an unknown number, so test the result before using it. A pointer to a row stays
// valid, because the table is static.
const CallerDef *callerDef(int number)
{
    for (const CallerDef &def : callers())
        if (def.number == number)
            return &def;
    return nullptr;
}

// These two kinds select no 停用 column, so Begin() and applyFilter() treat them apart from the
// rest.
bool isOpenOrders(FinderKind kind)
{
    return kind == FinderKind::OpenSalesOrders || kind == FinderKind::OpenPurchaseOrders;
}

// Computes one value from the dataset's current row without moving the cursor, so the row must
// already be the chosen one.
QVariant handedBack(const Rule &rule, const Dataset &row)
{
    const QString column = QString::fromUtf8(rule.column);
    switch (rule.from) {
    case From::Column:
        return row.value(column);
    case From::EmptyText:
        // Caller 70 uses this to blank 销售单号, because it picks a customer and has no bill to name.
        return QString();
    case From::Integer:
        return row.asInt(column);
    case From::Joined:
        // Values 123 and abc give 123/abc; the slash is there even when one side is empty.
        return row.asString(column) + u'/' + row.asString(QString::fromUtf8(rule.column2));
    case From::RoundedQuotient: {
        // Works on integer units, not floating-point numbers, so an exact half can be recognised
        // below.
        int64_t dividend = row.asMoney(column).units();
        int64_t divisor = row.asMoney(QString::fromUtf8(rule.column2)).units();
        // Avoids a division by zero: a row whose 数量 is 0 hands back 0.
        if (divisor == 0)
            return 0;
        // Moves the sign to the dividend, which leaves the quotient unchanged and lets the
        // remainder tests below assume a positive divisor.
        if (divisor < 0) {
            dividend = -dividend;
            divisor = -divisor;
        }
        int64_t quotient = dividend / divisor;
        int64_t remainder = dividend % divisor;
        // C++ division truncates toward zero; this step turns the result into a floor. For -5 / 2,
        // quotient -2 and remainder -1 become -3 and 1.
        if (remainder < 0) {
            --quotient;
            remainder += divisor;
        }
        // Halves go to the even neighbour.
        if (2 * remainder > divisor || (2 * remainder == divisor && quotient % 2 != 0))
            ++quotient;
        // Examples: 5 / 2 stays at 2, 7 / 2 rises from 3 to 4, and -5 / 2 rises from -3 to -2.
        return qlonglong(quotient);
    }
    }
    return {};
}

} // namespace

// Skips boxes and the fields of other datasets, so a caller whose pick spans several datasets
// calls it once per name.
void FinderPick::applyFields(const QString &datasetName, Dataset &dataset) const
{
    for (const HandBackValue &value : values)
        if (value.into == HandBackValue::Into::Field && value.dataset == datasetName)
            dataset.setValue(value.name, value.value);
}

// Returns the first box value of that name. An invalid QVariant means the pick has no such box,
// which differs from a box whose value is an empty string.
QVariant FinderPick::box(const QString &name) const
{
    for (const HandBackValue &value : values)
        if (value.into == HandBackValue::Into::Box && value.name == name)
            return value.value;
    return {};
}

QList<int> FinderCallers()
{
    QList<int> numbers;
    for (const CallerDef &def : callers())
        numbers << def.number;
    return numbers;
}

// Gives an empty string for a number that is not in the table.
QString FinderCallerWindow(int caller)
{
    const CallerDef *def = callerDef(caller);
    return def ? QString::fromUtf8(def->window) : QString();
}

// Keeps references to the three objects, so they must outlive the finder.
Finder::Finder(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_results(dm.Connection1())
{
}

bool Finder::knowsCaller() const
{
    return callerDef(m_caller) != nullptr;
}

// Falls back to Suppliers for an unknown caller, so Begin() and columnWidths() still have a kind
// to work with; Search() stops before it would query with it.
FinderKind Finder::kind() const
{
    const CallerDef *def = callerDef(m_caller);
    return def ? def->kind : FinderKind::Suppliers;
}

QList<int> Finder::columnWidths() const
{
    return kindDef(kind()).widths;
}

void Finder::Begin(int caller, const QString &text)
{
    // Must be set before kind() is asked below, since the kind is looked up from it.
    m_caller = caller;
    m_closes = false;
    // Search() returns early for an unknown caller; closing here keeps the previous caller's rows
    // from lingering in the results.
    m_results.close();
    // Reset before Search(), which reads it through applyFilter().
    m_hideDisabled = true;
    // Open orders have no 停用: the box means nothing for them.
    m_hideDisabledEnabled = !isOpenOrders(kind());
    // Queries at once on an internet deployment too, where typing alone does not search.
    Search(isOpenOrders(kind()) ? QString() : text);
}

// Filters rows already fetched, so toggling the box needs no new query. The expressions can use
// only columns that the kind selects.
void Finder::applyFilter()
{
    const FinderKind current = kind();
    if (current == FinderKind::Employees) {
        // Employees carry 离职 in place of 停用, and this filter stays on whether the box is ticked or
        // not.
        m_results.setFilter(QStringLiteral("离职=0 and shopid=%1").arg(m_session.CurrentBranchId));
        m_results.setFiltered(true);
    } else if (isOpenOrders(current)) {
        // Switching the filter off is enough: an expression left by an earlier kind has no effect
        // while it is off.
        m_results.setFiltered(false);
    } else {
        m_results.setFilter(QStringLiteral("停用=0"));
        m_results.setFiltered(m_hideDisabled);
    }
}

// Builds one select from the kind's table row. For Suppliers the condition is a match on 拼音助记, 名称
// or 联系人, in parentheses, followed by the supplier share filter; the dialect supplies the like
// operator.
void Finder::Search(const QString &text)
{
    // Stored even for an unknown caller, so searchText() still reports what was asked for.
    m_text = text;
    if (!knowsCaller())
        return;
    const KindDef &def = kindDef(kind());
    const Dialect &dialect = m_dm.Connection1()->dialect();
    const QString like = dialect.caseInsensitiveLike();
    SqlParams params;
    QStringList matches;
    // The text is bound unchanged and compared for equality, so % and _ are ordinary characters
    // here. The goods kinds use this for 条形码.
    if (def.exact) {
        matches << QString::fromUtf8(def.exact) + QStringLiteral("=:x");
        params.insert(QStringLiteral("x"), text);
    }
    for (const char *column : def.contains)
        matches << QStringLiteral("%1 %2 :part%3")
                       .arg(QString::fromUtf8(column), like, Dialect::likeEscape());
    // All the like conditions share this one parameter. The pattern and the escape clause above
    // belong together: both must agree on the escape character.
    params.insert(QStringLiteral("part"), Dialect::likeContains(text));
    // Grows into the fixed conditions, then the matches in parentheses, then the share filter.
    // Since "and" binds tighter than "or", without the parentheses a row matching only the last
    // column would skip the fixed conditions.
    QString where = QString::fromUtf8(def.fixed);
    // Bound only when the statement uses it, as the two open-order kinds do.
    if (where.contains(u":shop"))
        params.insert(QStringLiteral("shop"), m_session.CurrentBranchId);
    where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + u'(' +
             matches.join(QStringLiteral(" or ")) + u')';
    // The share filters carry only the login's branch number.
    switch (def.share) {
    // The filters below are appended with nothing in between, so each must be empty or begin with
    // its own "and".
    case Share::None:
        break;
    case Share::Products:
        where += m_session.ProductShareFilter;
        break;
    case Share::Customers:
        where += m_session.CustomerShareFilter;
        break;
    case Share::Suppliers:
        where += m_session.SupplierShareFilter;
        break;
    case Share::Branch:
        where += m_session.BranchAndFilter;
        break;
    }
    // The filter of the previous kind must not meet this kind's columns.
    m_results.setFiltered(false);
    // An empty box lists only the first rows.
    m_dm.RunSql(m_results,
                QStringLiteral("select %1 from %2 where %3 order by %4%5")
                    .arg(QString::fromUtf8(def.columns), QString::fromUtf8(def.from), where,
                         QString::fromUtf8(def.orderBy),
                         text.isEmpty() ? QStringLiteral(" limit 30") : QString()),
                params);
    // Only now are this kind's columns in place for the filter to refer to. It works on rows
    // already cut by the limit, so an empty text can show fewer than 30.
    applyFilter();
    // Puts the cursor on the first row, which Enter() then picks unless the operator has moved it.
    m_results.first();
}

// Spares an internet deployment one query per keystroke; there the typed text waits for Enter().
void Finder::TextChanged(const QString &text)
{
    if (m_session.DeploymentType != QStringLiteral("互联网"))
        Search(text);
}

// On an internet deployment this only searches, so a row has to be taken through Pick(). Elsewhere
// TextChanged() has already searched, so `text` goes unused and the current row is picked.
std::optional<FinderPick> Finder::Enter(const QString &text)
{
    if (m_session.DeploymentType == QStringLiteral("互联网")) {
        Search(text);
        return std::nullopt;
    }
    if (!m_results.isOpen() || m_results.isEmpty()) {
        // Clears only the stored text; no new search runs here.
        m_text.clear();
        return std::nullopt;
    }
    return Pick();
}

void Finder::setHideDisabled(bool hide)
{
    // For open orders the change is ignored and the state set by Begin() stays.
    if (!m_hideDisabledEnabled)
        return;
    m_hideDisabled = hide;
    // With no open results there is nothing to filter yet; the next Search() applies the stored
    // value.
    if (m_results.isOpen())
        applyFilter();
}

QString FinderAddCommand(FinderAdd add)
{
    return add == FinderAdd::SupplierWindow ? QStringLiteral("k2_6") : QString();
}

bool Finder::offersAdd() const
{
    return m_caller == 0 || m_caller == 15 || m_caller == 17 || m_caller == 49;
}

FinderAdd Finder::Add()
{
    if (!offersAdd())
        return FinderAdd::Nothing;
    // Set before the rights are checked, so the dialog closes even when a right is refused.
    m_closes = true;
    Database &db = *m_dm.Connection1();
    // The caller test comes first, so a right is checked only for a caller that needs it.
    if ((m_caller == 15 || m_caller == 17) && CheckRight(m_session, db, m_messages, 47))
        return FinderAdd::QuickGoodsEditor;
    if (m_caller == 0 && CheckRight(m_session, db, m_messages, 50))
        return FinderAdd::SupplierWindow;
    return FinderAdd::Nothing;
}

// Reads the values out of the current row into the pick, so the caller can apply them after the
// results have been closed or searched again.
std::optional<FinderPick> Finder::Pick()
{
    const CallerDef *def = callerDef(m_caller);
    // An unknown caller can never be served, so the dialog closes. For a known one it stays open
    // until a pick succeeds, which lets the operator choose another row.
    m_closes = def == nullptr;
    if (!def || !m_results.isOpen() || IsEmptyData(m_messages, m_results))
        return std::nullopt;
    // These two callers do not take a row without a customer number.
    if ((m_caller == 10 || m_caller == 30) && m_results.asInt(QStringLiteral("编号")) == 0)
        return std::nullopt;
    FinderPick pick;
    pick.caller = m_caller;
    for (const Rule &rule : def->rules)
        pick.values.append({rule.into, QString::fromUtf8(rule.dataset),
                            QString::fromUtf8(rule.name), handedBack(rule, m_results)});
    pick.then = QString::fromUtf8(def->then);
    pick.focus = QString::fromUtf8(def->focus);
    pick.disable = def->disable;
    m_closes = true;
    return pick;
}
