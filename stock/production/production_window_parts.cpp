/*
 * Supplies the shared pieces of the production windows: boxes, read-only grids, the tool bar, the
 * layout and the panel for entering a material line. A window makes the tool bar first, passes its
 * buttons to ConnectProductionButtons() and its bar to LayOutProductionWindow(), which places
 * everything in the window. MaterialLinePanel mirrors the frame's entry: typing goes from the
 * boxes to the rules, and entryChanged brings the result back through showEntry(). The handlers
 * keep references to the rules, frame and messages, so those must live as long as the controls can
 * raise signals.
 */
#include "stock/production/production_window_parts.h"

#include "common/frame/document_frame.h"
#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "stock/production/production_document.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The width is a guide, not a fixed size: 200 gives a box of 80 to 400 pixels, while 40 gives one
// of 40 to 80. The minimum is capped at 80 so that wide boxes can still shrink in a narrow window.
QLineEdit *ProductionBox(const char *name, int width, bool readOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(std::min(width, 80));
    box->setMaximumWidth(width * 2);
    box->setReadOnly(readOnly);
    return box;
}

// Replaces the minimum set by ProductionBox(), so it has to be called after it.
void KeepTextWhole(QLineEdit *box, int characters)
{
    // One character more than the digits: letters of a prefix may be wider than digits.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // For 15 characters this is the width of 16 zeros in the box's own font, plus 4 pixels and the
    // frame on both sides.
    box->setMinimumWidth(
        box->fontMetrics().horizontalAdvance(QString(characters + 1, QLatin1Char('0'))) + 4 +
        2 * frame);
}

// Columns come out read-only. Field names and captions are converted as UTF-8 because they hold
// Chinese text; fromLatin1, which serves for the control names, would garble them.
GridColumn ProductionColumn(const char *field, const char *caption, int width, const char *format)
{
    GridColumn column;
    column.fieldName = QString::fromUtf8(field);
    column.caption = QString::fromUtf8(caption);
    column.width = width;
    column.readOnly = true;
    column.displayFormat = QString::fromUtf8(format);
    return column;
}

// The model reads `rows` through a pointer, so the dataset must outlive it. The model belongs to
// `owner` and the grid has no parent yet; a layout or splitter adopts the grid later. Both model
// and grid are set read-only, so cells can't be edited here.
DataGrid *ProductionGrid(const char *name, Dataset &rows, const QList<GridColumn> &columns,
                         QObject *owner)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    auto *model = new DatasetModel(&rows, owner);
    model->setReadOnly(true);
    grid->setModel(model);
    grid->setReadOnly(true);
    grid->setColumns(columns);
    return grid;
}

// The widgets are made without a parent and adopted as the bar takes them; the bar itself stays
// without one until LayOutProductionWindow() adds it. Only the exit button is connected here, the
// others by ConnectProductionButtons() and by the window.
ProductionToolbar MakeProductionToolbar(QWidget *window, const QList<QWidget *> &tools,
                                        const QString &searchCaption,
                                        const QList<QWidget *> &searchTools)
{
    ProductionToolbar made{new QToolBar,
                           {NamedToolButton("b2", QStringLiteral("新增")),
                            NamedToolButton("b3", QStringLiteral("修改")),
                            NamedToolButton("b4", QStringLiteral("删除")),
                            NamedToolButton("b5", QStringLiteral("打印")),
                            new QCheckBox(QStringLiteral("打印格式设计"))},
                           ProductionBox("F1", 150)};
    const ProductionButtons &b = made.buttons;
    for (QWidget *widget : QList<QWidget *>{b.b2, b.b3, b.b4, b.b5, b.design} + tools)
        made.bar->addWidget(widget);
    made.bar->addSeparator();
    made.bar->addWidget(new QLabel(searchCaption));
    for (QWidget *widget : QList<QWidget *>{made.F1} + searchTools)
        made.bar->addWidget(widget);
    made.bar->addSeparator();
    auto *b1 = NamedToolButton("b1", QStringLiteral("退出"));
    made.bar->addWidget(b1);
    QObject::connect(b1, &QToolButton::clicked, window, [window] { CloseOwnWindow(window); });
    return made;
}

void LayOutProductionWindow(QWidget *window, QToolBar *bar, DataGrid *list,
                            const QList<QWidget *> &detail)
{
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Only the last part gets a stretch factor of 1, so extra height goes to it; `detail` must
    // hold at least one part for last() to be valid.
    for (QWidget *part : detail)
        rightLayout->addWidget(part, part == detail.last() ? 1 : 0);
    auto *split = new QSplitter;
    split->addWidget(list);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The list shows its columns whole where the screen has room; the details take the rest.
    const int listWidth = list->wholeColumnsWidth();
    // The sizes work as proportions of the width the splitter really gets: a list of 300 starts at
    // 300 to 1100. Later resizing favours the right side through its stretch factor.
    split->setSizes({listWidth, 1400 - listWidth});
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    // A list beside its document: the window takes the whole work area, as the lists of the
    // other stock windows do.
    window->setWindowState(Qt::WindowMaximized);
}

