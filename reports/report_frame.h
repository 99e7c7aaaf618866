#pragma once

#include "common/frame/branch_picker.h"
#include "common/report/print_document.h"
#include "common/report/report_template.h"
#include "core/data/dataset.h"
#include "core/data/field_type.h"
#include "core/data/list_figures.h"
#include "core/data/money.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <optional>

class DataModule;
class Database;
class Dialect;
class Messages;
struct Session;

// Whether a report's date range takes part in its query: never, when its tick box is ticked, or
// always.
enum class ReportDates { None, OnDemand, Always };
enum class ReportFooter { None, Sum, Count };

// A column of a report's grid. Every column comes from the statement; an expression column
// names its type, so that a quantity is shown as a quantity.
struct ReportColumn {
    QString field;
    QString caption = {}; // empty: the field's name
    ReportFooter footer = ReportFooter::None;
    QString footerMask = {}; // FormatMask of the footer's figure
    std::optional<FieldType> type = {};
    bool hidden = false;
    bool flag = false; // a 0/1 column shown as a check box
    // The right an operator must hold to see the column at all (0: none): without it the
    // column is withheld from the grid, its chooser, exports and prints, and its total.
    int right = 0;
};

// A selector pair: the field selector's items (the first preselected; one item is shown as a
// caption) and the filter box with the list it is filled with at open.
struct ReportSelector {
    QString box;          // f1, f2, …
    QStringList choices;  // com1 / com2 items, or the box's one caption
    QString listSql;      // a select whose first column fills the list; "{branchWhere}"
                          // stands for the operator's branch condition; empty: no list
    QStringList list;     // a fixed list instead (the flow types)
    int finderCaller = 0; // the finder button; 0: none
    int finderChoice = 1; // the field selector's item the finder serves: the button shows
                          // while it is chosen (always beside a box with one caption)
    // The box's list by the field selector's item, filled again when the item changes (as
    // `listSql`; an empty select empties it); none: the list stays as opened.
    QStringList choiceListSql = {};
    int initialChoice = 0; // the field selector's item chosen at open
    // An empty `box`: the selector is a choice alone (a date kind), with no filter box.
};

// A total box: its caption and the footer of the column whose figure it shows, in its mask.
struct ReportTotal {
    QString box; // m1, m2, …
    QString caption;
    QString column;
    QString mask = QStringLiteral("0.##");
};

// What the operator has chosen in a report's toolbar.
struct ReportFilter {
    QList<int> choices; // per selector: the field selector's index
    QStringList texts;  // per selector: the filter text
    QList<bool> ticks;  // per tick box
    int option = 0;     // the radio button chosen
    bool dated = false; // the date tick (ranges ticked on demand)
    QDate from, to;

    QString text(int selector) const { return texts.value(selector); }
    int choice(int selector) const { return choices.value(selector); }
    bool ticked(int tick) const { return ticks.value(tick); }
};

// A report's statement: a select (with its where and group clauses) whose rows are read page
// by page in the order of `order` (result fields, the last one unique), at most `cap` rows
// when not 0. Its values are bound.
struct ReportQuery {
    QString select;
    SqlParams params;
    QStringList order;
    bool descending = false;
    // The first fields of `order` that name one row of the table the statement walks first (the
    // warehouse, by name and key): a later page reads on within that row's rows before the rows
    // past it, so that neither walks again from the start of the row's rows. 0: none.
    int heldKeys = 0;
    int cap = 0;
    // A select over the same filter whose rows sum to the rows' footers (daily totals kept by
    // the postings, holdings grouped in one pass), read instead of the rows for the footers;
    // empty: the rows. Only for sums, or counts where it gives a row per listed row (a row
    // whose counted field is null, such as one row of sums, counts nothing); never with a cap.
    QString totals;
    // The totals' rows carry counts of listed rows (the holdings kept per warehouse, the lines
    // kept with daily totals): a count footer adds its field up.
    bool totalsCounted = false;
    // The group fields the totals' rows carry: a group row of them is summed from the totals.
    QStringList totalsGroups;
    // Columns looked up for each listed row (select-list items over the alias `listed`, such
    // as a party's name by its key), worked out after a page is cut from the sorted rows, not
    // for every row sorted on the way to it. `order` names columns of `select` only.
    QString pageColumns;
};

