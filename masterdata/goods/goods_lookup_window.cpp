/*
 * Lays out the counter's search page and translates its controls into calls on GoodsLookup. The
 * radio buttons decide how the text in the box is read, search() passes both on, and the model
 * shows whatever rows the logic then holds. The price ticks run no query: they hide or show
 * columns of rows already loaded. Loading waits for the first showEvent, which must open the logic
 * before it takes over the withheld fields and the categories.
 */
#include "masterdata/goods/goods_lookup_window.h"

#include "common/grid/data_grid.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order here is the column order of the grid. showPriceColumns finds its columns by their
// position in this list, so a price field it names must stay listed.
const QStringList LookupColumns{
    QStringLiteral("停用"),     QStringLiteral("条码助记"), QStringLiteral("商品编号"),
    QStringLiteral("类别"),     QStringLiteral("品名"),     QStringLiteral("单位"),
    QStringLiteral("现有库存"), QStringLiteral("机构库存"), QStringLiteral("报价"),
    QStringLiteral("贵宾价"),   QStringLiteral("一级价"),   QStringLiteral("二级价"),
    QStringLiteral("平均价"),   QStringLiteral("进价"),     QStringLiteral("下限"),
    QStringLiteral("上限"),     QStringLiteral("产地"),     QStringLiteral("规格"),
    QStringLiteral("条形码"),   QStringLiteral("保修备注"), QStringLiteral("备注")};

// Opening the drop-down of the search box means a search by category.
class CategoryBox : public QComboBox {
public:
    // Called before the list opens, so the search kind is already set to category when the user's
    // choice arrives through textActivated.
    std::function<void()> popupOpened;
    void showPopup() override
    {
        if (popupOpened)
            popupOpened();
        QComboBox::showPopup();
    }
};

} // namespace