// The goods name column takes its caption, and the quantity column its format, from the caller.
// Captions may differ from fields: 总数量 shows 含损耗数量, the quantity with loss, beside the plain 数量.
DataGrid *MaterialLinesGrid(MaterialDocument &rules, Messages &messages,
                            const char *materialCaption, const char *quantityFormat, QObject *owner)
{
    DataGrid *grid = ProductionGrid("G_1", rules.frame().lines(),
                                    {ProductionColumn("商品编号", "商品编号", 60),
                                     ProductionColumn("品名", materialCaption, 150),
                                     ProductionColumn("数量", "数量", 60, quantityFormat),
                                     ProductionColumn("商品单位", "单位", 40),
                                     ProductionColumn("最新进价", "最新进价", 70, "0.00##"),
                                     ProductionColumn("含损耗数量", "总数量", 70, "#,##0.####"),
                                     ProductionColumn("损耗", "损耗%", 60, "0.0000"),
                                     ProductionColumn("小计", "所需成本", 80, "#,##0.00##")},
                                    owner);
    // With this policy Qt builds the context menu from the grid's own actions, so adding the
    // action is enough to show it.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *deleteLine = new QAction(QStringLiteral("删行-删除本商品"), grid);
    grid->addAction(deleteLine);
    QObject::connect(deleteLine, &QAction::triggered, grid, [&rules, &messages] {
        RunGuarded(messages, [&rules] { rules.frame().DeleteLine(); });
    });
    return grid;
}

// Each pair takes two grid columns. With perRow 4, index 5 lands in row 1 with its caption in
// column 2 and its control in column 3.
void PutCaptioned(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &controls, int perRow)
{
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < controls.size(); ++i) {
        grid->addWidget(new QLabel(controls[i].first), i / perRow, (i % perRow) * 2);
        grid->addWidget(controls[i].second, i / perRow, (i % perRow) * 2 + 1);
    }
}

