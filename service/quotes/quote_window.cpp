/*
 * Builds the assembly quote window on top of RecordWindow: a grid of slot boxes made from
 * QuoteSlots(), three computed figures, a state stamp and a floating goods list. Data and
 * calculations stay in QuoteRules; the window binds its boxes to the current row and repaints when
 * that row scrolls or one of its fields changes. A slot's icon opens the goods list for that slot,
 * and a pick there closes the list and moves on to the slot's price. Two widget lists carry shared
 * state: m_slotBoxes follows editing, m_costItems follows the cost switch.
 */
#include "service/quotes/quote_window.h"

#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "service/quotes/quote_rules.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Suggestions for the goods list's category box. The box is editable, so a slot's iconWord need
// not appear here; the first entry is the one shown until a slot is opened.
const QStringList GoodsCategories = {
    "全部商品", "CPU",  "CPU风扇", "主板", "内存", "显卡", "硬盘",   "网卡",     "显示器", "光驱",
    "机箱",     "电源", "键盘",    "鼠标", "音箱", "耳机", "摄像头", "办公设备", "打印机"};

// Makes a box for a computed figure. It is not bound to a field: showFigures() writes its text, so
// it stays read-only even while the record is edited.
QLineEdit *figureBox(const char *name)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    return box;
}

} // namespace

