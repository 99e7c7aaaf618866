/*
 * Builds the document window and keeps it a view of the DocumentFrame. Clicks, keys and typed text
 * go to the frame's methods; its signals, and afterPost and afterDelete of the lines, come back to
 * the show methods, which fill the widgets from the frame's state. The constructor builds and
 * connects everything, but open has to follow: it opens the data and then sets grid columns and
 * input limits, which depend on the open lines. Object names are part of the working, since
 * focusControl finds a box by the name the frame holds.
 */
#include "common/frame/document_frame_widget.h"

#include "common/frame/document_frame.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/report/document_marks.h"
#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The name given here is what focusControl searches for, so renaming a box can break the focus
// after a refusal. The box has no parent until its layout gives it one.
QLineEdit *panelBox(const char *name, int width, bool readOnly = false)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    box->setReadOnly(readOnly);
    return box;
}

} // namespace

// True means that the key is used up. Down in the goods box enters the match list, if EnterList
// agrees, and Left in the list goes back to the box.
bool GoodsBoxKey(QObject *watched, int key, QWidget *goodsBox, QAbstractItemView *matches)
{
    if (watched == goodsBox && key == Qt::Key_Down)
        return EnterList(matches);
    if (watched == matches && key == Qt::Key_Left) {
        goodsBox->setFocus();
        return true;
    }
    return false;
}

