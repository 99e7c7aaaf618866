/*
 * Builds the parts panel, sends what the operator does to the rules object and its document frame,
 * and redraws the widgets from their state. Button and line actions go through run(), which guards
 * the step, refreshes, places the focus and announces a stored change. Quantity, price and note
 * live only in their boxes until readEntry() copies them into the frame's entry, so that copy has
 * to come before a save or an added line, and before a redraw that would overwrite them. In the
 * other direction the frame's signals call showState() and showEntry(), while loads, posts and
 * deletes of lines send the new fee out.
 */
#include "service/tickets/ticket_parts_panel.h"

#include "common/frame/document_frame_widget.h"
#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/database.h"
#include "core/data/dataset_model.h"
#include "core/data/result_columns.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name matters beyond styling: the rules name the next control to type into by its
// object name, so a renamed box has to be renamed there too.
QLineEdit *stripBox(const char *name, int width, bool readOnly = false)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    box->setReadOnly(readOnly);
    return box;
}

// Field names are Chinese and need UTF-8 decoding; the same text serves as the caption. The format
// is a plain pattern such as 0.00.
GridColumn column(const char *field, int width, bool readOnly, const char *format = "")
{
    GridColumn column;
    column.fieldName = QString::fromUtf8(field);
    column.caption = column.fieldName;
    column.width = width;
    column.readOnly = readOnly;
    column.displayFormat = QString::fromLatin1(format);
    return column;
}

} // namespace