// What a member's statement is built from: the filter, the window's own branch and the
// dialect, with the fragments every member writes the same way.
class ReportRequest {
public:
    ReportRequest(const ReportFilter &filter, int branchId, const Dialect &dialect,
                  const Session &session, DataModule *dm = nullptr);

    const ReportFilter &filter;
    const int branchId;
    const Dialect &dialect;
    const Session &session;
    DataModule *const dm; // the goods search's index, where goodsNamed may use it
    SqlParams params;
    QString run; // the key of the work-table run the statement reads; empty: none

    // " and <column> like :pN escape '\'" finding the text as typed; an empty text leaves the
    // fragment out unless `keepEmpty`, where it still excludes nulls.
    QString contains(const QString &column, const QString &text, bool keepEmpty = false);
    // " and <key> in (the goods whose 品名 holds the text)": the goods are found first (through
    // the goods search's index where the set has one), their rows then by key; with `rowTest`,
    // each row of another walk is tested against them. Empty text: no fragment.
    QString goodsNamed(const QString &key, const QString &text, bool rowTest = false);
    // Whether ManyNamedGoods goods or more have the text in their name: so many that their rows
    // are found sooner along a short date range than goods by goods.
    bool namesManyGoods(const QString &text);
    static constexpr int ManyNamedGoods = 500;
    // " and <column>=:pN": the text bound as it is, or as a number for a number column (a
    // text that is no number matches nothing). Empty text: no fragment.
    QString equals(const QString &column, const QString &text, bool number = false);
    // " and <column>=:branch" unless the window's branch is 0 (all branches).
    QString branch(const QString &column);
    // " and <day range of column>" when the filter's dates take part (`always` or ticked).
    QString dates(const QString &column, bool always);
    // The filter's day range of column as a condition of its own (a conditional sum's case).
    QString dayRange(const QString &column);

private:
    // The select of the numbers of the goods goodsNamed means, its values bound here.
    QString namedGoods(const QString &text);
    QString bind(const QVariant &value);
};

// A print entry: the template and data name, how it prints and the variables beside
// SetPrintVars.
struct ReportPrintForm {
    QString templateName;
    QString dataName;
    PrintMode mode = PrintMode::WithDialog;
    QString titleVariable = QStringLiteral("单据标题");
    bool needsRows = false; // an empty grid is refused with the IsEmptyData text
    QString caption = QStringLiteral("打印统计报表"); // the entry of the print menu
    // The entry opens the layout designer for an operator with the right to design layouts,
    // the preview for any other.
    bool design = false;
};

class ReportFrame;

// A work table a report fills before it reads: every 查询 is one run whose rows carry the run's
// key, written by `fill` (a select of `columns`, inserted in one statement) and read by the
// member's statement, which names the run through ReportRequest::run. A run's rows go with the
// next run or the window; a failing run leaves none; rows a day old are removed by any later
// run. On SQLite the rows go into the connection's own twin of the table, so that a run keeps
// no saver waiting on the file's one writer.
struct ReportWorkTable {
    QString table;
    QStringList columns;
    std::function<ReportQuery(ReportRequest &)> fill;
};