DocumentFrameWidget::DocumentFrameWidget(Session &session, DocumentFrame &frame, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_frame(frame)
{
    setWindowTitle(frame.kind().texts.caption);
    // Bound to the header dataset, so header boxes show and change its fields without passing
    // through the frame.
    m_binder = new ControlBinder(&frame.header(), this);

    auto *bar = new QToolBar;
    b1 = NamedToolButton("b1", QStringLiteral("前单"));
    b2 = NamedToolButton("b2", QStringLiteral("后单"));
    b3 = NamedToolButton("b3", QStringLiteral("新增"));
    b4 = NamedToolButton("b4", QStringLiteral("修改"));
    b5 = NamedToolButton("b5", QStringLiteral("删除"));
    b6 = NamedToolButton("b6", QStringLiteral("打印"));
    b7 = NamedToolButton("b7", QStringLiteral("查询"));
    b0 = NamedToolButton("b0", QStringLiteral("退出"));
    c2 = new QCheckBox(QStringLiteral("打印格式设计"));
    c2->setObjectName(QStringLiteral("c2"));
    printFormat = new QComboBox;
    printFormat->setObjectName(QStringLiteral("printFormat"));
    // Print receives the index of the chosen item, so the items must keep the order of
    // printFormats.
    for (const PrintFormat &format : frame.kind().printFormats)
        printFormat->addItem(format.name);
    E_found = new QComboBox;
    E_found->setObjectName(QStringLiteral("E_found"));
    E_found->setEditable(true);
    E_found->setMinimumWidth(160);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{b1, b2, b3, b4, b5, printFormat, b6, c2})
        bar->addWidget(widget);
    bar->addSeparator();
    bar->addWidget(E_found);
    bar->addWidget(b7);
    bar->addSeparator();
    bar->addWidget(b0);

    m_headerArea = new QWidget;
    m_headerArea->setObjectName(QStringLiteral("headerArea"));
    auditMark = new QLabel;
    auditMark->setObjectName(QStringLiteral("auditMark"));
    settleMark = new QLabel;
    settleMark->setObjectName(QStringLiteral("settleMark"));
    for (QLabel *mark : {auditMark, settleMark}) {
        // As high as three header rows: full size they would take the header's width.
        mark->setFixedSize(84, 84);
        mark->setScaledContents(true);
        mark->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal; the mouse release is caught in takesEvent instead.
        mark->installEventFilter(this);
    }
    // The number box: the frame numbers the document, the operator never types it.
    numberBox = panelBox("numberBox", 130, true);
    m_binder->bind(numberBox, frame.kind().posting.numberColumn);
    m_binder->setReadOnly(numberBox, true);
    // The stamps lie under the number box, beside the header: in one row with the header they
    // would take the room of three header columns on a 1024-pixel screen.
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("单号")));
    numberRow->addWidget(numberBox, 1);
    auto *stamps = new QHBoxLayout;
    stamps->addWidget(auditMark);
    stamps->addWidget(settleMark);
    stamps->addStretch();
    auto *numberColumn = new QVBoxLayout;
    numberColumn->addLayout(numberRow);
    numberColumn->addLayout(stamps);
    numberColumn->addStretch();
    auto *headerBar = new QWidget;
    auto *headerRow = new QHBoxLayout(headerBar);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_headerArea, 1);
    headerRow->addLayout(numberColumn);

    P_1 = new QWidget;
    P_1->setObjectName(QStringLiteral("P_1"));
    E_tm = panelBox("E_tm", 90);
    E_tm->setPlaceholderText(QStringLiteral("编号/助记/条码"));
    e_proname = panelBox("e_proname", 120, true);
    e_type = panelBox("e_type", 60, true);
    e_cd = panelBox("e_cd", 60, true);
    e_bz = panelBox("e_bz", 80);
    e_quantity = panelBox("e_quantity", 60);
    e_unit = panelBox("e_unit", 40, true);
    e_price = panelBox("e_price", 70);
    pickGoods = NamedToolButton("SpeedButton2", QStringLiteral("..."));
    addLine = NamedToolButton("Bpos", QStringLiteral("提交"));
    deleteLine = NamedToolButton("MenuItem1", QStringLiteral("删行-删除本商品"));
    // A caption stays with its box when the panel goes on in a second row on a narrow screen.
    auto *panel = new WrappingRowLayout(P_1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addUnit({new QLabel(QStringLiteral("商品")), E_tm, pickGoods});
    const QList<QPair<QString, QWidget *>> boxes = {
        {QStringLiteral("品名"), e_proname},  {QStringLiteral("类别"), e_type},
        {QStringLiteral("产地"), e_cd},       {frame.kind().noteCaption, e_bz},
        {QStringLiteral("数量"), e_quantity}, {QStringLiteral("单位"), e_unit},
        {QStringLiteral("单价"), e_price}};
    // A box whose caption is empty, as the kind's noteCaption may be, goes in without a label.
    for (const auto &[caption, box] : boxes) {
        if (caption.isEmpty())
            panel->addUnit({box});
        else
            panel->addUnit({new QLabel(caption), box});
    }
    // The buttons must remain the last unit: addEntryBox takes out the last item and puts it back
    // behind the new box.
    panel->addUnit({addLine, deleteLine});

    matches = new DataGrid;
    matches->setObjectName(QStringLiteral("g3"));
    matches->setToolTip(QStringLiteral("双击表格可以关闭查询~！"));
    m_matchesModel = new DatasetModel(&frame.matches(), this);
    const DocumentDescriptor &kind = frame.kind();
    QList<QPair<QString, QString>> shown = {
        {QStringLiteral("商品编号"), QStringLiteral("商品编号")},
        {QStringLiteral("品名"), QStringLiteral("品名")},
        {QStringLiteral("类别"), QStringLiteral("类别")}};
    // Number, name and category always lead. A kind with its own matchColumns gets those after
    // them in place of the single price column.
    if (kind.matchColumns.isEmpty())
        shown.append({kind.matchPriceColumn, kind.matchPriceCaption});
    else
        shown.append(kind.matchColumns);
    QList<GridColumn> matchColumns;
    QStringList matchFields;
    for (const auto &[field, caption] : shown) {
        GridColumn column;
        column.fieldName = field;
        column.caption = caption;
        matchColumns << column;
        matchFields << field;
    }
    // Model and grid receive their columns from the same loop, so both have the same fields in the
    // same order.
    m_matchesModel->setColumnFields(matchFields);
    m_matchesModel->setReadOnly(true);
    matches->setModel(m_matchesModel);
    matches->setColumns(matchColumns);
    matches->setReadOnly(true);
    matches->setMaximumHeight(160);
    // The list appears only through matchesShownChanged, so the window and the frame start with
    // the same state.
    matches->hide();

    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("g1"));
    m_linesModel = new DatasetModel(&frame.lines(), this);
    grid->setModel(m_linesModel);
    grid->setFillField(QStringLiteral("品名"));
    // A value typed into a line's cell counts, in the line and the totals, once its editor
    // closes (Enter, Tab or a click elsewhere); Escape keeps the line as it was.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // RevertModelCache is the hint Qt gives when the edit is dropped, as with Escape;
                // then there is nothing to write.
                if (hint != QAbstractItemDelegate::RevertModelCache)
                    m_frame.PostLineEdit();
            });
    totals = new QLabel;
    totals->setObjectName(QStringLiteral("totals"));

    auto *layout = new QVBoxLayout(this);
    m_layout = layout;
    layout->addWidget(bar);
    layout->addWidget(headerBar);
    layout->addWidget(P_1);
    layout->addWidget(matches);
    layout->addWidget(grid, 1);
    layout->addWidget(totals);

    // Every action runs through the frame's guard: no exception leaves a slot.
    const auto guarded = [this](std::function<void()> step) {
        // The step is moved into the returned lambda, so it lives as long as the connection. The
        // lambda takes no arguments, which Qt permits, so it also fits signals that carry some,
        // such as toggled.
        return [this, step = std::move(step)] { m_frame.Guarded(step); };
    };
    connect(b1, &QToolButton::clicked, this, guarded([this] { m_frame.Prior(); }));
    connect(b2, &QToolButton::clicked, this, guarded([this] { m_frame.Next(); }));
    // One button with two meanings: new document while browsing, save while editing. An open cell
    // is put into its line first, since save refuses a line still being edited.
    connect(b3, &QToolButton::clicked, this, guarded([this] {
                if (!m_frame.editing())
                    m_frame.New();
                else if (takeCellEdit())
                    m_frame.Save();
                focusControl();
            }));
    // The second double button: change while browsing, cancel while editing. The focus goes
    // afterwards to the box the frame names.
    connect(b4, &QToolButton::clicked, this, guarded([this] {
                if (m_frame.editing())
                    m_frame.Cancel();
                else
                    m_frame.Modify();
                focusControl();
            }));
    connect(b5, &QToolButton::clicked, this, guarded([this] { m_frame.Delete(); }));
    connect(b6, &QToolButton::clicked, this,
            guarded([this] { m_frame.Print(printFormat->currentIndex(), c2->isChecked()); }));
    // Ticking the box is checked against the operator's rights through the frame, and the helper
    // gets the box itself to act on.
    connect(c2, &QCheckBox::toggled, this, guarded([this] {
                GuardReportDesignBox([this](int right) { return m_frame.checkRight(right); }, c2);
            }));
    // Only a search without text sends the keyboard back to the search box.
    connect(b7, &QToolButton::clicked, this, guarded([this] {
                if (m_frame.Search(E_found->currentText()) == SearchOutcome::NeedsText)
                    E_found->setFocus();
            }));
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // textEdited comes only from the operator's typing. With textChanged, the setText in showEntry
    // would start a new search each time the entry is shown.
    connect(E_tm, &QLineEdit::textEdited, this,
            guarded([this] { m_frame.GoodsTyped(E_tm->text()); }));
    connect(E_tm, &QLineEdit::returnPressed, this, guarded([this] {
                m_frame.GoodsEnter(E_tm->text());
                focusControl();
            }));
    connect(pickGoods, &QToolButton::clicked, this, guarded([this] {
                m_frame.OpenGoodsPicker();
                focusControl();
            }));
    // What the clerk types is the entry's at once, so that what the program shows next (a
    // goods dropped, a sale picked, a unit chosen) keeps the boxes typed beside it.
    for (const auto &[box, typed] :
         {std::pair{e_bz, &LineEntry::note}, std::pair{e_quantity, &LineEntry::quantity},
          std::pair{e_price, &LineEntry::price}})
        connect(box, &QLineEdit::textEdited, this,
                [this, typed](const QString &text) { m_frame.entry().*typed = text; });
    // Enter walks from quantity to price, and from price it presses the add button, so the
    // keyboard takes the same path as the mouse.
    connect(e_quantity, &QLineEdit::returnPressed, this, [this] { e_price->setFocus(); });
    connect(e_price, &QLineEdit::returnPressed, addLine, &QToolButton::click);
    connect(addLine, &QToolButton::clicked, this, guarded([this] {
                m_frame.AddLine();
                focusControl();
            }));
    connect(deleteLine, &QToolButton::clicked, this, guarded([this] { m_frame.DeleteLine(); }));
    E_tm->installEventFilter(this);
    matches->installEventFilter(this);
    grid->installEventFilter(this);
    // Picking in the list takes the dataset's current row, just as Enter in the goods box does.
    OnPick(matches, this, guarded([this] {
               m_frame.PickMatch();
               focusControl();
           }));

    connect(&frame, &DocumentFrame::stateChanged, this, guarded([this] { showState(); }));
    connect(&frame, &DocumentFrame::entryChanged, this, &DocumentFrameWidget::showEntry);
    connect(&frame, &DocumentFrame::linesLoaded, this, guarded([this] {
        showTotals();
        showStamps();
    }));
    connect(&frame, &DocumentFrame::matchesShownChanged, this, &DocumentFrameWidget::showMatches);
    // The list is closed through the frame and not hidden directly; otherwise m_matchesShown would
    // stay true and the next search would not show the list again.
    DropsDown(matches, E_tm, [this] { m_frame.HideMatches(); });
    // The totals hang on the dataset's own signals, so a line added, merged, changed in its cell
    // or deleted updates them without each action having to ask.
    connect(&frame.lines(), &Dataset::afterPost, this, &DocumentFrameWidget::showTotals);
    connect(&frame.lines(), &Dataset::afterDelete, this, &DocumentFrameWidget::showTotals);
    // Signals sent before the connections were made did not reach this window, so the present
    // state is shown once by hand.
    showState();
    showEntry();
}

