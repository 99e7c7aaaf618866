/*
 * Builds the stock-in window and the two windows for splitting and assembling goods on top of
 * StockWindow. Stock-in adds pack boxes whose values travel to the rules through readPack() and
 * back through showPack(). The other two share HeaderGoodsWindow, where one product stands in the
 * header and is chosen by typed search or by the finder; both ways end in the rules, and
 * showGoods() then displays the result. Their rules differ, but the shared code reaches them
 * through the HeaderGoodsRules reference.
 */
#include "stock/production_windows.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/ui/form_helpers.h"
#include "core/data/field_format.h"
#include "core/data/result_columns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Assembly components enter their serials with their own right.
constexpr int kAssemblySerialRight = 19;

// Leaves the column editable, unlike the grids' usual read-only columns; a caller that wants it
// locked sets readOnly itself, as is done for the quantity.
GridColumn packColumn(const char *field, const char *caption)
{
    GridColumn column;
    column.fieldName = QString::fromUtf8(field);
    column.caption = QString::fromUtf8(caption);
    column.width = 60;
    return column;
}

QLineEdit *entryBox(const char *name, int width)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(width);
    return box;
}

} // namespace

// ---- stock-in ------------------------------------------------------------------------------

TInWarefrm::TInWarefrm(const WindowContext &context)
    : StockWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setUp(m_rules, QStringLiteral("产品进仓管理"));
    DataModule &dm = context.dm;
    QComboBox *a1 = listBox("a1", "进仓仓库", dm.Q_Warehouse, "仓库编号", "仓库名字",
                            &DataModule::FilterWarehouseLookup);
    QComboBox *a2 = listBox("a2", "进仓部门", dm.Q_Department, "编号", "部门名称",
                            &DataModule::FilterDepartmentLookup);
    QComboBox *a3 =
        listBox("a3", "仓管员", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QComboBox *a4 =
        listBox("a4", "送料员", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QToolButton *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    QToolButton *SB2 = NamedToolButton("SB2", QStringLiteral("..."));
    // SB1 and SB2 share one handler and differ only in the caller number, which decides what the
    // finder is opened for.
    connect(SB1, &QToolButton::clicked, this, [this] { pickEmployee(73); });
    connect(SB2, &QToolButton::clicked, this, [this] { pickEmployee(74); });
    QDateEdit *d1 = dateBox("d1", "进仓日期");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    frameWidget().binder().bind(E_maker, QStringLiteral("操作员"));
    frameWidget().binder().setReadOnly(E_maker, true);
    put(0, 0, QStringLiteral("进仓日期"), d1);
    put(0, 1, QStringLiteral("进仓仓库"), a1);
    put(1, 0, QStringLiteral("仓管人员"), a3, SB1);
    put(1, 1, QStringLiteral("送料部门"), a2);
    put(2, 0, QStringLiteral("送料员工"), a4, SB2);
    put(2, 1, QStringLiteral("备注"), E_note);
    put(3, 0, QStringLiteral("制 单 人"), E_maker);

    // The pack boxes under the line panel: 件数 × 每件数量 = 总数量.
    e7 = entryBox("e7", 60);
    e8 = new QComboBox;
    e8->setObjectName(QStringLiteral("e8"));
    e8->addItems(PackUnits());
    e9 = entryBox("e9", 60);
    auto *packs = new QWidget;
    auto *packRow = new QHBoxLayout(packs);
    packRow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, box] :
         {std::pair<const char *, QWidget *>{"件数", e7}, {"件单位", e8}, {"每件数量", e9}}) {
        packRow->addWidget(new QLabel(QString::fromUtf8(caption)));
        packRow->addWidget(box);
    }
    packRow->addStretch();
    frameWidget().addEntryWidget(packs);
    packs->setVisible(false);
    DocumentFrame &frame = m_rules.frame();
    // The pack boxes start hidden and are shown only while a document is edited, following each
    // state change.
    connect(&frame, &DocumentFrame::stateChanged, packs,
            [this, packs] { packs->setVisible(m_rules.frame().editing()); });
    Database &db = *dm.Connection1();
    // The limits are taken from the database columns that store the values, so the boxes follow
    // the table's definition instead of repeating it.
    LimitToColumn(e7,
                  TableColumnRule(db, QStringLiteral("仓库进仓明细"), QStringLiteral("件数量")));
    LimitToColumn(e9,
                  TableColumnRule(db, QStringLiteral("仓库进仓明细"), QStringLiteral("件规格")));
    for (QLineEdit *box : {e7, e9})
        connect(box, &QLineEdit::textEdited, this, &TInWarefrm::readPack);
    // Unlike textEdited, currentTextChanged also fires when code changes the text, which is why
    // showPack() blocks the signals of e8.
    connect(e8, &QComboBox::currentTextChanged, this, &TInWarefrm::readPack);
    connect(&frame, &DocumentFrame::entryChanged, this, &TInWarefrm::showPack);

    // Only the pack cells change in the grid; the quantity follows them.
    GridColumn packUnit = packColumn("件单位", "件单位");
    GridColumn quantity = packColumn("数量", "总数量");
    quantity.readOnly = true;
    // Fields and captions cross over here: field 件数量 is captioned 件数 (the number of packs), while
    // the caption 件数量 belongs to field 件规格 (the amount in each pack).
    frameWidget().addLineColumns(
        {packColumn("件数量", "件数"), packUnit, packColumn("件规格", "件数量"), quantity});
    bottomStrip(8);
    finish(3, 1, QStringLiteral("进仓商品总值:"), false, true);
    showPack();
    // With its four pack columns the lines need more than the header's width: at the header's
    // width the goods name would shrink to a few characters.
    setWindowState(Qt::WindowMaximized);
}

