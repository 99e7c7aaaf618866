/*
 * Runs one record window on top of a `RecordRules` object that does the data work. The constructor
 * builds the toolbar, search row, grid and detail panel; a derived window then adds its boxes and
 * calls `showList`, which opens the list and sets the first state. A click on new, modify or
 * delete calls the rules and then `showState`, which reads `isEditing` afresh instead of keeping a
 * mode of its own. Boxes are found again by field name, so a box must be placed before a button is
 * put beside it.
 */
#include "common/frame/record_window.h"

#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/login/rights.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One pair is a label column and a box column, so a row of the detail grid has six columns.
constexpr int PairsPerRow = 3;

} // namespace

RecordWindow::RecordWindow(Session &session, Messages &messages, Report &report,
                           std::unique_ptr<RecordRules> rules, const QString &caption,
                           bool designSwitch, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_report(report)
    , m_rules(std::move(rules))
{
    setWindowTitle(caption);
    setWindowState(Qt::WindowMaximized);
    // The parameter `rules` has been moved from and is null here; the list must be taken from
    // `m_rules`.
    Dataset &list = m_rules->list();
    m_binder = new ControlBinder(&list, this);
    connect(m_binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });

    m_bar = new QToolBar;
    b1 = NamedToolButton("b1", QStringLiteral("退出"));
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b5 = NamedToolButton("b5", QStringLiteral("打印"));
    b5->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(b5);
    const QList<RecordPrint> &prints = m_rules->kind().prints;
    // The menu position doubles as the print number handed to `Print`, so the menu has to keep the
    // order of `prints`.
    for (int index = 0; index < prints.size(); ++index)
        printMenu->addAction(prints.at(index).caption, this, [this, index] {
            RunGuarded(m_messages, [this, index] {
                // `design` stays null in a window without the switch. The tick is read when the
                // entry is chosen, not when the menu is built.
                m_rules->Print(m_report, index, design && design->isChecked());
            });
        });
    b5->setMenu(printMenu);
    for (QWidget *button : {b2, b3, b4, b5})
        m_bar->addWidget(button);
    if (designSwitch) {
        design = new QCheckBox(QStringLiteral("打印格式设计"));
        design->setObjectName(QStringLiteral("designSwitch"));
        connect(design, &QCheckBox::toggled, this, [this] {
            GuardReportDesignBox(
                [this](int right) {
                    // Starts as a refusal, so a check that does not run to its end grants nothing.
                    bool granted = false;
                    RunGuarded(m_messages, [&] {
                        granted =
                            CheckRight(m_session, *m_rules->list().connection(), m_messages, right);
                    });
                    return granted;
                },
                design);
        });
        m_bar->addWidget(design);
    }
    // The separator and b1 must remain the last two entries of the bar; `addToolButton` counts
    // back from the end to find its place.
    m_bar->addSeparator();
    m_bar->addWidget(b1);

    auto *searchBar = new QWidget;
    m_searchRow = new QHBoxLayout(searchBar);
    m_searchRow->setContentsMargins(0, 0, 0, 0);

    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_model = new DatasetModel(&list, this);
    // Cells are not typed into: a record is changed through the boxes of the detail panel.
    m_model->setReadOnly(true);
    m_model->setFlagFields({QStringLiteral("完成"), QStringLiteral("取消")});
    // Asked anew at each call, so the answer follows the rules into and out of editing without any
    // update from `showState`.
    grid->setMayLeaveRow([this] { return !m_rules->isEditing(); });

    auto *detailPanel = new QWidget;
    detailPanel->setObjectName(QStringLiteral("detailPanel"));
    m_detail = new QGridLayout(detailPanel);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_bar);
    m_layout->addWidget(searchBar);
    m_layout->addWidget(grid, 1);
    m_lower = new QHBoxLayout;
    m_lower->addWidget(detailPanel, 1);
    m_layout->addLayout(m_lower);

    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b2, &QToolButton::clicked, this, [this] { newOrSave(); });
    connect(b3, &QToolButton::clicked, this, [this] { modifyOrCancel(); });
    connect(b4, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] { m_rules->Delete(); });
        showState();
    });
    ApplyWindowConventions(this);
}