DocumentFrameWidget::~DocumentFrameWidget() = default;

void DocumentFrameWidget::open()
{
    // Must come before the limits and columns below. The list returned fills the search box, which
    // is cleared first so that opening again does not double its entries.
    const QStringList partners = m_frame.Open();
    E_found->clear();
    E_found->addItems(partners);
    E_found->setEditText(m_frame.initialSearchText());
    limitPanelBoxes();
    // The stored columns are known once the lines are open.
    if (m_ownColumnsOnly) {
        // The window's own columns are then the whole grid, and the common ones below are not
        // built.
        grid->setColumns(m_ownColumns);
        return;
    }
    QList<GridColumn> columns;
    for (const auto &[field, caption, width] : {std::tuple{"商品编号", "商品编号", 70},
                                                {"品名", "品名", 160},
                                                {"商品类别", "类别", 80},
                                                {"数量", "数量", 70},
                                                {"单位", "单位", 50},
                                                {"商品价格", "单价", 90},
                                                {"小计", "小计", 90}}) {
        GridColumn column;
        column.fieldName = QString::fromUtf8(field);
        column.caption = QString::fromUtf8(caption);
        column.width = width;
        // While editing only the quantity and the price change in the grid.
        column.readOnly = column.fieldName != u"数量" && column.fieldName != u"商品价格";
        columns << column;
    }
    // A document's own column of one of these fields takes its place.
    for (const GridColumn &own : m_ownColumns) {
        // An own column for 小计, for example, takes the place of the common one with its caption
        // and width; a field not among the common ones goes to the end.
        const auto shared = std::find_if(columns.begin(), columns.end(), [&](const GridColumn &c) {
            return c.fieldName == own.fieldName;
        });
        if (shared != columns.end())
            *shared = own;
        else
            columns << own;
    }
    grid->setColumns(columns);
}

