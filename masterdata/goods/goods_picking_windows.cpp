/*
 * Holds the modal goods editor and goods picker and a small class that opens them for a document.
 * Both dialogs work alike: Show clears the last result, starts the logic for the given mode,
 * brings the widgets into line with it and blocks in exec until a handler has stored a result and
 * accepted, or the user has left. An empty optional therefore means that nothing was chosen or
 * saved. GoodsPickingDialogs creates a fresh dialog for each call, so no state passes from one to
 * the next.
 */
#include "masterdata/goods/goods_picking_windows.h"

#include "common/frame/lookup_dialogs.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "masterdata/goods/goods_entry_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The model becomes a child of `owner`, which deletes it. It reads `dataset` in place, so later
// queries on that dataset show up in the grid.
DataGrid *pickerGrid(const char *name, Dataset &dataset, const QStringList &fields, QObject *owner)
{
    auto *model = new DatasetModel(&dataset, owner);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    return ReadOnlyRowGrid(name, model);
}

// showCostColumn looks up 进价 by its position in this list (currently 4, counted from 0), so the
// field must stay listed; the others can be moved freely.
const QStringList PickerColumns{
    QStringLiteral("品名"),   QStringLiteral("规格"),   QStringLiteral("现有库存"),
    QStringLiteral("单位"),   QStringLiteral("进价"),   QStringLiteral("报价"),
    QStringLiteral("贵宾价"), QStringLiteral("一级价"), QStringLiteral("产地")};

} // namespace

TproPFfrm::TproPFfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("商品管理系统"));
    m_form = new GoodsEntryForm(m_logic.Qpro, m_logic.similar, "修改关联商品资料", this);
    m_form->b16->hide(); // the editor has no link removal
    m_form->XPButton2->setText(QStringLiteral("选择关联商品，自动扣减关联商品库存"));
    Button2 = TextToolButton("Button2", "保存新增商品");
    XPButton1 = TextToolButton("XPButton1", "取消录入返回");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(XPButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("新增商品/产品资料")));
    layout->addWidget(m_form, 1);
    layout->addLayout(buttons);

    connect(Button2, &QToolButton::clicked, this, &TproPFfrm::save);
    connect(XPButton1, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_form, &GoodsEntryForm::nameEdited, this, [this](const QString &name) {
        RunGuarded(m_messages, [this, name] { m_form->showSimilar(m_logic.NameChanged(name)); });
    });
    // Takes over the name of the chosen similar goods and nothing else; the other fields of the
    // entry stay as typed.
    connect(m_form, &GoodsEntryForm::similarChosen, this, [this] {
        if (m_logic.similar.isOpen() && !m_logic.similar.isEmpty())
            m_logic.Qpro.setValue(QStringLiteral("品名"),
                                  m_logic.similar.asString(QStringLiteral("品名")));
    });
    // Show sets this tick from autoMnemonic, and toggled then writes the same value back, so the
    // two stay equal without a loop.
    connect(m_form->c15, &QCheckBox::toggled, this, [this](bool on) { m_logic.autoMnemonic = on; });
    connect(m_form->RzBitBtn1, &QToolButton::clicked, this,
            [this] { m_logic.RecomputeMnemonic(); });
    connect(
        m_form, &GoodsEntryForm::linkBoxesEdited, this,
        [this](const QString &ratio, const QString &unit) { m_logic.setLinkBoxes(ratio, unit); });
    connect(m_form->XPButton2, &QToolButton::clicked, this, &TproPFfrm::pickLink);
    // When the link cannot be written, the logic names the box that needs attention through
    // focus() and the dialog stays open, just as after a failed save.
    connect(m_form->b15, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] {
            if (!m_logic.WriteLinkIntoPackNow())
                m_form->focusBox(m_logic.focus());
        });
    });
    // Redraws the link wherever the field was changed from. pickLink relies on this, as it applies
    // the pick without updating the form itself.
    connect(&m_logic.Qpro, &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == QStringLiteral("关联商品"))
            m_form->showLink(m_logic.link());
    });
}

// The form's lists, mnemonic tick and link are set after Begin, so that they show the state Begin
// left behind and not that of an earlier run.
std::optional<PickedGoods> TproPFfrm::Show(int mode, const QString &typed)
{
    m_saved.reset();
    RunGuarded(m_messages, [this, mode, typed] { m_logic.Begin(mode, typed); });
    m_form->setLists(m_logic.categories, m_logic.units, m_logic.looseUnits, m_logic.notes);
    m_form->c15->setChecked(m_logic.autoMnemonic);
    m_form->setEditable(true);
    m_form->showLink(m_logic.link());
    m_form->focusBox(QStringLiteral("品名"));
    exec();
    // Runs however exec ended, after a save as well as after a cancel. When the window is closed
    // by its frame, closeEvent has already called Discard, so it must tolerate a second call.
    m_logic.Discard();
    return m_saved;
}

