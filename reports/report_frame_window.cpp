/*
 * Builds a report window from a member row and passes data between its widgets and m_logic, which
 * runs the queries and works out the texts. The constructor opens the rows, then makes the
 * toolbar, grid, caption strip and total boxes, and ends by calling showRows. A later query copies
 * the widgets into m_logic.filter with readFilter, runs the logic, and only then refreshes the
 * screen with showRows. m_choices, m_boxes and m_finders run in parallel: one index means the same
 * selector in all three, and a null entry keeps the place of a missing control.
 */
#include "reports/report_frame_window.h"

#include "common/frame/finder.h"
#include "common/frame/list_print_menu.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"
#include "common/login/rights.h"
#include "common/report/grid_print.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page print's title and page number lie this far from the paper's edge, mm.
constexpr double PageHeaderDistance = 6.35;

// Callers add one to their zero-based index, so the first selector's field list is named com1.
QString controlName(const char *prefix, int number)
{
    return QString::fromLatin1(prefix) + QString::number(number);
}

// The strip of the band caption and the group panel, with a picture tiled behind them.
class TiledStrip : public QWidget {
public:
    // Keeps its own QPixmap, which shares the pixel data, so the caller may pass a temporary.
    explicit TiledStrip(const QPixmap &picture)
        : m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The whole rect is handed over, not just the exposed part, so the tiled area is the same
        // whichever piece needs repainting.
        QPainter painter(this);
        TileGraphic(painter, rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

// The session, data module, messages, report and document windows are held by reference and must
// outlive the window. m_logic is complete before the body starts, which buildToolbar needs because
// it reads the member and the filter dates from it.
ReportFrameWindow::ReportFrameWindow(const WindowContext &context, const ReportMember &member,
                                     QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_documents(context.documents)
    , m_logic(context.session, context.dm, context.messages, member)
{
    setWindowTitle(member.caption);
    // The rows are open before the grid is made, so that the grid knows its columns.
    RunGuarded(m_messages, [this] { m_logic.Open(); });

    auto *tb1 = new QWidget;
    tb1->setObjectName(QStringLiteral("tb1"));
    // Runs while g1 is still null. The print entries therefore capture this and read g1 at the
    // time they run.
    buildToolbar(tb1);
    band = new QLabel;
    band->setObjectName(QStringLiteral("band"));
    QFont bold = band->font();
    bold.setBold(true);
    band->setFont(bold);
    band->setTextInteractionFlags(Qt::TextSelectableByMouse);

    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    // The model points at the logic's own dataset, so this one model serves every later query and
    // showRows never sets another.
    auto *model = new DatasetModel(&m_logic.rows(), this);
    // Hidden columns are listed too, since visibility is set on the grid's columns and not in the
    // model.
    QStringList fields, flags;
    for (const ReportColumn &column : member.columns) {
        fields << column.field;
        if (column.flag)
            flags << column.field;
    }
    model->setColumnFields(fields);
    model->setFlagFields(flags);
    model->setReadOnly(true);
    if (!member.redWhenPositive.isEmpty())
        model->setRowForeground([this](int row) {
            // An invalid QVariant gives the row no colour of its own.
            return m_logic.rowRed(row) ? QVariant(QColor(Qt::red)) : QVariant();
        });
    g1->setModel(model);
    g1->setReadOnly(true);
    // The settings are copied out, changed and set back whole, so the other settings keep their
    // values.
    GridSettings settings = g1->settings();
    settings.FooterRowCount = 1;
    g1->setSettings(settings);
    QList<GridColumn> columns;
    for (const ReportColumn &column : member.columns) {
        GridColumn shown;
        shown.fieldName = column.field;
        shown.caption = column.caption;
        shown.visible = !column.hidden;
        // Widths are left to fitColumnsToContents, which runs in showRows once there are rows, or
        // else at the end of this constructor.
        shown.width = 0;
        // The footer is static text because m_logic works out the value, not the grid. showRows
        // looks for this type to decide which footers to fill.
        if (column.footer != ReportFooter::None)
            shown.footerType = FooterValueType::StaticText;
        columns << shown;
    }
    g1->setColumns(columns);
    g1->setWithheldFields(m_logic.withheldFields());
    g1->setGroupSummary([this](const QStringList &fields, const QVariantList &values) {
        // Asked while the grid paints, where no message may open: a failing read shows none.
        try {
            return m_logic.groupSummary(fields, values);
        } catch (const std::exception &) {
            return QString();
        }
    });

    // ImagesFolder must end with a separator, as the file name is appended directly. A picture
    // that cannot be loaded gives a null pixmap, not an error.
    auto *strip = new TiledStrip(QPixmap(m_session.ImagesFolder + QStringLiteral("dxbt.bmp")));
    strip->setObjectName(QStringLiteral("strip"));
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->setSpacing(0);
    stripLayout->addWidget(band);
    if (member.groupPanel) {
        auto *panel = new GroupPanel(g1);
        panel->setHint(m_session.GroupPanelHint);
        g1->setGroupable(true);
        stripLayout->addWidget(panel);
    }

    auto *totals = new QWidget;
    auto *totalsRow = new WrappingRowLayout(totals);
    // m_totals keeps the order of member.totals, because showRows asks totalText for each box by
    // its position.
    for (int box = 0; box < member.totals.size(); ++box) {
        auto *edit = new QLineEdit;
        edit->setObjectName(member.totals[box].box);
        edit->setReadOnly(true);
        edit->setMinimumWidth(110);
        totalsRow->addUnit({new QLabel(member.totals[box].caption), edit});
        m_totals << edit;
    }
    if (!member.note.isEmpty())
        totalsRow->addUnit({new QLabel(member.note)});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tb1);
    layout->addWidget(strip);
    // Only the grid has a stretch factor, so spare height goes to it.
    layout->addWidget(g1, 1);
    layout->addWidget(totals);

    OnPick(g1, this, [this](const QModelIndex &index) {
        // A double click on a group row opens and closes the group only.
        if (!g1->groupLevel(index.row()))
            openDocument();
    });
    // Groups are set only on an open dataset. Where Open has left the rows closed, the window
    // comes up ungrouped.
    if (!member.groups.isEmpty() && m_logic.rows().isOpen())
        RunGuarded(m_messages, [this, &member] { g1->setGroupFields(member.groups); });
    // With rows present, showRows fits the columns and sets m_fittedToRows. The second fit is for
    // an empty window.
    showRows();
    if (!m_fittedToRows)
        g1->fitColumnsToContents();
}

// Controls are added in the order they appear. Every selector must append exactly one entry to
// each of m_choices, m_boxes and m_finders, because the handlers and readFilter find a selector's
// controls by index.
void ReportFrameWindow::buildToolbar(QWidget *bar)
{
    const ReportMember &member = m_logic.member();
    auto *row = new WrappingRowLayout(bar);
    auto *b0 = NamedToolButton("b0", QStringLiteral("退出"));
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    row->addUnit({b0, printButton()});
    for (int i = 0; i < member.selectors.size(); ++i) {
        const ReportSelector &selector = member.selectors[i];
        QList<QWidget *> unit;
        QComboBox *choice = nullptr;
        if (selector.choices.size() > 1) {
            choice = new QComboBox;
            choice->setObjectName(controlName("com", i + 1));
            choice->addItems(selector.choices);
            choice->setCurrentIndex(selector.initialChoice);
            unit << choice;
        } else {
            // value(0) gives an empty caption where the selector has no choices at all, while
            // at(0) would be out of range.
            unit << new QLabel(selector.choices.value(0));
        }
        // A selector without a box still fills its place in the three lists. Without the null
        // entries the next selector's controls would move down one index.
        if (selector.box.isEmpty()) {
            m_choices << choice;
            m_boxes << nullptr;
            m_finders << nullptr;
            row->addUnit(unit);
            continue;
        }
        auto *box = new DropDownBox;
        box->setObjectName(selector.box);
        // lineEdit() returns null until the box is editable, so this has to come before the
        // returnPressed connection below.
        box->setEditable(true);
        box->setMaxVisibleItems(50);
        // The names are read when the list first drops down, the typed text kept.
        // A list a field choice gave (choiceListSql) stays, even empty.
        box->dropped = [this, box, i](bool open) {
            if (!open || box->count() > 0 || box->property("listedByChoice").toBool())
                return;
            // Adding items to an empty combo box makes the first one current and would replace the
            // typed text. The text is saved first, the index cleared, and the text put back.
            const QString typed = box->currentText();
            RunGuarded(m_messages, [&] { box->addItems(m_logic.list(i)); });
            box->setCurrentIndex(-1);
            box->setEditText(typed);
        };
        box->setMinimumWidth(140);
        unit << box;
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &ReportFrameWindow::query);
        QToolButton *finder = nullptr;
        if (selector.finderCaller != 0) {
            finder = NamedToolButton("b5", QStringLiteral("..."));
            finder->setVisible(!choice || selector.finderChoice == 0);
            connect(finder, &QToolButton::clicked, this, [this, i] { pickFromFinder(i); });
            unit << finder;
        }
        // QComboBox sends activated for a user's pick only, so the setCurrentIndex call that sets
        // the initial choice does not reach this handler.
        if (choice)
            // A new field empties the filter; the finder serves its own field only.
            connect(choice, &QComboBox::activated, this,
                    [box, finder, served = selector.finderChoice](int index) {
                        box->setCurrentIndex(-1);
                        box->clearEditText();
                        if (finder)
                            finder->setVisible(index == served);
                    });
        if (choice && !selector.choiceListSql.isEmpty())
            connect(choice, &QComboBox::activated, this, [this, box, i](int index) {
                // Declared outside the guarded call, so a failed read leaves it empty and the box
                // loses the former field's names instead of offering them under the new field.
                QStringList items;
                RunGuarded(m_messages, [&] { items = m_logic.listFor(i, index); });
                box->clear();
                box->addItems(items);
                // addItems selects the first name of an emptied box. Without this reset the next
                // query would filter by a name nobody picked.
                box->setCurrentIndex(-1);
                box->setProperty("listedByChoice", true);
            });
        m_choices << choice;
        m_boxes << box;
        m_finders << finder;
        row->addUnit(unit);
    }
    // The radio buttons sit in units of their own: the group keeps one of them chosen.
    auto *optionGroup = new QButtonGroup(bar);
    for (int i = 0; i < member.options.size(); ++i) {
        auto *option = new QRadioButton(member.options[i]);
        optionGroup->addButton(option);
        option->setObjectName(controlName("c", i + 1));
        // clicked comes from the user only, so checking the first option here starts no query.
        option->setChecked(i == 0);
        // Where optionsRerunLast is set, the click passes just the option number to Rerun and does
        // not call readFilter, so text or dates edited in the meantime are not picked up.
        // Otherwise the click is a full query.
        if (member.optionsRerunLast)
            connect(option, &QRadioButton::clicked, this, [this, i] {
                RunGuarded(m_messages, [&] { m_logic.Rerun(i); });
                showRows();
            });
        else
            connect(option, &QRadioButton::clicked, this, &ReportFrameWindow::query);
        m_options << option;
        row->addUnit({option});
    }
    for (int i = 0; i < member.ticks.size(); ++i) {
        auto *tick = new QCheckBox(member.ticks[i]);
        // Tick names carry on after the radio buttons: with three options the first tick is c4,
        // with none it is c1.
        tick->setObjectName(controlName("c", int(member.options.size()) + i + 1));
        m_ticks << tick;
        row->addUnit({tick});
    }
    // t1 and t2 are made together or not at all, which is why the other methods test t1 alone.
    // They start from the dates the filter already holds.
    if (member.dates != ReportDates::None) {
        t1 = new QDateEdit(m_logic.filter.from);
        t2 = new QDateEdit(m_logic.filter.to);
        t1->setObjectName(QStringLiteral("t1"));
        t2->setObjectName(QStringLiteral("t2"));
        for (QDateEdit *edit : {t1, t2}) {
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        // This tick decides whether the dates count. Without it readFilter treats them as counting
        // only for ReportDates::Always.
        if (member.dates == ReportDates::OnDemand) {
            c1 = new QCheckBox;
            c1->setObjectName(QStringLiteral("c1"));
            row->addUnit({c1});
        }
        row->addUnit({new QLabel(QStringLiteral("开始日期")), t1});
        row->addUnit({new QLabel(QStringLiteral("结束日期")), t2});
    }
    auto *b1 = NamedToolButton("b1", QStringLiteral("查询"));
    connect(b1, &QToolButton::clicked, this, &ReportFrameWindow::query);
    QList<QWidget *> last{b1};
    // scope exists only alongside the branch button. pickBranch is reached through that button and
    // uses scope unchecked, while showRows tests it first.
    if (member.branchButton) {
        auto *di2 = NamedToolButton("di2", QStringLiteral("机构"));
        connect(di2, &QToolButton::clicked, this, &ReportFrameWindow::pickBranch);
        scope = new QLabel;
        scope->setObjectName(QStringLiteral("scope"));
        last << di2 << scope;
    }
    row->addUnit(last);
}

// The entries capture this and never the local print object, which is gone by the time one is
// chosen.
QToolButton *ReportFrameWindow::printButton()
{
    const ReportMember &member = m_logic.member();
    ListPrintMenu print(this, m_session, m_dm, m_messages, m_report);
    print.menu()->setObjectName(QStringLiteral("pm1"));
    // Form 0 is the member's main print and the further ones follow, hence the <=: an empty
    // morePrints still gives one entry, and two more prints give forms 0, 1 and 2.
    for (int form = 0; form <= member.morePrints.size(); ++form)
        print.addTemplatePrint(member.printForm(form).caption,
                               [this, form]() -> std::optional<PrintJob> {
                                   // The right is asked when the entry is chosen. Without it no
                                   // job is returned and printJob is not called.
                                   if (!m_logic.mayPrint(form))
                                       return std::nullopt;
                                   return m_logic.printJob(form);
                               });
    // Through the program's report object, as the template prints go.
    print.add(member.pagePrintCaption, [this] {
        // The report is prepared from the grid's model as it stands, so the remaining rows are
        // read and the groups opened beforehand. The report object is shared with the template
        // prints and is reset before it is filled.
        m_logic.ReadAll();
        g1->groupRows()->expandAll();
        m_report.reset();
        PrepareGridReport(m_report, g1->model(), pagePrintOptions());
        m_report.preview();
    });
    print.addExports([this] { return g1; }, [this] { return m_logic.exportTitle(); });
    return print.button("RzToolButton1");
}

GridPrintOptions ReportFrameWindow::pagePrintOptions() const
{
    const ReportMember &member = m_logic.member();
    GridPrintOptions options = GridViewOptions(g1, member.caption, m_session.TodayText);
    options.band = m_logic.bandCaption();
    // One footer is added per printed column in the same order, so footers[k] belongs under
    // columns[k]. as_const keeps the loop from detaching the list.
    for (int column : std::as_const(options.columns))
        options.footers << g1->footerText(column);
    // A member without its own paper keeps the page and distances that GridViewOptions set.
    if (member.pagePrint) {
        options.page = member.pagePrint;
        options.headerDistance = options.footerDistance = PageHeaderDistance;
        options.shrinkToWidth = true;
    }
    return options;
}

// Copies the widgets into m_logic.filter by index, so the filter's choices, texts and ticks must
// already have an entry for each control.
void ReportFrameWindow::readFilter()
{
    ReportFilter &filter = m_logic.filter;
    for (int i = 0; i < m_boxes.size(); ++i) {
        // A selector that shows a plain label has no list and counts as choice 0.
        filter.choices[i] = m_choices[i] ? m_choices[i]->currentIndex() : 0;
        filter.texts[i] = m_boxes[i] ? m_boxes[i]->currentText().trimmed() : QString();
    }
    for (int i = 0; i < m_ticks.size(); ++i)
        filter.ticks[i] = m_ticks[i]->isChecked();
    // Without radio buttons the loop changes nothing and filter.option keeps its value.
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            filter.option = i;
    filter.dated = c1 ? c1->isChecked() : m_logic.member().dates == ReportDates::Always;
    // Without date editors the filter's from and to stay as they were.
    if (t1) {
        filter.from = t1->date();
        filter.to = t2->date();
    }
}

void ReportFrameWindow::query()
{
    readFilter();
    // Stays false when Query refuses or fails. The rows, caption and totals on screen are then
    // left alone, and the focus goes to the start date where there is one.
    bool done = false;
    RunGuarded(m_messages, [&] { done = m_logic.Query(); });
    if (!done) {
        if (t1)
            t1->setFocus();
        return;
    }
    if (!m_boxes.isEmpty() && m_boxes.first())
        m_boxes.first()->setFocus();
    showRows();
}

// Brings everything that depends on the rows or the filter up to date, so it has to follow each
// change of either. The constructor, query, the rerun options and showBranch all end here.
void ReportFrameWindow::showRows()
{
    if (scope)
        scope->setText(m_logic.branch().label);
    band->setText(m_logic.bandCaption());
    const QStringList hidden = m_logic.member().hiddenColumns
                                   ? m_logic.member().hiddenColumns(m_logic.filter)
                                   : QStringList();
    // Starts from the grid's current columns, not the member's list, so that what the grid holds
    // for them is carried over. Columns are therefore matched by field name and not by position.
    QList<GridColumn> columns = g1->columns();
    for (GridColumn &column : columns) {
        if (column.footerType == FooterValueType::StaticText)
            column.footerValue = m_logic.footerText(column.fieldName);
        for (const ReportColumn &own : m_logic.member().columns)
            if (own.field == column.fieldName)
                column.visible = !own.hidden && !hidden.contains(own.field);
    }
    g1->setColumns(columns);
    for (int box = 0; box < m_totals.size(); ++box)
        m_totals[box]->setText(m_logic.totalText(box));
    // A window opened empty fits its captions only: once it lists rows, it fits them once,
    // so that numbers and names are not cut off.
    if (!m_fittedToRows && g1->model()->rowCount() > 0) {
        m_fittedToRows = true;
        g1->fitColumnsToContents();
    }
}

// The filter is read first so that the texts and dates on screen apply to the new branch. Unlike
// query, this refreshes the window even when the call fails.
void ReportFrameWindow::showBranch(int shopid, const QString &branchName)
{
    readFilter();
    RunGuarded(m_messages, [&] { m_logic.ShowBranch(shopid, branchName); });
    showRows();
}

// Fills the box and stops there; the query waits for Enter or the 查询 button. A finder button is
// made only for a selector with a box, so m_boxes[selector] is not null here.
void ReportFrameWindow::pickFromFinder(int selector)
{
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    const QString box = m_logic.member().selectors[selector].box;
    if (const std::optional<FinderPick> pick =
            dialog.Show(m_logic.member().selectors[selector].finderCaller)) {
        m_boxes[selector]->setEditText(pick->box(box).toString());
        m_boxes[selector]->setFocus();
    }
}

void ReportFrameWindow::pickBranch()
{
    // Stays empty when the dialog is cancelled or the call fails, and the branch in force is then
    // kept.
    std::optional<PickedBranch> picked;
    RunGuarded(m_messages, [&] { picked = PickBranch(m_session, m_dm, m_messages, 100, this); });
    // The choice is this window's alone; the caption follows with the next query.
    if (picked) {
        m_logic.setBranch(*picked);
        scope->setText(picked->label);
    }
}

void ReportFrameWindow::openDocument()
{
    // The number is looked up and the document opened under one guard, so a failure in either is
    // reported the same way. Without a number nothing opens.
    RunGuarded(m_messages, [this] {
        if (const std::optional<QString> number = m_logic.openNumber())
            OpenBillByNumber(m_dm, m_messages, m_documents, m_session.EditionName, *number);
    });
}