// Copies the pack entry into the boxes, and runs each time the frame reports a changed entry.
void TInWarefrm::showPack()
{
    const PackEntry &pack = m_rules.pack();
    e7->setText(pack.packs);
    {
        // Without the blocker, setting the unit would run readPack() halfway through, while e9
        // still shows the old text. With 10 in e9 and 12 in the entry, the 10 would be read back
        // and the 12 lost. The block ends with the scope.
        const QSignalBlocker shown(e8);
        e8->setCurrentText(pack.unit);
    }
    e9->setText(pack.perPack);
}

// Reads all three boxes whichever one changed, then lets the rules work on the complete entry. The
// quantity is copied back to e_quantity by hand; that box is looked up by object name, and the
// step is skipped if there is none.
void TInWarefrm::readPack()
{
    PackEntry &pack = m_rules.pack();
    pack.packs = e7->text();
    pack.unit = e8->currentText();
    pack.perPack = e9->text();
    m_rules.PackChanged();
    if (auto *quantity = findChild<QLineEdit *>(QStringLiteral("e_quantity")))
        quantity->setText(m_rules.frame().entry().quantity);
}

// Ignored outside editing. The pick goes to the rules, which write it to the document.
void TInWarefrm::pickEmployee(int caller)
{
    if (!m_rules.frame().editing())
        return;
    if (const std::optional<FinderPick> pick = find(caller))
        m_rules.ApplyFinderPick(*pick);
}

// ---- splitting and assembling --------------------------------------------------------------

HeaderGoodsWindow::HeaderGoodsWindow(const WindowContext &context, HeaderGoodsRules &rules)
    : StockWindow(context)
    , m_headerRules(rules)
{
}