// Accepts only when Save returned goods. Otherwise the dialog stays open with the entries intact,
// m_saved stays empty and the focus moves to the box the logic names.
void TproPFfrm::save()
{
    RunGuarded(m_messages, [this] {
        m_saved = m_logic.Save();
        if (m_saved)
            accept();
        else
            m_form->focusBox(m_logic.focus());
    });
}

// The finder is declared before the dialog that uses it, so it is destroyed after it. Leaving the
// dialog without a pick keeps the present link.
void TproPFfrm::pickLink()
{
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    if (const std::optional<FinderPick> pick = dialog.Show(49))
        RunGuarded(m_messages, [this, &pick] { m_logic.ApplyLinkPick(*pick); });
}

void TproPFfrm::closeEvent(QCloseEvent *event)
{
    m_logic.Discard();
    QDialog::closeEvent(event);
}

Tggfoundprofrm::Tggfoundprofrm(Session &session, DataModule &dm, Messages &messages,
                               QWidget *parent)
    : QDialog(parent)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("商品查找"));
    g1 = pickerGrid("g1", m_logic.categories, {QStringLiteral("类别")}, this);
    g4 = pickerGrid("g4", m_logic.goods, PickerColumns, this);
    m_logic.goods.setDisplayLabel(QStringLiteral("进价"), QStringLiteral("最新进价"));
    m_logic.goods.setDisplayLabel(QStringLiteral("报价"), QStringLiteral("销售价"));
    m_logic.goods.setDisplayLabel(QStringLiteral("一级价"), QStringLiteral("批发价"));
    g4->setFillField(QStringLiteral("品名"));
    f1 = new QLineEdit;
    f1->setObjectName(QStringLiteral("f1"));
    c1 = new QCheckBox(QStringLiteral("显示进货价格"));
    c1->setObjectName(QStringLiteral("c1"));
    QToolButton *search = TextToolButton("b1", "查询");
    QToolButton *close = TextToolButton("b2", "关闭");
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("按商品助记码或商品名称查询:")));
    top->addWidget(f1, 1);
    top->addWidget(search);
    top->addWidget(c1);
    top->addWidget(close);
    auto *splitter = new QSplitter;
    splitter->addWidget(g1);
    splitter->addWidget(g4);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    resize(860, 520);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(search, &QToolButton::clicked, this, [this] { m_logic.Search(f1->text()); });
    connect(f1, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_logic.TextChanged(text); });
    // Follows the dataset's current row and not mouse clicks, so moving through the categories
    // with the keyboard loads their goods too.
    connect(&m_logic.categories, &Dataset::afterScroll, this, [this] {
        if (!m_logic.categories.isEmpty())
            m_logic.ChooseCategory(m_logic.categories.asString(QStringLiteral("类别")));
    });
    OnPick(g4, this, &Tggfoundprofrm::pick);
    // A refused right takes the tick back with signals blocked, as the change would otherwise run
    // this handler again. The column is then set from costShown(), not from the tick: for caller 2
    // it is visible from the start while c1 may be unticked.
    connect(c1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_logic.ShowCost(on)) {
            const QSignalBlocker blocker(c1);
            c1->setChecked(false);
        }
        showCostColumn();
    });
}

void Tggfoundprofrm::showCostColumn()
{
    g4->setColumnHidden(PickerColumns.indexOf(QStringLiteral("进价")), !m_logic.costShown());
}

std::optional<PickerHandBack> Tggfoundprofrm::Show(int caller)
{
    m_picked.reset();
    m_logic.Begin(caller);
    // The withheld fields and the cost column depend on the caller, so both are set after Begin.
    // Begin has also loaded the rows by now, which gives fitColumnsToContents something to
    // measure.
    g4->setWithheldFields(m_logic.withheldFields());
    showCostColumn();
    g4->fitColumnsToContents();
    f1->setFocus();
    exec();
    return m_picked;
}

void Tggfoundprofrm::pick()
{
    // The assignment inside the condition is intended: the result is stored and tested in one
    // step. On an empty goods list it is empty and the picker stays open.
    if ((m_picked = m_logic.Pick()))
        accept();
}

// Keeps references and opens nothing yet, so the session, data module and messages must outlive
// this object.
GoodsPickingDialogs::GoodsPickingDialogs(Session &session, DataModule &dm, Messages &messages,
                                         QWidget *parent)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_parent(parent)
{
}

// Passes on the goods alone; the box values and the focus in the hand-back are dropped, so a
// caller of this method has to fill its own boxes.
std::optional<PickedGoods> GoodsPickingDialogs::pickGoods(int pickerMode)
{
    Tggfoundprofrm picker(m_session, m_dm, m_messages, m_parent);
    const std::optional<PickerHandBack> back = picker.Show(pickerMode);
    if (!back)
        return std::nullopt;
    return back->goods;
}

std::optional<PickedGoods> GoodsPickingDialogs::editGoods(int editorMode, const QString &typed)
{
    TproPFfrm editor(m_session, m_dm, m_messages, m_parent);
    return editor.Show(editorMode, typed);
}