// Needs the lines open, because the rules are read from their columns.
void DocumentFrameWidget::limitPanelBoxes()
{
    // The boxes take what the line's columns hold (blank allowed): the quantity with at most
    // two decimals, the price with its column's four.
    const Dataset &lines = m_frame.lines();
    // A rule of kind Any sets no limit, so the fallback given by the caller is used instead.
    const auto ruleOf = [&lines](const QString &column, const ColumnRule &otherwise) {
        const ColumnRule rule = lines.columnRule(column);
        return rule.kind == ColumnRule::Kind::Any ? otherwise : rule;
    };
    // Two decimals at most, because addLine rounds to two: a third one typed here would be changed
    // without a word.
    LimitToColumn(e_quantity,
                  ruleOf(QStringLiteral("数量"), ColumnRule::decimal(18, 4)).withAtMostDecimals(2));
    LimitToColumn(e_price, ruleOf(m_frame.kind().priceColumn, ColumnRule::money()));
    LimitToColumn(e_bz, lines.columnRule(QStringLiteral("商品备注")));
}

void DocumentFrameWidget::withholdLineFields(const QStringList &fields)
{
    grid->setWithheldFields(fields);
}

void DocumentFrameWidget::addEntryWidget(QWidget *widget)
{
    // Each widget goes directly below the match list, so of several added the last one stands on
    // top.
    m_layout->insertWidget(m_layout->indexOf(matches) + 1, widget);
}