// The order of construction matters. The labels and figure boxes must exist before the dataset
// signals are connected, because the handlers write to them, and both widget lists must be filled
// before the costs are hidden near the end.
TZComputerfrm::TZComputerfrm(const WindowContext &context, QWidget *parent)
    : RecordWindow(context.session, context.messages, context.report,
                   std::make_unique<QuoteRules>(context.session, context.dm, context.messages),
                   QStringLiteral("电脑组装DIY"), true, parent)
    , m_reportFolder(context.session.ReportFolder)
{
    setObjectName(QStringLiteral("TZComputerfrm"));
    setWindowState(Qt::WindowMaximized);
    DataModule &dm = context.dm;

    // After the copy the window state is refreshed first, so that the boxes are already writable
    // if the rules are now editing when the focus lands on 型号.
    b7 = addToolButton("b7", QStringLiteral("复制配置新增"), [this] {
        quotes().copyShown();
        showState();
        if (QWidget *model = box(QStringLiteral("型号")))
            model->setFocus();
    });
    b6 = addToolButton("b6", QStringLiteral("显示成本"), [this] { toggleCosts(); });

    for (const auto &[caption, state] : QuoteStateButtons()) {
        // Object names count up from the buttons made so far: with an empty list the first is i1,
        // the next i2.
        QToolButton *button = searchControl(NamedToolButton(
            QString(u'i' + QString::number(stateButtons.size() + 1)).toLatin1().constData(),
            caption));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        // The state is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QToolButton::clicked, this,
                [this, state] { runSearch(quotes().stateList(state)); });
        stateButtons << button;
    }
    searchRow()->addSpacing(16);
    searchRow()->addWidget(new QLabel(QStringLiteral("客户配置查询:")));
    F1 = searchControl(new QLineEdit);
    F1->setObjectName(QStringLiteral("F1"));
    QToolButton *b8 = searchControl(NamedToolButton("b8", QStringLiteral("查询")));
    searchRow()->addStretch();
    connect(b8, &QToolButton::clicked, this, &TZComputerfrm::search);
    connect(F1, &QLineEdit::returnPressed, this, &TZComputerfrm::search);
    // Typing searches at once, except in the 互联网 deployment. search() drops an empty text, so
    // clearing the box leaves the last result standing.
    connect(F1, &QLineEdit::textChanged, this, [this, &session = context.session] {
        // Over the internet every keystroke would cross the line: 查询 runs it there.
        if (session.DeploymentType != QStringLiteral("互联网"))
            search();
    });

    const auto employees = dm.BranchWhileDropped(&DataModule::FilterEmployeeLookup);
    const QString id = QStringLiteral("编号"), name = QStringLiteral("名字");
    auto *state = new ChoiceBox({QStringLiteral("报价"), QStringLiteral("已装"),
                                 QStringLiteral("作废"), QStringLiteral("配置")});
    // This box is made outside the add helpers, so it is bound by hand here and put into
    // m_slotBoxes below, where showState() switches it with the slot boxes.
    binder()->bind(state, QStringLiteral("状态"));
    addReadOnly(QStringLiteral("装配单号"), QStringLiteral("自动编号"));
    addDate(QStringLiteral("报价日期"), QStringLiteral("日期"));
    addLookup(QStringLiteral("报价员工:"), QStringLiteral("报价员工"), dm.Q_Employee, id, name,
              employees);
    addLookup(QStringLiteral("装机员工:"), QStringLiteral("装机员工"), dm.Q_Employee, id, name,
              employees);
    addLine(QStringLiteral("客户名称:"), QStringLiteral("型号"));
    addLine(QStringLiteral("客户联系:"), QStringLiteral("联系电话"));
    addLine(QStringLiteral("装配数量:"), QStringLiteral("数量"));
    addLine(QStringLiteral("报价金额："), QStringLiteral("价格"));
    m_slotBoxes << state;
    addFinderButton(QStringLiteral("型号"), "e30", 71, [this](const FinderPick &pick) {
        quotes().TakePick(pick, QStringLiteral("Q1"));
    });
    firstField = QStringLiteral("CPU");

    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("单据状态:")));
    header->addWidget(state);
    stamp = new QLabel;
    stamp->setObjectName(QStringLiteral("skpic"));
    header->addWidget(stamp);
    // The captions of 型号 and 联系电话 follow the state: a template names its model and remark.
    for (QLabel *label : findChildren<QLabel *>()) {
        // The texts compared here must stay identical to the captions passed to addLine() above,
        // colon included. showLook() uses both pointers without a null test.
        if (label->text() == QStringLiteral("客户名称:"))
            modelLabel = label;
        else if (label->text() == QStringLiteral("客户联系:"))
            contactLabel = label;
    }
    header->addStretch();
    auto *figures = new QHBoxLayout;
    e32 = figureBox("e32");
    e34 = figureBox("e34");
    e39 = figureBox("e39");
    QLabel *costLabel = new QLabel(QStringLiteral("装机成本："));
    QLabel *profitLabel = new QLabel(QStringLiteral("装机利润："));
    figures->addWidget(costLabel);
    figures->addWidget(e32);
    figures->addWidget(profitLabel);
    figures->addWidget(e34);
    figures->addWidget(new QLabel(QStringLiteral("总计金额:")));
    figures->addWidget(e39);
    figures->addStretch();
    // The total is left out on purpose of the list: it stays visible when costs are hidden.
    // buildSlots() adds the cost box of each slot to the same list.
    m_costItems << costLabel << e32 << profitLabel << e34;

    // The cast relies on the base window having a QVBoxLayout as its top layout; the three parts
    // are appended below what the base has put there.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    outer->addLayout(header);
    outer->addWidget(buildSlots());
    outer->addLayout(figures);
    // Not added to the layout: the list floats over the slots, and placeGoodsList() sets its
    // geometry.
    l1 = buildGoodsList();

    connect(&rules().list(), &Dataset::afterScroll, this, [this] {
        showLook();
        showFigures();
    });
    connect(&rules().list(), &Dataset::fieldChanged, this, [this](const QString &field) {
        // The prefix catches the price fields of the slots, while the exact name 价格 is the quote's
        // own amount. Leaving that one out keeps a change of the amount from being handled as a
        // slot price change.
        if (field.startsWith(QStringLiteral("价格")) && field != QStringLiteral("价格"))
            RunGuarded(messages(), [this] { quotes().slotPriceChanged(); });
        showFigures();
        if (field == QStringLiteral("状态"))
            showLook();
    });

    showList({{QStringLiteral("价格"), {}},
              {QStringLiteral("型号"), QStringLiteral("配置型号/客户名称")},
              {QStringLiteral("日期"), {}},
              {QStringLiteral("联系电话"), {}}});
    // setChecked() does not emit clicked, so this marks the first state without running its
    // search. QuoteStateButtons() must therefore yield at least one entry.
    stateButtons.first()->setChecked(true);
    // Brings the widgets in line with m_costsShown, which starts as false.
    for (QWidget *item : std::as_const(m_costItems))
        item->setVisible(false);
    // Paints the row that is current now; the signals connected above report later changes only.
    showLook();
    showFigures();
}