Tgndhfrm::Tgndhfrm(Session &session, DataModule &dm, Messages &messages,
                   std::function<void()> openRegister, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_logic(session, dm, messages)
    , m_openRegister(std::move(openRegister))
{
    setWindowTitle(QStringLiteral("商品详细资料查询"));
    Dataset &goods = m_logic.goods;
    // Changes the headings only. Code keeps using the field names, so the column headed 批发售价 is
    // still found as 一级价.
    for (const auto &[field, label] :
         {std::pair{"现有库存", "总库存"}, std::pair{"机构库存", "本机构库存"},
          std::pair{"报价", "推荐销售价"}, std::pair{"一级价", "批发售价"},
          std::pair{"平均价", "平均价格"}, std::pair{"进价", "最新进价"}})
        goods.setDisplayLabel(QString::fromUtf8(field), QString::fromUtf8(label));
    m_model = new DatasetModel(&goods, this);
    m_model->setColumnFields(LookupColumns);
    m_model->setFlagFields({QStringLiteral("停用")});
    m_model->setReadOnly(true);
    g1 = ReadOnlyRowGrid("g1", m_model);
    g1->setFillField(QStringLiteral("备注"));

    auto *box = new CategoryBox;
    e_1 = box;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_1->setEditable(true);
    // Without this, pressing Return in the editable box would add the typed text to the list of
    // categories.
    e_1->setInsertPolicy(QComboBox::NoInsert);
    e_1->setMinimumWidth(180);
    c1 = new QRadioButton(QStringLiteral("按商品类别"));
    c2 = new QRadioButton(QStringLiteral("按品名或助记码"));
    c3 = new QRadioButton(QStringLiteral("按条形码"));
    c2->setChecked(true);
    stockedOnly = new QCheckBox(QStringLiteral("只限于库存商品"));
    QToolButton *find = TextToolButton("find", "查询");
    QToolButton *manage = TextToolButton("manage", "进入管理");
    // The click handler calls m_openRegister without testing it, and calling an empty
    // std::function throws. The disabled button is what keeps that call from happening.
    manage->setEnabled(static_cast<bool>(m_openRegister));
    QToolButton *closePage = TextToolButton("closePage", "关闭页面");
    buyPrices = new QCheckBox(QStringLiteral("进货价"));
    salePrices = new QCheckBox(QStringLiteral("销售价"));
    salePrices->setChecked(true);
    vipPrices = new QCheckBox(QStringLiteral("贵宾价"));
    wholesalePrices = new QCheckBox(QStringLiteral("批发价"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查询内容")));
    searchRow->addWidget(e_1, 1);
    for (QWidget *control :
         std::initializer_list<QWidget *>{c1, c2, c3, stockedOnly, find, manage, closePage})
        searchRow->addWidget(control);
    auto *priceRow = new QHBoxLayout;
    for (QCheckBox *tick : {buyPrices, salePrices, vipPrices, wholesalePrices})
        priceRow->addWidget(tick);
    priceRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(priceRow);
    layout->addWidget(g1, 1);

    connect(find, &QToolButton::clicked, this, &Tgndhfrm::search);
    connect(e_1->lineEdit(), &QLineEdit::returnPressed, this, &Tgndhfrm::search);
    // textEdited reports typing but not setEditText, so clearing the box from code runs no search.
    connect(e_1->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            search();
    });
    // setChecked emits no clicked signal, so opening the list switches to the category search
    // without running the radio handler below, which would clear the text.
    box->popupOpened = [this] { c1->setChecked(true); };
    // The arrow keys can also activate an entry without the list being opened, so c1 may be
    // unticked here; the entry is then left as text and no search starts.
    connect(e_1, &QComboBox::textActivated, this, [this] {
        if (c1->isChecked())
            search();
    });
    for (QRadioButton *radio : {c1, c2, c3})
        connect(radio, &QRadioButton::clicked, this, [this] {
            e_1->setEditText(QString());
            e_1->setFocus();
        });
    connect(manage, &QToolButton::clicked, this, [this] { m_openRegister(); });
    connect(closePage, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    for (QCheckBox *tick : {salePrices, vipPrices, wholesalePrices})
        connect(tick, &QCheckBox::toggled, this, &Tgndhfrm::showPriceColumns);
    // Uses clicked, not toggled, so putting the tick back from code does not ask for the right a
    // second time. `allowed` starts as false, so the columns change only after a check that ran
    // through and said yes.
    connect(buyPrices, &QCheckBox::clicked, this, [this](bool on) {
        bool allowed = false;
        RunGuarded(m_messages, [this, &allowed] { allowed = m_logic.MayShowCosts(); });
        if (!allowed) {
            buyPrices->setChecked(!on);
            return;
        }
        showPriceColumns();
    });
}

QSize Tgndhfrm::sizeHint() const
{
    return {1000, 600};
}

void Tgndhfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    g1->setModel(m_model);
    g1->setWithheldFields(m_logic.withheldFields());
    e_1->addItems(m_logic.categories);
    // Adding entries to an empty combo box makes the first one current and shows its text.
    // Clearing it lets the operator start typing at once.
    e_1->setEditText(QString());
    // Has to follow setModel, because columns can be hidden only once the grid has them.
    showPriceColumns();
    g1->fitColumnsToContents();
    e_1->setFocus();
}

void Tgndhfrm::search()
{
    using S = GoodsLookup::SearchBy;
    // A search by name or code is the fallback when neither c1 nor c3 is ticked. The text is
    // trimmed below, so one of blanks alone counts as empty and leaves the rows as they are.
    const S by = c1->isChecked() ? S::Category : c3->isChecked() ? S::Barcode : S::NameOrCode;
    RunGuarded(m_messages, [this, by] {
        m_logic.Search(by, e_1->currentText().trimmed(), stockedOnly->isChecked());
    });
}

void Tgndhfrm::showPriceColumns()
{
    const auto show = [this](const char *field, bool shown) {
        g1->setColumnHidden(LookupColumns.indexOf(QString::fromUtf8(field)), !shown);
    };
    show("报价", salePrices->isChecked());
    show("贵宾价", vipPrices->isChecked());
    show("一级价", wholesalePrices->isChecked());
    // 二级价 has no tick of its own and stays hidden. 进价 and 平均价 share one tick, so both costs appear
    // or vanish together.
    show("二级价", false);
    show("进价", buyPrices->isChecked());
    show("平均价", buyPrices->isChecked());
}