// Called from the bodies of the derived constructors, not from the base constructor: the rules are
// members of the derived class and do not exist yet while the base is built, so the base may only
// store the reference. Captions and field names come from side(), which lets one layout serve both
// windows. A serialMode of 0 leaves out the bottom strip.
void HeaderGoodsWindow::build(const QString &title, const QString &totalCaption, bool valueBox,
                              int serialMode, int serialRight)
{
    setUp(m_headerRules, title);
    const HeaderGoodsSide &side = m_headerRules.side();
    const QString noun = QString::fromUtf8(side.noun);
    DataModule &dm = m_context.dm;
    QComboBox *a1 = listBox("a1", side.warehouse, dm.Q_Warehouse, "仓库编号", "仓库名字",
                            &DataModule::FilterWarehouseLookup);
    QComboBox *a2 = listBox("a2", "所属部门", dm.Q_Department, "编号", "部门名称",
                            &DataModule::FilterDepartmentLookup);
    QComboBox *a3 =
        listBox("a3", "经办员工", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QDateEdit *d1 = dateBox("d1", side.date);
    E_note = textBox("E_note", "备注");
    QLineEdit *s3 = textBox("s3", side.quantity);
    QLineEdit *s7 = textBox("s7", "成本价格");
    a4 = new QLineEdit;
    a4->setObjectName(QStringLiteral("a4"));
    a4->setPlaceholderText(QStringLiteral("输入名称查找"));
    QToolButton *SB1 = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    connect(SB1, &QToolButton::clicked, this, &HeaderGoodsWindow::pickGoods);
    connect(a4, &QLineEdit::textEdited, this, &HeaderGoodsWindow::searchGoods);
    found = new QListWidget;
    found->setObjectName(QStringLiteral("found"));
    found->setMaximumHeight(90);
    found->hide();
    connect(found, &QListWidget::itemActivated, this, &HeaderGoodsWindow::takeFoundGoods);
    connect(a4, &QLineEdit::returnPressed, this, &HeaderGoodsWindow::takeFoundGoods);
    s1 = shownBox("s1", 90);
    s2 = shownBox("s2", 90);
    s4 = shownBox("s4", 90);
    s5 = shownBox("s5", 90);
    s6 = shownBox("s6", 90);
    // Stays null in a window without the value box, so each use has to test it first.
    s8 = valueBox ? shownBox("s8", 90) : nullptr;
    put(0, 0, noun + QStringLiteral("仓库"), a1);
    put(0, 1, noun + QStringLiteral("日期"), d1);
    put(0, 2, QStringLiteral("所属部门"), a2);
    put(1, 0, QStringLiteral("经办人员"), a3);
    put(1, 1, QStringLiteral("备 注(M)"), E_note);
    put(1, 2, noun + QStringLiteral("商品"), a4, SB1);
    // The match list sits in column 5 and spans rows 2 to 4, below the goods box in row 1.
    headerGrid()->addWidget(found, 2, 5, 3, 1);
    put(2, 0, QStringLiteral("商品类别"), s1);
    put(2, 1, QStringLiteral("现有库存"), s4);
    put(3, 0, noun + QStringLiteral("数量"), s3);
    put(3, 1, QStringLiteral("成本价格"), s7);
    put(4, 0, QStringLiteral("单位"), s6);
    put(4, 1, QStringLiteral("产地"), s5);
    put(5, 0, QStringLiteral("规格"), s2);
    if (s8)
        put(5, 1, QStringLiteral("合共金额"), s8);

    DocumentFrame &frame = m_headerRules.frame();
    // Only goods, quantity and cost price affect what showGoods() displays, so changes to other
    // header fields are ignored.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this, &side](const QString &field) {
        if (field == QString::fromUtf8(side.goods) || field == QString::fromUtf8(side.quantity) ||
            field == u"成本价格")
            showGoods();
    });
    connect(&frame.header(), &Dataset::afterScroll, this, &HeaderGoodsWindow::showGoods);
    // The remark has a further lock from the rules, so it can be read-only even during editing. A
    // match list left open from before the change of state is hidden.
    connect(&frame, &DocumentFrame::stateChanged, this, [this] {
        E_note->setReadOnly(m_headerRules.remarkReadOnly() || !m_headerRules.frame().editing());
        a4->setReadOnly(!m_headerRules.frame().editing());
        found->hide();
        showGoods();
    });
    if (serialMode != 0)
        bottomStrip([serialMode] { return serialMode; }, serialRight);
    finish(6, 0, totalCaption, true, side.clearsStatusPanes);
    showGoods();
}

