/*
 * Builds the fixed tables behind the menu bar, the tool bar and the page steps, tied together by
 * name strings alone. Small builder functions each fill one Command, and buildCommands lists the
 * results in menu order. A command names the menu it sits in, a submenu names its parent, and a
 * button names the command it runs, so a renamed row must be renamed wherever another table uses
 * it. Nothing is carried out here: a row only describes the window, rights and mode that a
 * dispatcher then applies. Each table is built on first use and stays unchanged until the program
 * ends.
 */
#include "app/main_window/command_table.h"

namespace {

// Child has no short name because open() takes it by default; rows spell it out only to reach the
// arguments after it.
constexpr WindowKind Modal = WindowKind::Modal;
constexpr WindowKind Shown = WindowKind::Shown;

// The field is a pointer to member, not a reference, because the table is built without any
// session at hand. It says which int of a Session to write, and the same row then serves whichever
// session the command runs in.
CommandMode before(int Session::*field, int value)
{
    return {field, value, ModeTiming::Before};
}

// For a value that belongs to a newly made window. The rows k1_1 and k1_3 both open
// TLoginChangeFrm, and only the FormMode value, 2 or 1, tells the two uses apart.
CommandMode after(int Session::*field, int value)
{
    return {field, value, ModeTiming::After};
}

// The base of all the other builders. The optional arguments are positional, so a row that needs
// only a help page must still give a kind and an empty mode: MenuItem51 passes WindowKind::Child
// and {} to reach "24.htm". An empty mode has a null field pointer, which has to be tested before
// it is applied to a session.
Command open(const char *name, const char *caption, const char *menu, QList<int> rights,
             const char *windowClass, WindowKind kind = WindowKind::Child, CommandMode mode = {},
             const char *helpPage = "")
{
    Command command;
    command.name = QString::fromUtf8(name);
    // The captions are Chinese literals, several bytes to a character, so they must be decoded as
    // UTF-8; a Latin-1 conversion would turn each byte into a character of its own.
    command.caption = QString::fromUtf8(caption);
    command.menu = QString::fromUtf8(menu);
    // The order of the list is kept, since the rights are checked in that order and all must pass:
    // MenuItem37 with {156, 234} needs 156 and then 234, while {} asks for none.
    command.rights = std::move(rights);
    command.windowClass = QString::fromUtf8(windowClass);
    command.kind = kind;
    command.mode = mode;
    command.helpPage = QString::fromUtf8(helpPage);
    return command;
}

// For commands that the main window carries out itself. The window class stays empty, so the
// action alone decides what happens, and kind and mode keep defaults that have no meaning here.
Command special(const char *name, const char *caption, const char *menu, CommandAction action,
                QList<int> rights = {})
{
    Command command = open(name, caption, menu, std::move(rights), "");
    // Set after open() because open() has no argument for it and leaves OpenWindow in place.
    command.action = action;
    return command;
}

// Not visible in its menu; reachable where a page or window runs it.
Command hidden(Command command)
{
    // Works on a finished command passed by value, as the two builders below do, so these wrappers
    // can be put around any other builder. The row stays in the list, and FindCommand finds it
    // like a visible one.
    command.hidden = true;
    return command;
}

// The refusal text is also the switch: a command counts as administrator only when the text is not
// empty, so an empty one would lift the restriction. The rows k1_11 and k1_12 have no rights of
// their own and rest on this check alone.
Command administratorOnly(Command command, const char *refusal)
{
    command.administratorRefusal = QString::fromUtf8(refusal);
    return command;
}

Command withShortcut(Command command, const char *shortcut)
{
    // Key names such as "Shift+Esc" and "F5" are plain ASCII, so Latin-1 is enough here, unlike
    // for the captions.
    command.shortcut = QString::fromLatin1(shortcut);
    return command;
}

// A report window of the report menu (in one of its submenus).
Command report(const char *name, const char *caption, const char *menu, QList<int> rights,
               const char *windowClass)
{
    return open(name, caption, menu, std::move(rights), windowClass);
}

// Report windows that start from "all" (FormMode -1), set before the right check.
Command reportFromAll(const char *name, const char *caption, const char *menu, QList<int> rights,
                      const char *windowClass)
{
    // FormMode is one session field shared by many commands, and other rows write 1, 2 or 3 to it.
    // These reports therefore set their own -1 each time instead of relying on what an earlier
    // command left behind.
    return open(name, caption, menu, std::move(rights), windowClass, WindowKind::Child,
                before(&Session::FormMode, -1));
}

// Names must be unique, because FindCommand returns the first match and a second row of the same
// name could never be reached through it. Window classes need not be: TGdatafrm serves k2_13 with
// FormMode 1 and IncomeExpenseItems with FormMode 2, so a search by class can meet several rows
// with different modes and rights.
QList<Command> buildCommands()
{
    // Shortens the field that most of the rows with a mode use. The receipt and refund windows
    // have separate fields, written out in full: TThsfkfrm reads RefundWindowMode, 2 for
    // MenuItem112 and 3 for MenuItem113.
    constexpr auto FormMode = &Session::FormMode;
    // Built ahead of the list because open() has no argument for the second window class. Both
    // classes are stored, as the table is built only once and the edition is looked at when the
    // command runs. The rows EnterpriseSalesOut and OrdinarySalesOut at the end name one class
    // each and so do not depend on the edition.
    Command salesOut = open("k3_4", "销售出仓", "A3", {18}, "TSell_frm");
    salesOut.factoryEditionWindowClass = QStringLiteral("TSellQY_frm");
    // Needs a window class as well as an action of its own, which neither builder gives alone:
    // special() would leave the class empty, and open() would leave the action at OpenWindow.
    Command stockAnomaly = open("MenuItem11", "产品异常查询", "A4", {11}, "TZQykffrm");
    stockAnomaly.action = CommandAction::StockAnomaly;

    // The groups keep the order of MainMenus(), with A8 before A6 and A12 before A10. Rows with an
    // empty menu come last; they are reached from the tool bar or a page.
    return {
        // 管理业务
        open("k1_1", "新增操作员", "A1", {36}, "TLoginChangeFrm", Modal, after(FormMode, 2)),
        special("k1_2", "更换操作员", "A1", CommandAction::ChangeOperator),
        open("k1_3", "修改操作员密码", "A1", {}, "TLoginChangeFrm", Modal, after(FormMode, 1)),
        open("k1_4", "操作员权限分配", "A1", {25}, "Tuserqxfrm"),
        open("k1_10", "操作日志记录查询", "A1", {43}, "Tuseractionfrm"),
        special("k1_5", "系统备份", "A1", CommandAction::Backup, {38}),
        special("k1_6", "系统恢复", "A1", CommandAction::RestoreAdvice, {39}),
        open("k1_9", "报表设计", "A1", {42}, "ReportDesigner", Modal),
        special("MenuItem60", "更换软件背景图像", "A1", CommandAction::BackgroundPicture),
        administratorOnly(open("k1_11", "企业基本资料设置", "A1", {}, "TMainfilefrm", Shown),
                          "本操作须是系统管理员，操作取消！"),
        administratorOnly(open("k1_12", "期初建始化/删除数据", "A1", {}, "TZQtywfrm", Modal),
                          "本操作须是系统管理员才能进入，操作取消！"),
        withShortcut(special("k1_13", "退出系统", "A1", CommandAction::Exit), "Shift+Esc"),

        // 基本资料
        open("MenuItem52", "部门资料", "A2", {51}, "TDeparfrm"),
        open("MenuItem51", "雇员资料", "A2", {52}, "TEmpfrm", WindowKind::Child, {}, "24.htm"),
        open("k2_3", "商品资料", "A2", {47}, "Tproglfrm"),
        open("k2_5", "客户资料", "A2", {49}, "TCusfrm"),
        open("k2_6", "供应商资料", "A2", {50}, "TProVfrm"),
        open("k2_4", "常用联系人", "A2", {45}, "TPhofrm"),
        open("WareLyfrm", "仓库资料", "A2", {54}, "TWarefrm"),
        open("k2_11", "账户资料", "A2", {55}, "TMBankfrm"),
        hidden(open("k2_12", "会计科目", "A2", {56}, "TMSubjectfrm", Modal)),
        open("k2_13", "系统基本参数设置", "A2", {45}, "TGdatafrm", Modal, before(FormMode, 1),
             "9.htm"),

        // 进销管理
        open("k3_9", "采购订单", "A3", {1}, "TPur_DJfrm"),
        open("k3_10", "采购进仓", "A3", {6}, "TIn_profrm"),
        open("k3_11", "采购退货", "A3", {26}, "Tinprobackfrm"),
        open("k3_13", "采购单查询", "A3", {6}, "TYPurfrm"),
        withShortcut(open("MenuItem102", "现金POS销售", "A3", {23}, "TPossellfrm"), "F5"),
        open("k3_3", "销售订单", "A3", {13}, "TSell_Djfrm"),
        salesOut,
        open("k3_6", "销售退货", "A3", {31}, "TSellbackfrm"),
        open("k3_7", "销售单查询", "A3", {13}, "TYSellfrm"),
        open("k3_15", "进销商品查询", "A3", {208}, "TPinoutfrm"),

        // 仓库管理
        open("MenuItem63", "仓库盘点", "A4", {61}, "TWareGLfrm", WindowKind::Child, {}, "27.htm"),
        open("MenuItem58", "产品进仓", "A4", {82}, "TInWarefrm"),
        open("MenuItem56", "仓库领料", "A4", {66}, "TLoanprofrm", WindowKind::Child, {}, "64.htm"),
        open("MenuItem57", "仓库退料", "A4", {72}, "Tcktlfrm"),
        open("MenuItem59", "仓库调拨", "A4", {77}, "TPurTrunfrm"),
        open("MenuItem46", "报溢报损", "A4", {203}, "TWarebmlyfrm"),
        open("kck_8", "产品拆分", "A4", {214}, "TSellPF_frm"),
        open("MenuItem90", "产品装配", "A4", {218}, "TYsellpffrm"),
        stockAnomaly,
        // The weight tally has no menu item: the sales window's tool button runs it.
        hidden(open("WeightTally", "重量计算", "A4", {}, "Tzljsfrm", Modal)),

        // 财务管理
        open("k4_6", "借贷资料", "A5", {87}, "TMLoanfrm"),
        open("MenuItem89", "客户挂账", "A5", {89}, "TKfgzfrm"),
        open("k4_3", "外部借贷", "A5", {94}, "TMLoanworkfrm", Modal),
        open("k4_1", "收款业务", "A5", {57}, "Tkfskfrm", Modal,
             after(&Session::ReceiptWindowMode, 2)),
        open("k4_2", "付款业务", "A5", {58}, "TYSgxslsfrm"),
        open("MenuItem112", "采购退货收款", "A5", {57}, "TThsfkfrm", Modal,
             after(&Session::RefundWindowMode, 2)),
        open("MenuItem113", "销售退货付款", "A5", {58}, "TThsfkfrm", Modal,
             after(&Session::RefundWindowMode, 3)),
        open("k4_4", "其它开支", "A5", {105}, "TM_inoutfrm", Modal, after(FormMode, 1)),
        open("k4_5", "其它收入", "A5", {110}, "TM_inoutfrm", Modal, after(FormMode, 2)),
        open("MenuItem100", "客户预付款", "A5", {115}, "TKfyfkfrm", Modal),
        open("k4_7", "银行转账业务", "A5", {122}, "TMTurnbankfrm", Modal, {}, "29.htm"),
        open("MenuItem101", "客户来往对账", "A5", {120}, "TKfdzfrm"),
        open("k4_9", "业务审核/反审核管理", "A5", {44}, "TMskfrm"),
        open("MenuItem88", "资金变动/流水明细", "A5", {59}, "TMCashfrm"),

        // 电脑公司业务
        open("k6_1", "组装电脑DIY报价", "A8", {141}, "TZComputerfrm"),
        open("k6_4", "报障维护管理", "A8", {142}, "TZServicefrm", WindowKind::Child, {}, "97.htm"),
        open("k6_6", "商品返修业务", "A8", {148}, "TZGobackfrm"),
        open("MenuItem71", "业务报价管理", "A8", {140}, "TZhcbjfrm"),
        open("k6_3", "品牌商品资料库", "A8", {147}, "TZNewComfrm"),
        open("MenuItem106", "企业工程档案管理", "A8", {138}, "TZswapfrm"),
        open("MenuItem1", "软件网站档案管理", "A8", {206}, "Tzkjhlfrm"),
        open("k6_5", "客户业务跟进工作", "A8", {149}, "TZVisitfrm"),
        open("MenuItem55", "维护资料数据分析", "A8", {151}, "TZWhzlcsfrm"),
        hidden(open("MenuItem105", "签约客户管理", "A8", {139}, "TZQykffrm")),
        hidden(open("k6_8", "工程部用料统计", "A8", {142}, "TZSellfrm", Modal)),
        hidden(open("MenuItem5", "维护配件销售查询", "A8", {150}, "TZsellfoundfrm")),
        hidden(open("MenuItem77", "维护利润统计表", "A8", {152}, "TZWhlrtjfrm")),
        hidden(special("k6_10", "打印客户标签", "A8", CommandAction::CustomerLabels)),

        // 其它管理
        hidden(open("MenuItem54", "工种分类", "A6", {53}, "TGgbgfrm", Modal, before(FormMode, 1))),
        open("MenuItem72", "商品序列号管理", "A6", {209}, "Txlhjlfrm", Modal, before(FormMode, 3)),
        open("k2_2", "会员积分系统管理", "A6", {207}, "TZCusPZfrm", Modal),

        // 考勤/工资管理
        hidden(open("k9_1", "上下班制度管理", "A9", {129}, "TWorktimefrm", Modal)),
        hidden(open("k9_2", "考勤业务管理", "A9", {130}, "TJjgzfrm", Modal)),
        open("MenuItem99", "工资项目分类", "A9", {131}, "TGzflfrm", Shown),
        open("MenuItem94", "员工考勤/工资输入", "A9", {132}, "TJjsjfrm", Shown),
        hidden(open("MenuItem69", "雇员出勤报表", "A9", {133}, "TYgycqfrm")),
        open("MenuItem95", "生成工资表报表", "A9", {134}, "TYgzbfrm"),
        open("MenuItem13", "员工计件汇总分析", "A9", {134}, "TYyfkyzbfrm"),

        // 企业管理
        open("MenuItem78", "生产用料配方", "A12", {201}, "TCppffrm"),
        open("MenuItem79", "生产用料预算", "A12", {202}, "Tscpljsfrm"),
        open("MenuItem84", "生产管理系统", "A12", {208}, "Tgcgllsfrm"),
        hidden(open("MenuItem91", "产品加工回收系统", "A12", {206}, "TGfbhsfrm",
                    WindowKind::CreatedOnly)),

        // OA办公平台
        open("MenuItem73", "日常管理", "A10", {135}, "TZNotefrm"),
        open("MenuItem74", "日常公告", "A10", {}, "TGGfrm"),
        open("MenuItem75", "投递意见", "A10", {}, "TYJfrm", Modal),
        open("MenuItem103", "文件档案库", "A10", {227}, "TComIdfrm"),
        open("MenuItem76", "意见箱管理", "A10", {137}, "TZGetProfrm"),

        // 车辆管理
        hidden(open("A13_3", "销售流水报表", "A13", {}, "TYSgxslsfrm")),

        // 报表管理
        report("MenuItem108", "报价商品图片资料", "k5_1", {155}, "TYprophotofrm"),
        report("MenuItem3", "Pos业务流水报表", "A7_pos", {172}, "TXposlsfrm"),
        report("MenuItem98", "Pos商品销售明细分析", "A7_pos", {172}, "Tposmxfrm"),
        report("MenuItem4", "POS商品销售统计分析", "A7_pos", {172}, "TXposprotjfrm"),
        report("MenuItem110", "会员积分查询明细报表", "A7_pos", {172}, "TYhyzfcsfrm"),
        report("MenuItem36", "采购订单一览表", "A7_purchase", {156}, "TYckxsmxfrm"),
        reportFromAll("MenuItem40", "采购订单明细分析", "A7_purchase", {156}, "TYwrxsmxfrm"),
        report("MenuItem39", "采购业务明细分析", "A7_purchase", {156}, "Tghscgfxfrm"),
        report("MenuItem31", "采购商品明细分析", "A7_purchase", {156}, "TYjhghsmxfrm"),
        report("MenuItem37", "供应商采购销售数据分析", "A7_purchase", {156, 234}, "Tspcgxsfrm"),
        report("MenuItem30", "供应商采购数据汇总分析", "A7_purchase", {156}, "TYjhghshzfrm"),
        report("MenuItem32", "商品采购数据汇总分析", "A7_purchase", {156}, "Tspcghzbbfrm"),
        report("MenuItem18", "销售订单一览表", "A7_sales", {170}, "TYxsdjhzfrm"),
        reportFromAll("MenuItem70", "销售订单明细分析", "A7_sales", {170}, "TGzlcfrm"),
        report("MenuItem7", "销售业务明细分析", "A7_sales", {170}, "TYkfxshmxfrm"),
        report("MenuItem66", "销售商品明细分析", "A7_sales", {170}, "Tkfspxsmxfrm"),
        report("MenuItem22", "商品销售利润分析", "A7_sales", {170}, "Tckxslrmsbfrm"),
        report("MenuItem8", "商品销售数据汇总分析", "A7_sales", {170}, "TYspxshzfrm"),
        report("MenuItem6", "客户销售数据汇总分析", "A7_sales", {170}, "TYkfxshzbfrm"),
        report("MenuItem12", "仓库销售数据汇总分析", "A7_sales", {170}, "TYckxshzfrm"),
        report("MenuItem10", "业务员销售数据汇总分析", "A7_sales", {170}, "TYwrxshzfrm"),
        hidden(report("MenuItem14", "销售明细数据收款分析", "A7_sales", {170}, "TYsxmlhzfrm")),
        report("MenuItem9", "销售退货商品明细分析", "A7_sales", {170}, "TYspxsmxfrm"),
        report("MenuItem19", "销售、退货综合统计报表", "A7_sales", {170}, "TYxsndhzfrm"),
        report("MenuItem43", "库存商品汇总报表", "A7_stock", {171}, "TYkchzfrm"),
        report("MenuItem44", "库存商品分仓明细报表", "A7_stock", {171}, "TYkcmxfrm"),
        report("MenuItem45", "分仓库存汇总报表", "A7_stock", {171}, "TYfckchzfrm"),
        report("MenuItem48", "库存变动/商品流通明细分析", "A7_stock", {171}, "TYkcldhw"),
        report("MenuItem47", "总机构库存报警/上限下限", "A7_stock", {171, 234}, "TYkcbjhzfrm"),
        hidden(report("MenuItem49", "分仓库存明细报表", "A7_stock", {171}, "TYfckcmxfrm")),
        reportFromAll("MenuItem23", "供应商未付款统计", "A7_debts", {173}, "TYjhwffrm"),
        report("MenuItem107", "供应商已结算明细分析", "A7_debts", {173}, "TYgysfkmxfrm"),
        reportFromAll("MenuItem20", "客户未收款统计", "A7_debts", {173}, "TYxswskfrm"),
        report("MenuItem67", "客户已结算明细分析", "A7_debts", {173}, "TYkfjzfkmxfrm"),
        hidden(report("MenuItem15", "应收应付汇总报表", "A7_debts", {194}, "TYysyffrm")),
        hidden(report("MenuItem24", "借出业务未收款统计", "A7_debts", {195}, "TYjcwsfrm")),
        hidden(report("MenuItem25", "借入业务未付款统计", "A7_debts", {196}, "TYjrwfkfrm")),
        report("MenuItem96", "其它收支汇总统计", "A7_other", {174}, "TYkzhzfrm"),
        report("MenuItem93", "其它收支明细报表", "A7_other", {174}, "TYkzmxfrm"),
        hidden(report("MenuItem65", "业务/财务总结报表", "A7_other", {11}, "TYywzjfrm")),

        // 特别功能
        special("MenuItem64", "清空数据库", "A11", CommandAction::ClearAccountSet, {11}),

        // 系统帮助
        open("MenuItem62", "建账流程/企业如何建好账", "MenuItem26", {}, "TQTJGFRM"),
        withShortcut(
            special("v4", "当前功能帮助（操作视频）", "MenuItem26", CommandAction::CurrentHelp),
            "F1"),
        special("MenuItem27", "联系我们", "MenuItem26", CommandAction::ContactPage),

        // 窗口排列
        special("MenuItem41", "重叠排列(&C)", "M_window", CommandAction::Cascade),
        special("M84", "水平平铺(&H)", "M_window", CommandAction::TileHorizontally),
        special("MenuItem42", "垂直平铺(&V)", "M_window", CommandAction::TileVertically),
        special("M83", "最小化所有窗口(&M)", "M_window", CommandAction::MinimiseAll),
        special("M82", "关闭所有MDI子窗口(&L)", "M_window", CommandAction::CloseAll),

        // Tool bar: the navigation pages (no right), the decision centre, the goods lookup
        // and help.
        open("B15", "基本资料", "", {}, "TMu4frm"),
        open("b7", "采购管理", "", {}, "TMu1frm"),
        open("b14", "销售管理", "", {}, "TMu2frm"),
        open("b1", "仓库管理", "", {}, "TMu3frm"),
        open("b13", "财务管理", "", {}, "TMu6frm"),
        open("b9", "工资管理", "", {}, "TMu5frm"),
        open("b4", "业务管理", "", {}, "TMu7frm"),
        open("b6", "经营决策", "", {11}, "TZHhglfrm"),
        open("b3", "商品查询", "", {24}, "Tgndhfrm"),
        special("b20", "操作帮助", "", CommandAction::HelpButton),

        // Steps of the navigation and guidance pages that no menu item has.
        // Income and expense items are accounting items: their right is the chart of
        // accounts' (the pages used to open them without any check).
        open("IncomeExpenseItems", "收支类别设置", "", {56}, "TGdatafrm", Modal,
             before(FormMode, 2)),
        open("EnterpriseSalesOut", "企业版销售出仓", "", {18}, "TSellQY_frm"),
        open("OrdinarySalesOut", "销售出仓", "", {18}, "TSell_frm"),
    };
}

} // namespace

