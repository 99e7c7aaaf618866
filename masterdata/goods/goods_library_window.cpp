/*
 * Builds a dialog of two grids and a search row over a GoodsLibrary, and hands clicks, searches
 * and menu choices on to that object. The grids read the library's datasets through models, so the
 * window never copies goods rows itself; a query run by the logic is what changes them. The
 * constructor only wires things up. The first showEvent opens the library and then either attaches
 * the models and fills the category box, or disables the controls.
 */
#include "masterdata/goods/goods_library_window.h"

#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

TPosortherfrm::TPosortherfrm(Session &session, DataModule &dm, Messages &messages,
                             ProgramSettings settings, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_logic(session, dm, messages, std::move(settings))
{
    setWindowTitle(QStringLiteral("网上产品资料库"));
    // The dialog object survives being closed. Together with m_opened this means that a later show
    // finds the connection, rows and box entries of the first one still in place.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_categoryModel = new DatasetModel(&m_logic.categories, this);
    m_categoryModel->setReadOnly(true);
    g1 = ReadOnlyRowGrid("g1", m_categoryModel);
    g1->setFillField(QStringLiteral("类别"));
    m_goodsModel = new DatasetModel(&m_logic.goods, this);
    m_goodsModel->setColumnFields({QStringLiteral("品名"), QStringLiteral("类别"),
                                   QStringLiteral("进价"), QStringLiteral("报价"),
                                   QStringLiteral("保修备注")});
    m_goodsModel->setReadOnly(true);
    g2 = ReadOnlyRowGrid("g2", m_goodsModel);
    g2->setFillField(QStringLiteral("品名"));

    e_1 = new QLineEdit;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_2 = new QComboBox;
    e_2->setObjectName(QStringLiteral("e_2"));
    e_2->setMinimumWidth(140);
    QToolButton *xp1 = TextToolButton("xp1", "查询");
    m_searchPanel = new QWidget;
    auto *searchRow = new QHBoxLayout(m_searchPanel);
    searchRow->addWidget(new QLabel(QStringLiteral("品名或助记码（拼音）查询")));
    searchRow->addWidget(e_1, 1);
    searchRow->addWidget(new QLabel(QStringLiteral("商品类别")));
    searchRow->addWidget(e_2);
    searchRow->addWidget(xp1);

    auto *split = new QSplitter;
    split->addWidget(g1);
    split->addWidget(g2);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_searchPanel);
    layout->addWidget(split, 1);

    auto *menu = new QMenu(this);
    M1 = menu->addAction(QStringLiteral("网上查询"));
    M1->setObjectName(QStringLiteral("M1"));
    QAction *import = menu->addAction(QStringLiteral("将此商品导入系统商品资料库"));
    import->setObjectName(QStringLiteral("MenuItem2"));
    g2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this table the position arrives in viewport coordinates, so it is
    // mapped from the viewport. Mapping it from g2 itself would shift the menu by the size of the
    // headers.
    connect(g2, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
        if (m_logic.connected())
            menu->popup(g2->viewport()->mapToGlobal(at));
    });
    connect(M1, &QAction::triggered, this, [this] {
        if (const std::optional<QUrl> url = m_logic.WebLookupUrl())
            QDesktopServices::openUrl(*url);
        else
            m_messages.ShowInfo(QStringLiteral("没有设置网上查询的网址。"));
    });
    connect(import, &QAction::triggered, this, [this] { guarded([this] { m_logic.Import(); }); });
    // Keeps the menu text in step with the current goods row. With a row named ABC the entry reads
    // "网上查询商品-ABC"; with a closed or empty list it falls back to the plain text.
    connect(&m_logic.goods, &Dataset::afterScroll, this, [this] {
        const bool rows = m_logic.goods.isOpen() && !m_logic.goods.isEmpty();
        M1->setText(rows ? QStringLiteral("网上查询商品-") +
                               m_logic.goods.asString(QStringLiteral("品名"))
                         : QStringLiteral("网上查询"));
    });
    // Reacts to the click and not to a change of row, so clicking the category that is already
    // current lists it again after a search has replaced the goods.
    connect(g1, &QTableView::clicked, this, [this] {
        if (m_logic.categories.isOpen() && !m_logic.categories.isEmpty())
            guarded([this] {
                m_logic.ChooseCategory(m_logic.categories.asString(QStringLiteral("类别")));
            });
    });
    const auto search = [this] {
        guarded([this] { m_logic.Search(e_1->text(), e_2->currentText()); });
    };
    connect(xp1, &QToolButton::clicked, this, search);
    connect(e_1, &QLineEdit::returnPressed, this, search);
    // textActivated comes from a choice by the user, not from addItem, so filling the box in
    // showEvent starts no query.
    connect(e_2, &QComboBox::textActivated, this, [this](const QString &category) {
        guarded([this, category] { m_logic.FilterCategory(category); });
    });
}

QSize TPosortherfrm::sizeHint() const
{
    return {900, 560};
}

void TPosortherfrm::guarded(const std::function<void()> &action)
{
    RunGuarded(m_messages, action);
}

void TPosortherfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    // Set before Open, so a library that failed to answer is not tried again when the same dialog
    // is shown again.
    m_opened = true;
    const bool connected = m_logic.Open();
    m_searchPanel->setEnabled(connected);
    g1->setEnabled(connected);
    g2->setEnabled(connected);
    if (!connected)
        return;
    g1->setModel(m_categoryModel);
    g2->setModel(m_goodsModel);
    // The blank entry goes in first and becomes the current one, so the first search passes an
    // empty category. Three categories give four entries.
    e_2->addItem(QString());
    for (int row = 0; row < m_logic.categories.recordCount(); ++row)
        e_2->addItem(m_logic.categories.valueAt(row, QStringLiteral("类别")).toString());
    g2->fitColumnsToContents();
}