// The cast holds because the constructor hands the base a QuoteRules; a window passing other rules
// could not use it.
QuoteRules &TZComputerfrm::quotes() const
{
    return static_cast<QuoteRules &>(rules());
}

// Lays out one row of widgets per slot and names each box after its field. placeGoodsList() and
// pickGoods() find the boxes again by those names, so object name and field must remain the same
// string.
QWidget *TZComputerfrm::buildSlots()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("slots"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    // Used for price and cost alike: a right-aligned box, bound to its field and listed as
    // editable.
    const auto money = [this](const QString &field) {
        auto *edit = new QLineEdit;
        edit->setObjectName(field);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(80);
        binder()->bind(edit, field);
        m_slotBoxes << edit;
        return edit;
    };
    for (const QuoteSlot &slot : QuoteSlots()) {
        // Five columns a side: icon, label, text, price, cost; the wide row spans the texts.
        const int base = slot.side == QuoteSide::Right ? 5 : 0;
        const int row = slot.screenRow;
        QToolButton *icon = NamedToolButton(
            QStringLiteral("icon%1").arg(slot.number).toLatin1().constData(), QStringLiteral("▤"));
        icon->setToolTip(QString::fromUtf8(slot.label));
        // Only the slot number is captured, by value, since the slot reference ends with the loop
        // step.
        connect(icon, &QToolButton::clicked, this,
                [this, number = slot.number] { openGoodsList(number); });
        auto *text = new QLineEdit;
        text->setObjectName(slot.text());
        binder()->bind(text, slot.text());
        m_slotBoxes << text;
        QLineEdit *price = money(slot.priceColumn());
        QLineEdit *cost = money(slot.costColumn());
        // A cost box ends up in both lists, as money() has already put it into m_slotBoxes:
        // editing decides whether it can be written, the cost switch whether it is seen.
        m_costItems << cost;
        grid->addWidget(icon, row, base);
        grid->addWidget(new QLabel(QString::fromUtf8(slot.label)), row, base + 1);
        // A wide text starts in column 2 and spans six, so it ends in column 7. Its price and cost
        // then fall in 8 and 9, the same columns as those of the right side (5 + 3 and 5 + 4).
        if (slot.side == QuoteSide::Wide) {
            grid->addWidget(text, row, 2, 1, 6);
            grid->addWidget(price, row, 8);
            grid->addWidget(cost, row, 9);
        } else {
            grid->addWidget(text, row, base + 2);
            grid->addWidget(price, row, base + 3);
            grid->addWidget(cost, row, base + 4);
        }
    }
    auto *feature = new QLineEdit;
    feature->setObjectName(QStringLiteral("特点"));
    binder()->bind(feature, QStringLiteral("特点"));
    m_slotBoxes << feature;
    // Row 10 is fixed here, so the screenRow values of the slots have to stay clear of it.
    grid->addWidget(new QLabel(QStringLiteral("特点简介")), 10, 0, 1, 2);
    grid->addWidget(feature, 10, 2, 1, 8);
    // Columns 2 and 7 are the text columns of the left and right sides (0 + 2 and 5 + 2); they
    // share the spare width while prices and costs keep theirs.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(7, 1);
    return panel;
}