TicketPartsPanel::TicketPartsPanel(const WindowContext &context, QWidget *parent)
    : FrameMemberWidget(parent)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages)
{
    DocumentFrame &frame = m_rules.frame();
    partsNo = stripBox("partsNo", 120, true);
    warehouse = new DropDownBox;
    warehouse->setObjectName(QStringLiteral("warehouse"));
    warehouse->setMinimumWidth(110);
    newButton = new QPushButton;
    newButton->setObjectName(QStringLiteral("partsNew"));
    modifyButton = new QPushButton;
    modifyButton->setObjectName(QStringLiteral("partsModify"));
    deleteButton = new QPushButton(QStringLiteral("删除"));
    deleteButton->setObjectName(QStringLiteral("partsDelete"));
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("以下是维修配件用料输入:")));
    head->addStretch(1);
    head->addWidget(new QLabel(QStringLiteral("配件单号")));
    head->addWidget(partsNo);
    head->addWidget(new QLabel(QStringLiteral("销售仓库")));
    head->addWidget(warehouse);
    for (QPushButton *button : {newButton, modifyButton, deleteButton})
        head->addWidget(button);

    E_tm = stripBox("E_tm", 110);
    E_tm->setPlaceholderText(QStringLiteral("编号、助记码或条码输入"));
    barcode = new QCheckBox(QStringLiteral("条码输入"));
    barcode->setObjectName(QStringLiteral("barcode"));
    e_proname = stripBox("e_proname", 140, true);
    e_type = stripBox("e_type", 70, true);
    e_quantity = stripBox("e_quantity", 45);
    e_unit = new QComboBox;
    e_unit->setObjectName(QStringLiteral("e_unit"));
    e_price = stripBox("e_price", 65);
    e_bz = new QComboBox;
    e_bz->setObjectName(QStringLiteral("e_bz"));
    // Has to be editable before lineEdit() is used further down, since QComboBox returns null
    // there for a box that is not editable. It also lets the operator type a note outside the
    // list.
    e_bz->setEditable(true);
    e_bz->addItems({QString(), QStringLiteral("赠品"), QStringLiteral("保修1个月"),
                    QStringLiteral("保修2个月"), QStringLiteral("保修3个月"),
                    QStringLiteral("保修6个月"), QStringLiteral("保修1年"),
                    QStringLiteral("保修2年"), QStringLiteral("保修3年"),
                    QStringLiteral("保修5年")});
    e_bz->setMinimumWidth(90);
    // The boxes take what the line's columns store, as it is typed.
    RunGuarded(m_messages, [&] {
        // The column rules come from the database, so they are read under the guard: if a lookup
        // fails, the remaining boxes go without a limit but the panel is still built.
        Database &db = *context.dm.Connection1();
        const QString table = QStringLiteral("Zorvik_销售明细");
        LimitToColumn(e_quantity, TableColumnRule(db, table, QStringLiteral("数量")));
        LimitToColumn(e_price, TableColumnRule(db, table, QStringLiteral("商品价格")));
        LimitToColumn(e_bz->lineEdit(), TableColumnRule(db, table, QStringLiteral("商品备注")));
    });
    strip = new QWidget;
    auto *stripLayout = new WrappingRowLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addUnit({E_tm, barcode});
    for (const auto &[caption, box] :
         std::initializer_list<std::pair<const char *, QWidget *>>{{"商品名称", e_proname},
                                                                   {"规格", e_type},
                                                                   {"数量", e_quantity},
                                                                   {"单位", e_unit},
                                                                   {"售价", e_price},
                                                                   {"商品备注", e_bz}})
        stripLayout->addUnit({new QLabel(QString::fromUtf8(caption)), box});

    g3 = new DataGrid;
    g3->setObjectName(QStringLiteral("g3"));
    auto *matches = new DatasetModel(&frame.matches(), this);
    matches->setColumnFields({QStringLiteral("商品编号"), QStringLiteral("品名"),
                              QStringLiteral("类别"), QStringLiteral("报价")});
    matches->setReadOnly(true);
    g3->setModel(matches);
    g3->setReadOnly(true);
    g3->setMaximumHeight(120);
    g3->hide();

    lines = new DataGrid;
    lines->setObjectName(QStringLiteral("partsLines"));
    lines->setModel(new DatasetModel(&frame.lines(), this));
    // Quantity, price and note are the columns that can be changed in place. That holds only
    // during editing, because showState() switches the whole grid and its model to read-only
    // otherwise.
    lines->setColumns({column("品名", 160, true), column("数量", 55, false),
                       column("单位", 45, true), column("商品价格", 75, false, "0.00"),
                       column("小计", 80, true, "0.00"), column("商品备注", 90, false)});
    lines->setFillField(QStringLiteral("品名"));
    lines->setMinimumHeight(90);
    lines->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *deleteLine = new QAction(QStringLiteral("删行-删除本商品"), lines);
    lines->addAction(deleteLine);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(strip);
    layout->addWidget(g3);
    layout->addWidget(lines, 1);

    connect(newButton, &QPushButton::clicked, this, [this] {
        // One button both starts and saves a sale, depending on the frame's state. The boxes are
        // read first so that Save() finds the text still standing in the strip.
        if (m_rules.frame().editing()) {
            readEntry();
            run([this] { return m_rules.Save(); }, true);
        } else {
            run([this] { return m_rules.New(); }, false);
        }
    });
    connect(modifyButton, &QPushButton::clicked, this, [this] {
        if (m_rules.frame().editing())
            run(
                [this] {
                    // Cancel() returns nothing, so the step reports true itself; with stores false
                    // this emits no saleStored.
                    m_rules.Cancel();
                    return true;
                },
                false);
        else
            run([this] { return m_rules.Modify(); }, false);
    });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { run([this] { return m_rules.Delete(); }, true); });
    // Passes false because removing a line is not a stored sale. The fee still follows, through
    // the dataset's afterDelete signal.
    connect(deleteLine, &QAction::triggered, this,
            [this] { run([this] { return m_rules.frame().DeleteLine(); }, false); });
    // activated fires for the operator's choice and not for setCurrentIndex(), so the refresh in
    // showState() does not write the warehouse back to the rules.
    connect(warehouse, &QComboBox::activated, this, [this] {
        RunGuarded(m_messages, [this] { m_rules.setWarehouse(warehouse->currentData().toInt()); });
    });
    // textEdited is not emitted by setText(), so refilling the box in showEntry() starts no
    // search. With barcode entry ticked, typing is ignored until Enter.
    connect(E_tm, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!barcode->isChecked())
            RunGuarded(m_messages, [&] { m_rules.frame().GoodsTyped(text); });
    });
    connect(E_tm, &QLineEdit::returnPressed, this, [this] {
        RunGuarded(m_messages, [this] {
            if (barcode->isChecked())
                m_rules.BarcodeEnter(E_tm->text().trimmed());
            else
                m_rules.frame().GoodsEnter(E_tm->text());
        });
        // The next control is known to whoever handled the Enter: the rules after a barcode, the
        // frame after a number or mnemonic.
        focusControl(barcode->isChecked() ? m_rules.focus() : m_rules.frame().focus());
    });
    connect(e_unit, &QComboBox::activated, this, [this] {
        RunGuarded(m_messages, [this] { m_rules.frame().ChooseUnit(e_unit->currentText()); });
    });
    // Enter walks the strip: quantity, then price, then note, and Enter in the note adds the line.
    connect(e_quantity, &QLineEdit::returnPressed, e_price, qOverload<>(&QWidget::setFocus));
    connect(e_price, &QLineEdit::returnPressed, e_bz, qOverload<>(&QWidget::setFocus));
    connect(e_bz->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Must precede AddLine(), which works on the frame's entry, and also the redraw in run(),
        // which would put the old entry back into the boxes.
        readEntry();
        run([this] { return m_rules.frame().AddLine(); }, false);
    });
    OnPick(g3, this, [this] {
        RunGuarded(m_messages, [this] { m_rules.frame().PickMatch(); });
        focusControl(m_rules.frame().focus());
    });
    E_tm->installEventFilter(this);
    g3->installEventFilter(this);

    connect(&frame, &DocumentFrame::stateChanged, this, &TicketPartsPanel::showState);
    connect(&frame, &DocumentFrame::entryChanged, this, &TicketPartsPanel::showEntry);
    connect(&frame, &DocumentFrame::matchesShownChanged, g3, &QWidget::setVisible);
    DropsDown(g3, E_tm, [&frame] { frame.HideMatches(); });
    // The fee is asked for anew each time instead of being adjusted by a difference, so loading,
    // posting and deleting can share this handler.
    const auto feeChanged = [this] { emit partsFeeChanged(m_rules.partsFee()); };
    connect(&frame, &DocumentFrame::linesLoaded, this, feeChanged);
    connect(&frame.lines(), &Dataset::afterPost, this, feeChanged);
    connect(&frame.lines(), &Dataset::afterDelete, this, feeChanged);
    // Comes last because it touches nearly every widget made above, and it also loads the
    // warehouse list for the first time.
    showState();
}