// A member of the report family: one row of data. Hooks are given only where a member's
// rules differ from the frame's.
struct ReportMember {
    QString windowClass;
    QString caption;
    QString picture; // the toolbar picture of ImagesFolder
    ReportDates dates = ReportDates::OnDemand;
    bool branchButton = true;
    bool groupPanel = true;
    bool queryAtOpen = true;
    // An always-dated member that starts on the month's first day rather than today.
    bool monthAtOpen = false;
    QList<ReportSelector> selectors;
    QStringList ticks;   // tick boxes
    QStringList options; // radio buttons, each running the query; empty: none
    // The radio buttons run the last query (or the opening list) again with their choice,
    // not the toolbar's current filter.
    bool optionsRerunLast = false;
    QList<ReportColumn> columns;
    QStringList groups; // the grid's initial grouping
    // Group rows' summaries (mask, column, kind), joined by ", ".
    struct Summary {
        QString mask;
        QString column;
        ReportFooter kind = ReportFooter::Sum;
    };
    QList<Summary> summaries;
    QList<ReportTotal> totals;
    QString openField; // the double-click's document number; empty: none
    // The band caption: "{label}" stands for the query label, "{branch}" for the scope's label.
    QString band;
    QString exportTitle;
    // The export title by the choices (a kind selector's own title); none: `exportTitle`.
    std::function<QString(const ReportFilter &)> exportTitleFor;
    QString note; // a fixed note on the panel
    ReportPrintForm print;
    // Further template prints of the menu, after the first: the same data under another
    // template (a payment summary and its details).
    QList<ReportPrintForm> morePrints;
    QString pagePrintCaption = QStringLiteral("打印页面报表");
    // The menu's template prints in order: `print` first, then `morePrints`.
    const ReportPrintForm &printForm(int form) const
    {
        return form == 0 ? print : morePrints.at(form - 1);
    }
    // The page print's paper, orientation and margins; none: the grid printer's own.
    std::optional<ReportPage> pagePrint;
    QString dateMessage = QStringLiteral("开始日期不能大于结束日期,请重新输入!");
    QString redWhenPositive;      // rows whose field is above 0 are drawn red; empty: none
    bool exportWithBranch = true; // the export title starts with the scope's label
    // Data items the template print binds beside the rows (a payment's allocation lines).
    std::function<QList<ReportData::Item>(ReportFrame &, Database &)> printData;

    std::function<ReportQuery(ReportRequest &)> statement;
    // The work table 查询 fills first; none: the statement reads the documents themselves.
    std::optional<ReportWorkTable> workTable;
    // What 查询 says instead of querying (a filter that must be given); empty: it queries.
    std::function<QString(const ReportFilter &)> refusal;
    // The list shown at open instead of 查询's (the open orders); none: nothing is shown.
    std::function<std::optional<ReportQuery>(ReportRequest &)> openStatement;
    // Columns hidden for the current choices (the alarm report's radio buttons); none: all shown.
    std::function<QStringList(const ReportFilter &)> hiddenColumns;
    // The query label; none: "【<choice>=<text>】" per selector.
    std::function<QString(const ReportFrame &)> label;
    // The template print's own variables; the boxes' figures as totalNumberText or texts.
    std::function<QList<QPair<QString, QVariant>>(const ReportFrame &)> printVariables;
};

// "12.5": an amount as a plain number text, shortest form, no sign of currency, no grouping.
QString PlainNumberText(Money amount);

// The rules of every report window: the toolbar's choices, the window's own branch scope, the
// statement read page by page with its footers from one aggregate over the same filter, the
// query label and band caption, the double-click's number and the print and export data. Reads
// only; nothing is written and no statement runs inside a transaction. No widgets.
class ReportFrame {
public:
    ReportFrame(Session &session, DataModule &dm, Messages &messages, const ReportMember &member);
    // Removes the rows of the window's work-table run.
    ~ReportFrame();
    ReportFrame(const ReportFrame &) = delete;
    ReportFrame &operator=(const ReportFrame &) = delete;

    const ReportMember &member() const { return m_member; }
    Session &session() const { return m_session; }
    ReportFilter filter;