// The local static is filled on the first call, once even if several threads call together, and
// the list is never changed afterwards. References and pointers into it therefore stay valid until
// the program ends.
const QList<Command> &Commands()
{
    static const QList<Command> commands = buildCommands();
    return commands;
}

// Null for an unknown name, and also for an empty one, since no row has an empty name; a tool-bar
// button without a command ends up here that way. Callers must test the result and must not delete
// it, as it points into the static list.
const Command *FindCommand(const QString &name)
{
    // The loop variable has to stay a reference: its address is returned, and with a copy the
    // pointer would refer to an object that is gone when the function returns.
    for (const Command &command : Commands()) {
        // The comparison is exact and case-sensitive: "B15" finds the basic data page, "b15" finds
        // nothing.
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The names are those that Command::menu refers to, and ApplyEditionMenus switches some of them by
// the same names. A parent stands before its submenus, A7 before k5_1 and the A7_ menus, so the
// menus can be made in a single pass. The submenu k5_1 is hidden as a whole, while its one
// command, MenuItem108, is not marked hidden itself.
const QList<MenuDefinition> &MainMenus()
{
    static const QList<MenuDefinition> menus = {
        {"A1", "管理业务&M", "", false},
        {"A2", "基本资料", "", false},
        {"A3", "进销管理", "", false},
        {"A4", "仓库管理", "", false},
        {"A5", "财务管理", "", false},
        {"A8", "电脑公司业务", "", false},
        {"A6", "其它管理", "", false},
        {"A9", "考勤/工资管理", "", false},
        {"A12", "企业管理", "", false},
        {"A10", "OA办公平台", "", false},
        {"A13", "车辆管理", "", false},
        {"A7", "报表管理", "", false},
        {"k5_1", "报价商品图片", "A7", true},
        {"A7_pos", "POS业务报表", "A7", false},
        {"A7_purchase", "采购业务报表", "A7", false},
        {"A7_sales", "销售业务报表", "A7", false},
        {"A7_stock", "库存管理报表", "A7", false},
        {"A7_debts", "应收应付报表", "A7", false},
        {"A7_other", "财务管理报表", "A7", false},
        {"A11", "特别功能", "", false},
        {"MenuItem26", "系统帮助", "", false},
        {"M_window", "窗口排列", "", false},
    };
    return menus;
}

// A button has a name of its own beside the command it runs, so it can share a menu item's window
// and rights. For example, b8 runs k3_4, which asks for right 18 and opens TSell_frm, or
// TSellQY_frm in the factory edition. An empty command, as for b2, means that there is nothing to
// run.
const QList<ToolbarButton> &ToolbarButtons()
{
    // Rows with three values leave hidden at its default of false.
    static const QList<ToolbarButton> buttons = {
        {"B15", "基本资料", "B15"},
        {"b7", "采购管理", "b7"},
        {"b14", "销售管理", "b14"},
        {"b1", "仓库管理", "b1"},
        {"b13", "财务管理", "b13"},
        {"b9", "工资管理", "b9"},
        {"b4", "业务管理", "b4"},
        {"b6", "经营决策", "b6"},
        {"b16", "客户查询", "k2_5"},
        {"b3", "商品查询", "b3"},
        {"b10", "POS销售", "MenuItem102"},
        {"b8", "销售出仓", "k3_4"},
        {"b2", "批发销售开单", ""},
        {"baidu", "访问我们", "MenuItem27"},
        {"b20", "操作帮助", "b20"},
        // The vehicle buttons are hidden; only 充值退款 has a command.
        {"h1", "车辆查询", "", true},
        {"h3", "充值退款", "MenuItem100", true},
        {"h4", "车辆出租", "", true},
        {"h5", "违章管理", "", true},
    };
    return buttons;
}