int TicketPartsPanel::hiddenStripHeight(int width) const
{
    // isVisibleTo() ignores whether the panel itself is on screen yet, so a dialog can ask for the
    // height before it is shown. The height depends on the width because the strip wraps into more
    // rows when narrow.
    return strip->isVisibleTo(this) ? 0 : strip->layout()->heightForWidth(width);
}

void TicketPartsPanel::showTicket(const QString &reportNo)
{
    // If loading fails, the lines below still run, so the panel and the fee show whatever the
    // rules hold.
    RunGuarded(m_messages, [&] { m_rules.ShowTicket(reportNo); });
    showState();
    emit partsFeeChanged(m_rules.partsFee());
}

// The flag stays false when the step refuses or fails, so saleStored follows only a successful
// step that stores. The redraw comes before the focus because a hidden strip cannot take it, and
// the signal comes last so that listeners find the panel up to date.
void TicketPartsPanel::run(const std::function<bool()> &step, bool stores)
{
    bool done = false;
    RunGuarded(m_messages, [&] { done = step(); });
    showState();
    focusControl(m_rules.focus());
    if (done && stores)
        emit saleStored();
}

void TicketPartsPanel::fillWarehouses()
{
    warehouse->clear();
    // Id 0 stands for no warehouse. Added outside the guard, this row exists even if the query
    // fails, so the count is never 0 afterwards and showState() does not load the list again.
    warehouse->addItem(QString(), 0);
    RunGuarded(m_messages, [this] {
        for (const PickRow &row : m_rules.warehouses())
            warehouse->addItem(row.text, row.id);
    });
}

void TicketPartsPanel::showState()
{
    DocumentFrame &frame = m_rules.frame();
    const bool editing = frame.editing();
    newButton->setText(frame.saveCaption());
    modifyButton->setText(frame.modifyCaption());
    const QString colour = editing ? QStringLiteral("color: red") : QString();
    newButton->setStyleSheet(colour);
    modifyButton->setStyleSheet(colour);
    deleteButton->setEnabled(!editing);
    partsNo->setText(m_rules.saleNo());
    if (warehouse->count() == 0)
        fillWarehouses();
    // The list drops down only while the sale is entered or changed.
    warehouse->setEnabled(editing);
    // findData() gives -1 for a warehouse not in the list, and max() turns that into the blank
    // first row. With ids 0, 3 and 5 in the box, a sale from warehouse 7 shows blank. The list
    // must be filled before this.
    warehouse->setCurrentIndex(std::max(0, warehouse->findData(m_rules.warehouse())));
    strip->setVisible(editing);
    // Only hiding is done here; during editing the matches appear and vanish with the frame's
    // matchesShownChanged.
    if (!editing)
        g3->hide();
    lines->setReadOnly(!editing);
    if (auto *model = qobject_cast<DatasetModel *>(lines->model()))
        model->setReadOnly(!editing);
    showEntry();
}

void TicketPartsPanel::showEntry()
{
    const LineEntry &entry = m_rules.frame().entry();
    E_tm->setText(entry.goods);
    e_proname->setText(entry.name);
    e_type->setText(m_rules.goodsModel());
    e_quantity->setText(entry.quantity);
    // The list belongs to the goods being entered, so it is rebuilt on each call. An empty unit
    // leaves it blank and disabled.
    e_unit->clear();
    if (!entry.unit.isEmpty()) {
        RunGuarded(m_messages, [&] {
            QSqlQuery units = m_rules.frame().dataModule().Connection1()->exec(
                QStringLiteral("select 单位 from 商品价格 where 商品编号=:g order by 编号"),
                {{QStringLiteral("g"), entry.goodsId()}});
            while (m_rules.frame().dataModule().Connection1()->next(units))
                e_unit->addItem(units.value(0).toString());
        });
    }
    // This box is not editable, so setCurrentText() can only select an item already present; it
    // has to follow the filling loop.
    e_unit->setCurrentText(entry.unit);
    e_unit->setEnabled(!entry.unit.isEmpty());
    e_price->setText(entry.price);
    e_bz->setCurrentText(entry.note);
}

// Goods and unit are left out because they reach the frame as they are typed or chosen. The text
// is copied as it stands, without being parsed.
void TicketPartsPanel::readEntry()
{
    LineEntry &entry = m_rules.frame().entry();
    entry.quantity = e_quantity->text();
    entry.price = e_price->text();
    entry.note = e_bz->currentText();
}

bool TicketPartsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a key that GoodsBoxKey has handled from reaching the box or grid as
    // well; other events take the normal path.
    if (event->type() == QEvent::KeyPress &&
        GoodsBoxKey(watched, static_cast<QKeyEvent *>(event)->key(), E_tm, g3))
        return true;
    return QWidget::eventFilter(watched, event);
}