QLabel *ProductPictureBox()
{
    auto *box = new QLabel;
    box->setObjectName(QStringLiteral("pic"));
    box->setFixedSize(150, 120);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

void ShowProductPicture(QLabel *box, const QByteArray &jpeg)
{
    // Empty or undecodable data gives a null image, which clears the box so that no earlier
    // picture remains.
    const QImage picture = QImage::fromData(jpeg);
    if (picture.isNull()) {
        box->clear();
        return;
    }
    // The picture keeps its proportions: one of 600 by 240 is drawn at 150 by 60 in the 150 by 120
    // box.
    box->setPixmap(QPixmap::fromImage(
        picture.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

MaterialLinePanel::MaterialLinePanel(MaterialDocument &rules, Messages &messages,
                                     const QString &priceCaption, QWidget *parent)
    : QWidget(parent)
    , m_rules(rules)
    , m_messages(messages)
{
    DocumentFrame &frame = rules.frame();
    auto *P1 = new QWidget;
    P1->setObjectName(QStringLiteral("P1"));
    E_tm = ProductionBox("E_tm", 110);
    E_tm->setToolTip(QStringLiteral("商品编号、助记码或条形码(上下键:移动光标行)"));
    E_tm->setPlaceholderText(QStringLiteral("编号、助记码或条形码"));
    e_proname = ProductionBox("e_proname", 160);
    e1 = ProductionBox("e1", 70, true);
    e2 = ProductionBox("e2", 60);
    LimitToColumn(e2, ColumnRule::decimal(18, 4));
    e3 = ProductionBox("e3", 40, true);
    e4 = ProductionBox("e4", 80);
    LimitToColumn(e4, ColumnRule::money());
    e5 = ProductionBox("e5", 60);
    LimitToColumn(e5, ColumnRule::decimal(9, 4));
    auto *row = new WrappingRowLayout(P1);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QWidget *>> boxes = {
        {QStringLiteral("商品"), E_tm},  {QStringLiteral("名称"), e_proname},
        {QStringLiteral("类别"), e1},    {QStringLiteral("数量"), e2},
        {QStringLiteral("单位"), e3},    {priceCaption, e4},
        {QStringLiteral("生产损耗"), e5}};
    for (const auto &[caption, box] : boxes) {
        // Overrides the minimum from ProductionBox() with half the size hint, so the boxes can
        // narrow. Each caption is added together with its box as one unit.
        box->setMinimumWidth(box->sizeHint().width() / 2);
        row->addUnit({new QLabel(caption), box});
    }
    g3 =
        ProductionGrid("g3", frame.matches(),
                       {ProductionColumn("品名", "品名", 180), ProductionColumn("类别", "类别", 80),
                        ProductionColumn("进价", "进价", 70, "0.00")},
                       this);
    g3->setMaximumHeight(150);
    g3->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(P1);
    layout->addWidget(g3);

    const auto picked = [this] { emit focusWanted(m_rules.frame().focus()); };
    // textEdited is not raised by setText(), so showEntry() can rewrite this box without starting
    // another goods search.
    connect(E_tm, &QLineEdit::textEdited, this, [this](const QString &text) {
        RunGuarded(m_messages, [&] { m_rules.frame().GoodsTyped(text); });
    });
    // Focus moves on only when the entry has a name after the lookup; otherwise it stays in E_tm,
    // where the text can be corrected.
    connect(E_tm, &QLineEdit::returnPressed, this, [this, picked] {
        RunGuarded(m_messages, [this] { m_rules.frame().GoodsEnter(E_tm->text()); });
        if (!m_rules.frame().entry().name.isEmpty())
            picked();
    });
    // Typed names are kept in the entry as they stand; only emptying the box calls NameChanged().
    connect(e_proname, &QLineEdit::textEdited, this, [this](const QString &name) {
        m_rules.frame().entry().name = name;
        if (name.isEmpty())
            m_rules.frame().NameChanged();
    });
    connect(e2, &QLineEdit::returnPressed, e4, qOverload<>(&QWidget::setFocus));
    connect(e4, &QLineEdit::returnPressed, e5, qOverload<>(&QWidget::setFocus));
    // The order matters: readEntry() hands over the typed values, AddMaterial() works on them,
    // showEntry() shows what the rules left in the entry, and the focus request comes last because
    // it depends on the outcome.
    connect(e5, &QLineEdit::returnPressed, this, [this] {
        readEntry();
        RunGuarded(m_messages, [this] { m_rules.AddMaterial(); });
        showEntry();
        emit focusWanted(m_rules.focus());
    });
    OnPick(g3, this, [this, picked] {
        m_rules.frame().PickMatch();
        picked();
    });
    connect(&frame, &DocumentFrame::entryChanged, this, &MaterialLinePanel::showEntry);
    connect(&frame, &DocumentFrame::matchesShownChanged, g3, &QWidget::setVisible);
    DropsDown(g3, E_tm, [&frame] { frame.HideMatches(); });
    E_tm->installEventFilter(this);
    g3->installEventFilter(this);
    showEntry();
}

QWidget *MaterialLinePanel::matchesGrid() const
{
    return g3;
}

// Quantity, price and loss have no handler for typing, so they reach the rules only here. Loss is
// kept on the rules, not in LineEntry. Goods and name are passed on by their own handlers.
void MaterialLinePanel::readEntry()
{
    LineEntry &entry = m_rules.frame().entry();
    entry.quantity = e2->text();
    entry.price = e4->text();
    m_rules.loss = e5->text();
}

// Overwrites all seven boxes, so a quantity, price or loss typed but not yet taken by readEntry()
// is replaced by the stored value.
void MaterialLinePanel::showEntry()
{
    const LineEntry &entry = m_rules.frame().entry();
    E_tm->setText(entry.goods);
    e_proname->setText(entry.name);
    e1->setText(entry.category);
    e2->setText(entry.quantity);
    e3->setText(entry.unit);
    e4->setText(entry.price);
    e5->setText(m_rules.loss);
}

// Serves both E_tm and g3. A key that GoodsBoxKey() handles is swallowed by returning true; other
// events go on to the widget as usual.
bool MaterialLinePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        GoodsBoxKey(watched, static_cast<QKeyEvent *>(event)->key(), E_tm, g3))
        return true;
    return QWidget::eventFilter(watched, event);
}

// b2 and b3 each do two jobs, chosen by frame.editing() at the moment of the click: b2 saves or
// starts a new document, b3 cancels or modifies. The callbacks are copied into the handlers
// because they are used long after this function returns, while `messages` and `frame` are held by
// reference.
void ConnectProductionButtons(QWidget *window, Messages &messages, DocumentFrame &frame,
                              const ProductionButtons &buttons, const QString &modifyFocus,
                              const std::function<void(const QString &)> &focus,
                              const std::function<void(bool design)> &print)
{
    QObject::connect(buttons.b2, &QToolButton::clicked, window, [&messages, &frame, focus] {
        RunGuarded(messages, [&] {
            if (frame.editing())
                frame.Save();
            else
                frame.New();
            // Runs after saving as well as after starting a new document, and goes to the control
            // the frame names at that point.
            focus(frame.focus());
        });
    });
    QObject::connect(buttons.b3, &QToolButton::clicked, window,
                     [&messages, &frame, focus, modifyFocus] {
                         RunGuarded(messages, [&] {
                             // Focus moves only if Modify() agrees; after a cancel or a declined
                             // change it is left alone.
                             if (frame.editing())
                                 frame.Cancel();
                             else if (frame.Modify())
                                 focus(modifyFocus);
                         });
                     });
    QObject::connect(buttons.b4, &QToolButton::clicked, window,
                     [&messages, &frame] { RunGuarded(messages, [&] { frame.Delete(); }); });
    QCheckBox *design = buttons.design;
    // The design box is read at the click, so its latest setting decides between printing and
    // designing.
    QObject::connect(buttons.b5, &QToolButton::clicked, window, [&messages, design, print] {
        RunGuarded(messages, [&] { print(design->isChecked()); });
    });
    QObject::connect(design, &QCheckBox::toggled, window, [&frame, design] {
        GuardReportDesignBox([&frame](int right) { return frame.checkRight(right); }, design);
    });
}
