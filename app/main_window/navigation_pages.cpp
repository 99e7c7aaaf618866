/*
 * Holds the fixed table of the seven navigation pages and computes the live texts shown on them.
 * The table is built once, on the first call of NavigationPages, and read-only afterwards;
 * NavigationPage finds an entry in it by window class. For a page with a dashboard, the entry's
 * showId goes to LoadNavigationDashboard, which settles the branch through DashboardBranch, and
 * each count becomes a line through NavigationFigureText. TodaysBirthdays works apart from that
 * path with two counting queries. The Session is shared state: the dashboard path writes to it,
 * the birthday path only reads it.
 */
#include "app/main_window/navigation_pages.h"

#include "core/data/database.h"

#include <QSqlQuery>

namespace {

// Leaving out formMode keeps the optional empty, which is different from passing 0. The same
// command can so serve several tiles: k4_6 runs with mode 2 from the purchase page, with mode 1
// from the sales page and with no mode from the finance page.
NavigationTile tile(const char *caption, const char *command, std::optional<int> formMode = {},
                    const char *thenInvoke = "")
{
    // Captions hold Chinese text and need UTF-8 decoding; command names are plain ASCII, so
    // Latin-1 is enough.
    return {QString::fromUtf8(caption),
            {QString::fromLatin1(command), formMode, QString::fromLatin1(thenInvoke)}};
}

// Columns are numbered by position, starting at l1, so the order of the items is what ties a
// caption to its count. On the first page the third item, 采购进仓未付款, reads column l3. Inserting or
// moving an item shifts the column of those after it.
QList<NavigationFigure> figures(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QList<NavigationFigure> list;
    int column = 1;
    for (const auto &[item, unit] : items)
        list.append({QStringLiteral("l%1").arg(column++), QString::fromUtf8(item),
                     QString::fromUtf8(unit)});
    return list;
}

QList<NavigationPageSpec> buildPages()
{
    QList<NavigationPageSpec> pages;
    NavigationPageSpec page;

    // One variable is reused for the pages, so each block starts by resetting it. Without the
    // reset, a field that a block leaves unset would keep the value of the page before.
    page = {};
    // The key NavigationPage searches by; it has to match the class name the page window passes,
    // letter for letter.
    page.windowClass = QStringLiteral("TMu1frm");
    page.caption = QStringLiteral("采购业务管理导航界面");
    page.picture = QStringLiteral("P8.bmp");
    page.showId = 1;
    page.figures = figures({{"1、采购订单未完成", "单"},
                            {"2、采购订单商品未完成", "项"},
                            {"3、采购进仓未付款", "单"},
                            {"4、采购退回未收款", "单"},
                            {"5、仓库库存商品异常", "项"}});
    page.tiles = {tile("采 购 订 单", "k3_9"),       tile("采 购 进 仓", "k3_10"),
                  tile("采 购 退 货", "k3_11"),      tile("退 货 收 款", "MenuItem112"),
                  tile("产 品 报 溢", "MenuItem46"), tile("采 购 付 款", "k4_2"),
                  tile("查询供应商欠款", "k4_6", 2), tile("采 购 查 询", "k3_13"),
                  tile("进销商品查询", "k3_15"),     tile("货存上下限", "MenuItem47"),
                  tile("业 务 审 核", "k4_9")};
    page.reportLinks = {"MenuItem36", "MenuItem40", "MenuItem39", "MenuItem31",
                        "MenuItem37", "MenuItem30", "MenuItem32"};
    pages.append(page);

    page = {};
    page.windowClass = QStringLiteral("TMu2frm");
    page.caption = QStringLiteral("销售业务常用导航");
    page.picture = QStringLiteral("P9.bmp");
    page.showId = 2;
    page.figures = figures({{"1、销售订单未完成", "单"},
                            {"2、客户订单商品未完成", "项"},
                            {"3、销售出仓未收款", "单"},
                            {"4、销售退回未付款", "单"},
                            {"5、仓库库存商品异常", "项"}});
    page.tiles = {tile("销 售 订 单", "k3_3"),        tile("销 售 出 仓", "k3_4"),
                  tile("销 售 退 货", "k3_6"),        tile("退 货 付 款", "MenuItem113"),
                  tile("现金POS销售", "MenuItem102"), tile("收回销售款", "k4_1"),
                  tile("预收销售款", "MenuItem100"),  tile("查询客户欠款", "k4_6", 1),
                  tile("客 户 对 账", "MenuItem101"), tile("清点结算资金", "MenuItem88"),
                  tile("业 务 审 核", "k4_9"),        tile("销 售 查 询", "k3_7")};
    page.reportLinks = {"MenuItem18", "MenuItem70", "MenuItem7", "MenuItem22",
                        "MenuItem8",  "MenuItem19", "MenuItem3", "MenuItem4"};
    pages.append(page);

    page = {};
    page.windowClass = QStringLiteral("TMu3frm");
    page.caption = QStringLiteral("仓库常用业务图开导航");
    page.picture = QStringLiteral("P10.bmp");
    page.showId = 3;
    page.figures = figures({{"1、仓库盘点单未更新库存", "单"},
                            {"2、产品进仓业务未审核", "单"},
                            {"3、仓库调拨业务未审核", "单"},
                            {"4、仓库领料业务未审核", "单"},
                            {"5、仓库退料业务未审核", "单"},
                            {"6、产品组装业务未审核", "单"},
                            {"7、产品拆分业务未审核", "单"},
                            {"8、产品报损溢业务未审核", "单"}});
    page.tiles = {tile("产 品 进 仓", "MenuItem58"), tile("仓 库 盘 点", "MenuItem63"),
                  tile("商 品 查 询", "MenuItem63"), tile("仓 库 领 料", "MenuItem56"),
                  tile("产 品 调 仓", "MenuItem59"), tile("产 品 装 配", "MenuItem90"),
                  tile("产 品 拆 分", "kck_8"),      tile("仓 库 退 料", "MenuItem57"),
                  tile("产 品 报 损", "MenuItem46"), tile("商 品 调 价", "k2_3"),
                  tile("进销商品查询", "k3_15"),     tile("货存上下限", "MenuItem47"),
                  tile("商品明细查询", "b3")};
    page.reportLinks = {"MenuItem43", "MenuItem44", "MenuItem45", "MenuItem48", "MenuItem47"};
    pages.append(page);

    // This page sets no showId or figures, so the reset matters here: otherwise it would inherit
    // request 3 and the eight warehouse figures.
    page = {};
    page.windowClass = QStringLiteral("TMu4frm");
    page.caption = QStringLiteral("基本资料常用业务导航");
    page.picture = QStringLiteral("P7.bmp");
    page.birthdayLine = true;
    page.tiles = {tile("供货商资料", "k2_6"),        tile("客 户 资 料", "k2_5"),
                  tile("员 工 资 料", "MenuItem51"), tile("商 品 资 料", "k2_3"),
                  tile("仓 库 资 料", "WareLyfrm"),  tile("银 行 账 户", "k2_11"),
                  tile("会员资料管理", "k2_2"),      tile("常用电话本", "k2_4"),
                  tile("系 统 设 置", "k1_11"),      tile("本机默认设置", "k2_13"),
                  tile("部 门 管 理", "MenuItem52"), tile("职 位 管 理", "MenuItem52"),
                  tile("岗 位 工 种", "MenuItem54"), tile("查 看 公 告", "MenuItem74"),
                  tile("日 常 事 务", "MenuItem73"), tile("投 递 建 议", "MenuItem75"),
                  tile("文件档案库", "MenuItem103"), tile("修 改 密 码", "k1_3"),
                  tile("操作员授权", "k1_4"),        tile("操 作 日 志", "k1_10"),
                  tile("系 统 备 份", "k1_5")};
    pages.append(page);

    // The reset also clears birthdayLine, which would otherwise carry over from the basic data
    // page.
    page = {};
    page.windowClass = QStringLiteral("TMu5frm");
    page.caption = QStringLiteral("考勤工资常用业务导航");
    page.picture = QStringLiteral("P6.bmp");
    page.tiles = {tile("工资项目分类", "MenuItem99"), tile("员工考勤/工资输入", "MenuItem94"),
                  tile("生成工资表报表", "MenuItem95"),
                  // The employee window, then its fixed pay and benefits.
                  tile("固定工资和福利", "MenuItem51", {}, "b10Click"),
                  tile("职 位 管 理", "MenuItem52"), tile("部 门 管 理", "MenuItem52")};
    pages.append(page);

    page = {};
    page.windowClass = QStringLiteral("TMu6frm");
    page.caption = QStringLiteral("财务常用业务导航");
    page.picture = QStringLiteral("P5.bmp");
    // showId is not the page number: the two pages before this one have no dashboard, so the sixth
    // page uses request 4 and the seventh request 5.
    page.showId = 4;
    page.figures = figures({{"1、销售出仓未收款", "单"},
                            {"2、销售退回未付款", "项"},
                            {"3、采购进仓未付款", "单"},
                            {"4、采购退回未收款", "单"},
                            {"5、客户挂账未收欠款", "单"},
                            {"6、对外借贷未结算款项", "单"}});
    page.tiles = {tile("收 款 业 务", "k4_1"),
                  tile("付 款 业 务", "k4_2"),
                  tile("销售退货付款", "MenuItem113"),
                  tile("进货退货收款", "MenuItem112"),
                  tile("客户预收款", "MenuItem100"),
                  tile("客 户 挂 账", "MenuItem89"),
                  tile("银 行 转 账", "k4_7"),
                  tile("其 它 借 贷", "k4_3"),
                  tile("开 支 记 账", "k4_4"),
                  tile("收 入 记 账", "k4_5"),
                  tile("账 户 / 银 行", "k2_11"),
                  tile("借 贷 查 询", "k4_6"),
                  tile("会计科目设置", "k2_12"),
                  tile("业 务 审 核", "k4_9"),
                  tile("收支类别设置", "IncomeExpenseItems")};
    page.reportLinks = {"MenuItem23", "MenuItem107", "MenuItem20", "MenuItem67",
                        "MenuItem96", "MenuItem93",  "MenuItem65"};
    pages.append(page);

    page = {};
    page.windowClass = QStringLiteral("TMu7frm");
    page.caption = QStringLiteral("电脑公司常用业务图形导航");
    page.picture = QStringLiteral("P12.bmp");
    page.showId = 5;
    page.figures = figures({{"1、DIY组装业务报价中", "单"},
                            {"2、维护服务报障未完成", "项"},
                            {"3、维护服务已完成未收款", "单"},
                            {"4、客户坏件返修未完成", "单"},
                            {"5、客户报价业务未完成", "单"},
                            {"6、客户跟进未跟进", "单"}});
    page.tiles = {tile("日常客户受理", "MenuItem73"),   tile("维 修 管 理", "k6_4"),
                  tile("电脑组装DIY", "k6_1"),          tile("坏 件 管 理", "k6_6"),
                  tile("业 务 报 价", "MenuItem71"),    tile("商务工程管理", "MenuItem106"),
                  tile("商品序列号管理", "MenuItem72"), tile("品牌/购机资料库", "k6_3"),
                  tile("客 户 跟 进", "k6_5"),          tile("客 户 资 料", "k2_5"),
                  tile("供应商资料", "k2_6"),           tile("商 品 资 料", "k2_3")};
    // Set last in the list, so no later block has to clear it; the other pages keep the default
    // false.
    page.makerSiteTile = true;
    pages.append(page);
    return pages;
}

} // namespace