// Shows a dash in the goods facts when the header has no product. Stock is formatted with 4 passed
// as the number of decimals.
void HeaderGoodsWindow::showGoods()
{
    const std::optional<HeaderGoodsInfo> goods = m_headerRules.headerGoods();
    // While the user types in a4 the text is a search, not the product's name; writing the name
    // here would wipe it out.
    if (!a4->hasFocus())
        a4->setText(goods ? goods->name : QString());
    const QString none = QStringLiteral("-");
    s1->setText(goods ? goods->category : none);
    s2->setText(goods ? goods->sizeModel : none);
    s5->setText(goods ? goods->origin : none);
    s6->setText(goods ? goods->unit : none);
    s4->setText(goods ? QuantityText(goods->stock, 4) : none);
    if (s8)
        s8->setText(MoneyText(m_headerRules.headerValue()));
}

// Runs at each edit of a4. The old matches are cleared first, so a failed search or one outside
// editing leaves nothing for takeFoundGoods() to pick. The matches are read from the shared
// dataset Q_foundpro and copied into the list at once.
void HeaderGoodsWindow::searchGoods(const QString &text)
{
    found->clear();
    if (!m_headerRules.frame().editing() || !m_headerRules.SearchHeaderGoods(text)) {
        found->hide();
        return;
    }
    Dataset &goods = m_context.dm.Q_foundpro;
    for (int row = 0; row < goods.recordCount(); ++row) {
        auto *item = new QListWidgetItem(goods.valueAt(row, QStringLiteral("品名")).toString());
        // The goods number travels with the item, as names need not be unique and takeFoundGoods()
        // chooses by number.
        item->setData(Qt::UserRole, goods.valueAt(row, QStringLiteral("商品编号")));
        found->addItem(item);
    }
    // Selecting the first match lets Enter in a4 take it without touching the list.
    found->setCurrentRow(0);
    found->setVisible(found->count() > 0);
}

// Serves both Enter in a4 and activating an item in the list. With no current item it only hides
// the list and changes nothing in the document.
void HeaderGoodsWindow::takeFoundGoods()
{
    QListWidgetItem *item = found->currentItem();
    found->hide();
    if (!item)
        return;
    RunGuarded(m_context.messages,
               [&] { m_headerRules.ChooseHeaderGoods(item->data(Qt::UserRole).toInt()); });
    // Focus must leave a4 before showGoods(), which skips the box while it has focus; otherwise
    // the typed fragment would remain instead of the chosen name.
    a4->clearFocus();
    showGoods();
    if (auto *goodsBox = findChild<QWidget *>(QStringLiteral("E_tm")))
        goodsBox->setFocus();
}

// Outside editing nothing happens. The finder is opened with the caller number from side(), and
// the goods are shown again whether or not something was picked.
void HeaderGoodsWindow::pickGoods()
{
    if (!m_headerRules.frame().editing())
        return;
    if (const std::optional<FinderPick> pick = find(m_headerRules.side().finderCaller))
        m_headerRules.ApplyFinderPick(*pick);
    showGoods();
}

// Passing m_rules to the base before it is constructed works only because the base constructor
// merely binds the reference. This window has the value box and passes no serial mode.
TSellPF_frm::TSellPF_frm(const WindowContext &context)
    : HeaderGoodsWindow(context, m_rules)
    , m_rules(context.session, context.dm, context.messages, this)
{
    build(QStringLiteral("产品拆零管理"), QStringLiteral("拆分后总金额"), true);
}

// Has no value box, so s8 stays null, but passes a serial mode and the right for entering
// component serials, which gives it the bottom strip.
TYsellpffrm::TYsellpffrm(const WindowContext &context)
    : HeaderGoodsWindow(context, m_rules)
    , m_rules(context.session, context.dm, context.messages, this)
{
    build(QStringLiteral("产品组合装配"), QStringLiteral("装配后总金额"), false, 9,
          kAssemblySerialRight);
}