    // The open steps: scope, dates, the statement when the member runs it at open, the lists.
    void Open();
    // 查询: false, after the member's message, when the dates are the wrong way round; the
    // rows are then left as they were.
    bool Query();
    // A radio button of a member whose options rerun the last query: that query, or the
    // opening list, with this option.
    void Rerun(int option);
    // The filter box's list for a field selector's item (ReportSelector::choiceListSql).
    QStringList listFor(int selector, int choice) const;
    // Runs a statement an opener hands over (then the after-open steps).
    void Show(const ReportQuery &query);
    // An opener's branch: the scope becomes that branch and the statement runs.
    void ShowBranch(int branchId, const QString &branchName);

    PickedBranch branch() const { return m_branch; }
    void setBranch(const PickedBranch &branch) { m_branch = branch; }

    Dataset &rows() { return m_rows; }
    const Dataset &rows() const { return m_rows; }
    // A selector's list of names, read when first asked for (when its box drops down): a list of
    // every party's name is no part of the first screen.
    QStringList list(int selector);

    QString queryLabel() const { return m_label; }
    const ReportQuery &query() const { return m_query; }
    QString bandCaption() const;
    // A footer's figure over every row of the query, and its text in the column's mask.
    Money footer(const QString &column) const { return m_footers.value(column); }
    QString footerText(const QString &column) const;
    // A total box's shown text and figure; the text is empty for a withheld column's total.
    QString totalText(int box) const;
    Money total(int box) const;
    // A total box's figure as a template takes it: a sum of money with two decimals
    // ("976.60"), any other figure as PlainNumberText.
    QString totalNumberText(int box) const;
    // A group row's summary over the group's rows (`values` of the grouped fields), read over
    // the whole query.
    QString groupSummary(const QStringList &fields, const QVariantList &values);
    // Whether a loaded row is drawn red (the member's `redWhenPositive`).
    bool rowRed(int row) const;

    // The columns withheld from this operator for want of their right (ReportColumn::right),
    // known from Open on.
    const QStringList &withheldFields() const { return m_withheld; }
    bool withholds(const QString &field) const { return m_withheld.contains(field); }

    // The double-click's document number: none while the grid is empty (the operator is told).
    std::optional<QString> openNumber();
    // Reads every page not read yet: page prints and exports cover the whole query.
    void ReadAll();
    // Whether the template print may run: not on an empty grid where the member refuses it.
    bool mayPrint(int form = 0);
    // The template print (ReportMember::printForm), its default layout installed where the
    // report folder lacks one. Withheld columns are not in its rows, nor in the default layout
    // it prints for this operator.
    PrintJob printJob(int form = 0);
    QString exportTitle() const
    {
        return (m_member.exportWithBranch ? m_branch.label : QString()) +
               (m_member.exportTitleFor ? m_member.exportTitleFor(filter) : m_member.exportTitle);
    }

private:
    void run(const ReportQuery &query);
    // Fills the work table for the filter as a new run and returns its key; a failure leaves
    // no row of it.
    QString fillRun();
    // Removes a run's rows and, from a shared table, every run's older than a day.
    void removeRun(const QString &key);
    QString defaultLabel() const;
    // The whole list's rows, page columns included, as a subquery `r` for its figures.
    QString listedRows() const;
    // The kept totals the footers and group rows read where the query has them, and the figures
    // as they are read from them.
    QString totalsSource() const;
    QList<ListFigure> totalsFigures(QList<ListFigure> figures) const;
    ReportRequest request() const;
    // The first column of a list's select ("{branchWhere}": the operator's branch condition).
    QStringList listOf(const QString &listSql) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    const ReportMember &m_member;
    PickedBranch m_branch;
    Dataset m_rows;
    ReportQuery m_query;
    QHash<QString, Money> m_footers;
    QStringList m_withheld;
    QHash<int, QStringList> m_lists; // the lists read since the window opened
    QString m_label;
    QString m_run;             // the work-table run shown
    bool m_twin = false;       // its rows are in the connection's own twin of the work table
    ReportFilter m_lastFilter; // the filter of the last query or opening list
    bool m_openingShown = false;
};