QSize RecordWindow::sizeHint() const
{
    return {1000, 700};
}

// Call it once, after the boxes are added: each call connects the fitting handlers again, and the
// closing `showState` sets only the boxes registered by then.
void RecordWindow::showList(const QList<QPair<QString, QString>> &columns)
{
    RunGuarded(m_messages, [this] { m_rules->Open(); });
    QStringList fields;
    for (const auto &[field, title] : columns) {
        fields << field;
        if (!title.isEmpty())
            m_rules->list().setDisplayLabel(field, title);
    }
    m_model->setColumnFields(fields);
    grid->setModel(m_model);
    grid->fitColumnsToContents();
    // A list opened empty is fitted to its captions only: it is fitted again once, to the first
    // rows a search or a save brings.
    Dataset &list = m_rules->list();
    const auto fitToFirstRows = [this, &list] {
        // A row still being edited does not use up the single refit; that waits until rows are
        // posted or listed.
        if (m_fittedToRows || list.isEmpty() || list.isEditing())
            return;
        m_fittedToRows = true;
        grid->fitColumnsToContents();
    };
    // A list that opened with rows was fitted to them just above, so the handler then has nothing
    // left to do.
    m_fittedToRows = !list.isEmpty();
    connect(&list, &Dataset::rowsReset, grid, fitToFirstRows);
    connect(&list, &Dataset::afterPost, grid, fitToFirstRows);
    showState();
}

// `m_cell` counts the pairs used so far, including those skipped at a row's end. With `m_cell` 2
// and span 2 the pair does not fit (2 + 2 > 3), so `m_cell` becomes 3: row 1, label in column 0,
// box over columns 1 to 3. `m_cell` is then 5, and a next box of span 1 takes row 1, column 4. The
// span must lie between 1 and 3, as a wider box fits no row.
void RecordWindow::place(const QString &caption, const QString &field, QWidget *control, int span)
{
    if (m_cell % PairsPerRow + span > PairsPerRow)
        m_cell += PairsPerRow - m_cell % PairsPerRow;
    const int row = m_cell / PairsPerRow;
    const int column = m_cell % PairsPerRow * 2;
    if (!caption.isEmpty())
        m_detail->addWidget(new QLabel(caption), row, column);
    m_detail->addWidget(control, row, column + 1, 1, span * 2 - 1);
    m_cell += span;
    control->setObjectName(field);
    // A second box for the same field replaces the first one here, and `box` then finds only the
    // later.
    m_boxes.insert(field, control);
}

QLineEdit *RecordWindow::addLine(const QString &caption, const QString &field, int span)
{
    auto *edit = new QLineEdit;
    m_binder->bind(edit, field);
    place(caption, field, edit, span);
    m_editable << edit;
    return edit;
}

// Left out of `m_editable` on purpose: `showState` would otherwise open the box for typing as soon
// as editing starts.
QLineEdit *RecordWindow::addReadOnly(const QString &caption, const QString &field)
{
    auto *edit = new QLineEdit;
    m_binder->bind(edit, field);
    m_binder->setReadOnly(edit, true);
    place(caption, field, edit);
    return edit;
}

QDateEdit *RecordWindow::addDate(const QString &caption, const QString &field)
{
    auto *edit = new QDateEdit;
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    m_binder->bind(edit, field);
    place(caption, field, edit);
    m_editable << edit;
    return edit;
}

QCheckBox *RecordWindow::addFlag(const QString &caption, const QString &field, bool readOnly)
{
    auto *tick = new QCheckBox(caption);
    m_binder->bind(tick, field);
    // The tick carries its own caption, so the label column stays empty and the tick lines up with
    // the other boxes.
    place({}, field, tick);
    if (readOnly)
        m_binder->setReadOnly(tick, true);
    else
        m_editable << tick;
    return tick;
}