const QList<NavigationPageSpec> &NavigationPages()
{
    // Initialised on the first call, and safely so if several threads arrive together. The list
    // lives until the program ends, so callers may keep references to its entries, as a page
    // window does with its spec.
    static const QList<NavigationPageSpec> pages = buildPages();
    return pages;
}

// The name must be one of the table's window classes. There is no "not found" result: an unknown
// name reaches Q_UNREACHABLE, which is undefined behaviour. The comparison is case-sensitive.
const NavigationPageSpec &NavigationPage(const QString &windowClass)
{
    for (const NavigationPageSpec &page : NavigationPages()) {
        if (page.windowClass == windowClass)
            return page;
    }
    Q_UNREACHABLE();
}

int DashboardBranch(Session &session)
{
    // With the flag at 0 and current branch 3, the result is 3, and the session gets FormMode 3
    // and ScratchText "3"; with the flag at 1 they become 0, 0 and "0". Earlier contents of both
    // fields are overwritten, so a caller that still needs them must read them first.
    const int branch = session.AllBranchesFlag != 0 ? 0 : session.CurrentBranchId;
    session.FormMode = branch;
    session.ScratchText = QString::number(branch);
    return branch;
}

DashboardFigures LoadNavigationDashboard(Session &session, Database &db, int showId)
{
    // The session is changed as a side effect of working out the branch. A showId of 0 is not
    // filtered here, so the caller has to check it before asking.
    return RequestDashboard(db, showId, DashboardBranch(session));
}