void DocumentFrameWidget::addLineMenuAction(QAction *action)
{
    // With this policy Qt builds the context menu from the grid's own actions, so adding an action
    // is enough to show it.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(action);
}

void DocumentFrameWidget::addEntryBox(const QString &caption, QWidget *box)
{
    // The cast relies on the constructor having given P_1 a WrappingRowLayout.
    auto *panel = static_cast<WrappingRowLayout *>(P_1->layout());
    // takeAt hands the item over to the caller, so it must go back in with addItem, or the buttons
    // would be left out of the layout.
    QLayoutItem *buttons = panel->takeAt(panel->count() - 1);
    panel->addUnit({new QLabel(caption), box});
    panel->addItem(buttons);
}

// The function is asked by row number and kept in the model. If something it depends on changes
// later, repaintLines makes the visible rows ask again.
void DocumentFrameWidget::setLineForeground(std::function<QVariant(int row)> colour)
{
    m_linesModel->setRowForeground(std::move(colour));
    repaintLines();
}

void DocumentFrameWidget::repaintLines()
{
    grid->viewport()->update();
}

// The one place where browsing and editing are told apart for the widgets. The buttons b3 and b4
// stay enabled in both, because they change their meaning with the state.
void DocumentFrameWidget::showState()
{
    const bool editing = m_frame.editing();
    b3->setText(m_frame.saveCaption());
    b4->setText(m_frame.modifyCaption());
    const QString colour = editing ? QStringLiteral("color: red") : QString();
    b3->setStyleSheet(colour);
    b4->setStyleSheet(colour);
    // Moving to another document, deleting, printing and searching are off during editing, so the
    // unsaved input cannot be left that way.
    for (QWidget *widget : std::initializer_list<QWidget *>{b1, b2, b5, b6, b7, E_found})
        widget->setEnabled(!editing);
    m_headerArea->setEnabled(editing);
    // Model and grid are switched together, so that neither still takes changes when the other
    // refuses them.
    m_linesModel->setReadOnly(!editing);
    grid->setReadOnly(!editing);
    // A kind with linePanelInBrowse keeps the panel in sight while browsing, but disabled.
    P_1->setVisible(editing || m_frame.kind().linePanelInBrowse);
    P_1->setEnabled(editing);
    showTotals();
    showStamps();
}