QWidget *RecordWindow::addChoices(const QString &caption, const QString &field,
                                  const QStringList &choices, bool editable)
{
    auto *box = new ChoiceBox(choices, editable);
    m_binder->bind(box, field);
    place(caption, field, box);
    m_editable << box;
    return box;
}

// A memo does not go through the binder. One set of connections carries the field's text into the
// box, another writes typed text back, and comparing the texts on both sides keeps them from
// calling each other without end.
QPlainTextEdit *RecordWindow::addMemo(const QString &caption, const QString &field, int maxLength,
                                      int span)
{
    auto *memo = new QPlainTextEdit;
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
    place(caption, field, memo, span);
    Dataset &list = m_rules->list();
    const auto show = [&list, memo, field] {
        const QString text = list.isOpen() && !list.isEmpty() ? list.asString(field) : QString();
        // Setting the same text again would throw the cursor back to the start on each letter
        // typed.
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    };
    for (auto signal : {&Dataset::afterScroll, &Dataset::afterOpen, &Dataset::afterClose,
                        &Dataset::afterCancel, &Dataset::afterPost, &Dataset::rowsReset})
        connect(&list, signal, memo, show);
    connect(&list, &Dataset::fieldChanged, memo, [show, field](const QString &changed) {
        if (changed == field)
            show();
    });
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field, maxLength] {
        QString text = memo->toPlainText();
        if (text.size() > maxLength) {
            text.truncate(maxLength);
            // This raises `textChanged` again, and the nested call stores the shortened text;
            // hence the return below. With a limit of 50, a pasted 60 characters are cut to 50 and
            // only those 50 reach the field. The cursor is moved afterwards because `setPlainText`
            // puts it at the start.
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
            return;
        }
        Dataset &rows = m_rules->list();
        // Text that `show` puts in while browsing must not be written to the record.
        if (m_rules->isEditing() && rows.asString(field) != text)
            RunGuarded(m_messages, [&] { rows.setValue(field, text); });
    });
    m_memos << memo;
    return memo;
}

void RecordWindow::addSidePanel(QWidget *panel)
{
    m_lower->addWidget(panel);
}

void RecordWindow::addBelowList(QWidget *panel, int stretch)
{
    // Counted from the grid, so of two panels the one added later stands directly below the list,
    // above the earlier one.
    m_layout->insertWidget(m_layout->indexOf(grid) + 1, panel, stretch);
}

QWidget *RecordWindow::addLookup(const QString &caption, const QString &field, Dataset &lookup,
                                 const QString &keyField, const QString &displayField,
                                 std::function<void(bool open)> dropped)
{
    auto *choice = new DropDownBox;
    choice->dropped = std::move(dropped);
    m_binder->bind(choice, field, &lookup, keyField, displayField);
    place(caption, field, choice);
    m_editable << choice;
    return choice;
}

// The field's box must already be placed. With an empty `action` the click is left unconnected,
// and the caller can connect the returned button itself.
QToolButton *RecordWindow::addButtonBeside(const QString &field, const char *name,
                                           const QString &caption, std::function<void()> action,
                                           bool whileEditing)
{
    QToolButton *button = NamedToolButton(name, caption);
    PlaceBesideInGrid(m_detail, box(field), button);
    if (action)
        connect(button, &QToolButton::clicked, this,
                [this, action = std::move(action)] { RunGuarded(m_messages, action); });
    if (whileEditing)
        m_whileEditing << button;
    return button;
}

QToolButton *RecordWindow::addClearButton(const QString &field, const char *name,
                                          const QStringList &fields)
{
    return addButtonBeside(field, name, QStringLiteral("清"),
                           [this, fields] { m_rules->Clear(fields); });
}