QString NavigationFigureText(const NavigationFigure &figure, int value)
{
    // With the value 4, the first purchase figure reads "1、采购订单未完成 4 单".
    return figure.item + QLatin1Char(' ') + QString::number(value) + QLatin1Char(' ') + figure.unit;
}

BirthdayLine TodaysBirthdays(const Session &session, Database &db)
{
    // The day comes from the session, not from the system clock, and serves both queries and the
    // text, so the three agree.
    const QDate today = session.CurrentDate;
    // Members keep month and day as two-digit texts.
    const int members =
        db.scalar(QStringLiteral("select count(*) from 会员资料 where 月=:a and 日=:b and 编号 in "
                                 "(select 编号 from Zorvik_客户资料 ") +
                      session.BranchWhereFilter + QLatin1Char(')'),
                  {{"a", today.toString(QStringLiteral("MM"))},
                   {"b", today.toString(QStringLiteral("dd"))}})
            .toInt();
    const Dialect &dialect = db.dialect();
    // Here the birth date is a date column, so the dialect extracts its parts and they are
    // compared as numbers, 3 and 5 on 5 March. The year plays no part, and someone born on 29
    // February is counted on that day only. This filter follows a finished condition, so a
    // non-empty one has to start with AND; the space after :b keeps it apart from the placeholder.
    const int employees =
        db.scalar(QStringLiteral("select count(*) from 雇员资料 where ") +
                      dialect.datePart(Dialect::DatePart::Month, QStringLiteral("出生日期")) +
                      QStringLiteral("=:a and ") +
                      dialect.datePart(Dialect::DatePart::Day, QStringLiteral("出生日期")) +
                      QStringLiteral("=:b ") + session.BranchAndFilter,
                  {{"a", today.month()}, {"b", today.day()}})
            .toInt();
    BirthdayLine line;
    // The arg calls bind to the last literal alone, so the date text is not searched for
    // placeholders.
    line.text =
        QStringLiteral("今天是") + today.toString(QStringLiteral("yyyy年MM月dd日")) +
        QStringLiteral(" [共有 %1 位会员客户、%2 位雇员过生日]").arg(members).arg(employees);
    line.highlighted = members > 0 || employees > 0;
    return line;
}