// Overwrites every box from the entry. Typed text survives because the textEdited handlers have
// already put it there; a box without such a handler would lose its input here.
void DocumentFrameWidget::showEntry()
{
    const LineEntry &entry = m_frame.entry();
    E_tm->setText(entry.goods);
    e_proname->setText(entry.name);
    e_type->setText(entry.category);
    e_cd->setText(entry.origin);
    e_bz->setText(entry.note);
    e_quantity->setText(entry.quantity);
    e_unit->setText(entry.unit);
    e_price->setText(entry.price);
}

void DocumentFrameWidget::showTotals()
{
    // When the totals are not usable, a mark stands in for both sums, since they cover only part
    // of the lines. The line count is still shown and is then the number of lines read before the
    // refused one.
    const DocumentFrame::Totals sum = m_frame.totals();
    const QString quantity =
        sum.usable() ? FormatFieldValue(QVariant::fromValue(sum.quantity),
                                        m_frame.lines().fieldType(QStringLiteral("数量")))
                     : UnreadableMark();
    const QString amount = sum.usable() ? MoneyText(sum.amount) : UnreadableMark();
    totals->setText(
        QStringLiteral("合计:  %1 行   数量 %2   金额 %3").arg(sum.lines).arg(quantity, amount));
}

bool DocumentFrameWidget::takeCellEdit()
{
    // Closing the editor may already have posted the line through closeEditor. PostLineEdit would
    // then return false with nothing to write, so a line no longer in editing is asked about first
    // and counts as done.
    grid->finishEditing();
    return !m_frame.lines().isEditing() || m_frame.PostLineEdit();
}

void DocumentFrameWidget::showStamps()
{
    // The stamps belong to a stored document, so they are hidden while editing and without a
    // number. The settle stamp also needs a kind with a settle right.
    const bool shown = !m_frame.number().isEmpty() && !m_frame.editing();
    auditMark->setVisible(shown);
    settleMark->setVisible(shown && m_frame.kind().rights.settle != 0);
    if (!shown)
        return;
    // The stamps lie with the report files.
    Database &db = *m_frame.dataModule().Connection1();
    ShowAuditMark(auditMark, db, m_frame.number(), m_session.ReportFolder);
    ShowSettleMark(settleMark, db, m_frame.number(), m_session.ReportFolder);
}

void DocumentFrameWidget::showMatches(bool shown)
{
    matches->setVisible(shown);
}

// Searches all descendants by object name, so boxes added by a particular window can be named by
// the frame too. If no widget has the name, the focus stays where it is.
void DocumentFrameWidget::focusControl()
{
    if (QWidget *control = findChild<QWidget *>(m_frame.focus()))
        control->setFocus();
}

// True keeps the event from the widget. For Enter in the grid that happens only if a line was
// really posted; otherwise the grid handles the key itself.
bool DocumentFrameWidget::takesEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == auditMark || watched == settleMark)) {
        if (watched == auditMark)
            m_frame.AuditStamp();
        else
            m_frame.SettleStamp();
        // The click may have changed the document's state, so the stamps are read again.
        showStamps();
        KeyboardToFirstBox(OwnForm(this));
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (GoodsBoxKey(watched, key, E_tm, matches))
        return true;
    // Enter in the line grid (no cell being edited) writes the line changed in place.
    return watched == grid && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           m_frame.PostLineEdit();
}

bool DocumentFrameWidget::eventFilter(QObject *watched, QEvent *event)
{
    // An exception must not pass through Qt's event handling. If takesEvent throws, the flag stays
    // false and the event goes on as if not taken.
    bool taken = false;
    m_frame.Guarded([&] { taken = takesEvent(watched, event); });
    return taken || QWidget::eventFilter(watched, event);
}

void DocumentFrameWidget::closeEvent(QCloseEvent *event)
{
    // Starts as false, so an error in MayClose keeps the window open, together with any input not
    // yet saved.
    bool mayClose = false;
    m_frame.Guarded([&] { mayClose = m_frame.MayClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}