QFrame *TZComputerfrm::buildGoodsList()
{
    // Child of the window but in no layout, so it can lie above the slot boxes. It is built once,
    // hidden, and reused for each slot.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("l1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *l2 = new DataGrid;
    l2->setObjectName(QStringLiteral("l2"));
    auto *model = new DatasetModel(&quotes().goods(), panel);
    model->setReadOnly(true);
    // 进价 has index 4 in this list and in the grid columns below. openGoodsList() and toggleCosts()
    // hide it by that index, so a column inserted before it means changing both.
    model->setColumnFields({QStringLiteral("品名"), QStringLiteral("现有库存"),
                            QStringLiteral("报价"), QStringLiteral("贵宾价"),
                            QStringLiteral("进价")});
    l2->setModel(model);
    l2->setReadOnly(true);
    const auto column = [](const char *field, const char *caption = nullptr) {
        GridColumn shown;
        shown.fieldName = QString::fromUtf8(field);
        shown.caption = caption ? QString::fromUtf8(caption) : shown.fieldName;
        return shown;
    };
    l2->setColumns({column("品名"), column("现有库存", "库存"), column("报价"), column("贵宾价"),
                    column("进价")});
    // The goods' names take what the figures leave.
    l2->setFillField(QStringLiteral("品名"));
    e_1 = new QLineEdit;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_1->setPlaceholderText(QStringLiteral("品名或助记码查询"));
    e_2 = new QComboBox;
    e_2->setObjectName(QStringLiteral("e_2"));
    e_2->setEditable(true);
    e_2->addItems(GoodsCategories);
    QToolButton *xp1 = NamedToolButton("xp1", QStringLiteral("查询"));
    QToolButton *close = NamedToolButton("bt2", QStringLiteral("关闭"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(e_1, 1);
    bar->addWidget(e_2);
    bar->addWidget(xp1);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(l2, 1);
    layout->addLayout(bar);
    const auto searchGoods = [this] {
        RunGuarded(messages(), [this] { quotes().searchGoods(e_1->text(), e_2->currentText()); });
    };
    // textEdited reports the operator's typing only, so text set by code starts no search.
    // Choosing a category does not search by itself either; the next search reads it.
    connect(e_1, &QLineEdit::textEdited, this, searchGoods);
    connect(e_1, &QLineEdit::returnPressed, this, searchGoods);
    connect(xp1, &QToolButton::clicked, this, searchGoods);
    connect(close, &QToolButton::clicked, panel, &QWidget::hide);
    OnPick(l2, this, &TZComputerfrm::pickGoods);
    panel->hide();
    return panel;
}

// Opens the goods list for one slot: the rules decide whether it may open and remember the slot,
// then the goods of the slot's category are listed and the panel is placed beside it.
void TZComputerfrm::openGoodsList(int slot)
{
    // Stays false unless the guarded call completes and assigns it, so a refusal or a failure
    // leaves the panel as it was.
    bool lists = false;
    RunGuarded(messages(), [&] { lists = quotes().openSlotList(slot); });
    if (!lists)
        return;
    const QString word = QString::fromUtf8(QuoteSlotNumber(slot).iconWord);
    RunGuarded(messages(), [&] { quotes().listGoods(word); });
    // Keeps the category box in step with the goods listed, so that typing in e_1 searches on
    // within this category.
    e_2->setEditText(word);
    auto *l2 = l1->findChild<DataGrid *>(QStringLiteral("l2"));
    l2->setColumnHidden(4, !m_costsShown);
    // Placed before it is shown, since resizeEvent() does not move a hidden list and its old
    // geometry may be out of date.
    placeGoodsList();
    l1->show();
    l1->raise();
    l2->fitColumnsToContents();
    e_1->setFocus();
}

void TZComputerfrm::placeGoodsList()
{
    // Over the other side's text, price and cost boxes, whole rows of them: the slot being
    // filled stays in sight, and so do that side's icons (其它 retargets an open list). Where
    // the rows are lower than the list, it reaches up over the header.
    findChild<QWidget *>(QStringLiteral("slots"))->layout()->activate(); // costs shown or hidden
    // The side to cover is derived from the slot being filled, so the rules must already hold the
    // new current slot when this runs.
    const QuoteSide side = GoodsListSideFor(quotes().currentSlot());
    QRect covered;
    for (const QuoteSlot &slot : QuoteSlots()) {
        if (slot.side != side)
            continue;
        for (const QString &field : {slot.text(), slot.priceColumn(), slot.costColumn()}) {
            // isHidden() tells whether the box itself was hidden, whatever its parents' state.
            // Hidden cost boxes are skipped, which makes the list narrower while costs are off.
            const auto *box = findChild<QLineEdit *>(field);
            if (box && !box->isHidden())
                covered |= QRect(box->mapTo(this, QPoint()), box->size());
        }
    }
    // The lower edges are kept together. Boxes from y 200 to 499 are 300 high, so the list takes
    // 415 and starts at 499 + 1 - 415 = 85; with a bottom of 350 the result would be -64 and is
    // held at 0. The + 1 is there because QRect::bottom() is the last row inside.
    const int height = std::max(covered.height(), GoodsListHeight);
    l1->setGeometry(covered.left(), std::max(0, covered.bottom() + 1 - height), covered.width(),
                    height);
}

void TZComputerfrm::resizeEvent(QResizeEvent *event)
{
    RecordWindow::resizeEvent(event);
    // l1 is null until the constructor has built the list. A hidden list needs no move, as opening
    // it places it anew.
    if (l1 && l1->isVisible())
        placeGoodsList();
}

// Takes the chosen goods into the current slot. The list closes whether or not that succeeds; only
// after a successful pick does the focus go to the slot's price box, ready for correction.
void TZComputerfrm::pickGoods()
{
    bool picked = false;
    RunGuarded(messages(), [&] { picked = quotes().pickGoods(); });
    l1->hide();
    if (picked)
        if (auto *price =
                findChild<QLineEdit *>(QuoteSlotNumber(quotes().currentSlot()).priceColumn()))
            price->setFocus();
}

// Asks the rules for the figures each time instead of keeping them, so it has to be called after
// each change that affects them.
void TZComputerfrm::showFigures()
{
    const QuoteRules &q = quotes();
    e32->setText(q.cost().toString(2));
    e34->setText(q.profit().toString(2));
    e39->setText(q.total().toString(2));
}

void TZComputerfrm::showLook()
{
    Dataset &row = rules().list();
    // A closed or empty list gives an empty state, which is passed on to QuoteLookOf() like any
    // other.
    const QString state =
        row.isOpen() && !row.isEmpty() ? row.asString(QStringLiteral("状态")) : QString();
    const QuoteStateLook look = QuoteLookOf(state);
    modelLabel->setText(look.modelLabel);
    contactLabel->setText(look.contactLabel);
    // The stamps lie with the report files.
    const QPixmap picture(QDir(m_reportFolder).filePath(look.stamp));
    // Without a readable picture the state's name stands in its place. A label shows either text
    // or pixmap, so each call replaces the other. Scaling keeps the proportions: 200 by 80 becomes
    // 100 by 40.
    if (picture.isNull())
        stamp->setText(state);
    else
        stamp->setPixmap(picture.scaledToHeight(40, Qt::SmoothTransformation));
}

// Flips the flag first, then brings the cost widgets, the button's caption and the 进价 column in
// line with it.
void TZComputerfrm::toggleCosts()
{
    m_costsShown = !m_costsShown;
    for (QWidget *item : std::as_const(m_costItems))
        item->setVisible(m_costsShown);
    b6->setText(m_costsShown ? QStringLiteral("取消成本") : QStringLiteral("显示成本"));
    // 进价 of the goods list, shown with the costs.
    l1->findChild<DataGrid *>(QStringLiteral("l2"))->setColumnHidden(4, !m_costsShown);
    // Showing or hiding the cost boxes changes the area the open list has to cover.
    if (l1->isVisible())
        placeGoodsList();
}

void TZComputerfrm::search()
{
    if (F1->text().isEmpty())
        return;
    runSearch(quotes().searchList(F1->text()), F1);
}

// Applies the editing state to what this class added, after the base has dealt with its own
// controls. Copying and the state buttons are available only outside editing, the slot boxes only
// during it.
void TZComputerfrm::showState()
{
    RecordWindow::showState();
    const bool editing = rules().isEditing();
    for (QWidget *box : std::as_const(m_slotBoxes))
        binder()->setReadOnly(box, !editing);
    b7->setEnabled(!editing);
    for (QToolButton *button : std::as_const(stateButtons))
        button->setEnabled(!editing);
    // The goods list fills the record being edited, so it closes when editing ends. The null tests
    // here and below cover calls made before the constructor has created these widgets.
    if (!editing && l1)
        l1->hide();
    if (e32)
        showFigures();
}

void RegisterServiceQuoteWindows(WindowRegistry &windows)
{
    windows.add<TZComputerfrm>([](const WindowContext &c) { return new TZComputerfrm(c); });
}