QToolButton *RecordWindow::addFinderButton(const QString &field, const char *name, int caller,
                                           std::function<void(const FinderPick &)> take)
{
    return addButtonBeside(field, name, QStringLiteral("…"), [this, caller, take] {
        // The finder is declared before the dialog that uses it and so outlives it. Both are made
        // new for each click.
        Finder finder(m_session, m_rules->dm(), m_messages);
        FinderDialog dialog(finder, this);
        if (const std::optional<FinderPick> pick = dialog.Show(caller))
            take(*pick);
    });
}

void RecordWindow::addSearchControl(QWidget *control)
{
    m_searchRow->addWidget(control);
}

// `ran` stays false for a refused search and for one that breaks off. The text is emptied only if
// the rules are editing, so a search that fails while browsing keeps what was typed.
void RecordWindow::runSearch(const RecordQuery &query, QLineEdit *text)
{
    bool ran = false;
    RunGuarded(m_messages, [&] { ran = m_rules->Search(query); });
    if (!ran && m_rules->isEditing() && text)
        text->clear();
}

QToolButton *RecordWindow::addToolButton(const char *name, const QString &caption,
                                         std::function<void()> action)
{
    QToolButton *button = NamedToolButton(name, caption);
    // The second entry from the end is the separator. With b2 to b5, the design switch, the
    // separator and b1 there are 7 entries, so index 5 is taken and the button lands before the
    // separator; several buttons keep the order of their calls.
    m_bar->insertWidget(m_bar->actions().value(m_bar->actions().size() - 2), button);
    connect(button, &QToolButton::clicked, this,
            [this, action = std::move(action)] { RunGuarded(m_messages, action); });
    return button;
}

// Must run after whatever may start or end editing, since nothing here listens for that change.
// The memos have their own list because they are not bound and take the read-only state directly.
void RecordWindow::showState()
{
    const bool editing = m_rules->isEditing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, grid, b4);
    b5->setEnabled(!editing);
    for (QWidget *control : m_editable)
        m_binder->setReadOnly(control, !editing);
    for (QPlainTextEdit *memo : m_memos)
        memo->setReadOnly(!editing);
    for (QWidget *control : m_whileEditing)
        control->setEnabled(editing);
    for (QWidget *control : m_whileBrowsing)
        control->setEnabled(!editing);
}

// While browsing, starts a new row; while editing, saves it. `focus` carries the name of the box
// to go to next: `firstField` after a successful `New`, or what `Save` leaves in it.
void RecordWindow::newOrSave()
{
    QString focus;
    RunGuarded(m_messages, [&] {
        if (!m_rules->isEditing()) {
            if (m_rules->New()) {
                focus = firstField;
                // A list opened empty shows the new row's defaults (today's date) whole; its
                // first saved or listed rows fit it again.
                if (!m_fittedToRows)
                    grid->fitColumnsToContents();
            }
        } else if (!m_rules->Save(focus)) {
            // Leaves only the guarded function; the state and the focus below are still set after
            // a refused save.
            return;
        }
    });
    showState();
    // An empty or unknown name gives no box. The grid then takes the focus if editing is over;
    // otherwise the focus stays where it is.
    if (QWidget *control = box(focus))
        control->setFocus();
    else if (!m_rules->isEditing())
        grid->setFocus();
}

void RecordWindow::modifyOrCancel()
{
    RunGuarded(m_messages, [this] {
        if (m_rules->isEditing())
            m_rules->Cancel();
        else
            m_rules->Modify();
    });
    showState();
    // After a cancel or a refused modify the rules are not editing, so the focus returns to the
    // list.
    if (m_rules->isEditing() && box(firstField))
        box(firstField)->setFocus();
    else
        grid->setFocus();
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // Asked before anything is cancelled, so a refused close leaves both the window and the
    // unsaved entry as they were.
    const QString refusal = m_rules->closingRefusal();
    if (refusal.isEmpty()) {
        if (m_rules->isEditing())
            m_rules->Cancel(); // an unsaved entry is dropped
        event->accept();
        return;
    }
    m_messages.ShowInfo(refusal);
    event->ignore();
}
