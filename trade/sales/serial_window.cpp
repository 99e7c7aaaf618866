/*
 * Shows one of three pages over a SerialNumbers object: a search over serials, or the entry of
 * serials coming in or going out for one document line. Construction opens m_logic first and then
 * lays out the page it reports, so the page is fixed once the dialog exists. The widgets keep no
 * serial data of their own: buttons and edit boxes call m_logic, the grid reads its dataset
 * through a DatasetModel, and the count or the detail strip is read back afterwards. Each kind of
 * page creates its own widgets, so showCount belongs to the entry pages, and query and showDetails
 * to the search page.
 */
#include "trade/sales/serial_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"
#include "core/data/dataset_model.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

Txlhjlfrm::Txlhjlfrm(Session &session, DataModule &dm, Messages &messages,
                     const SerialContext &context, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    // Open must come before build, which takes the page, the label texts and the dataset from
    // m_logic.
    RunGuarded(messages, [&] { m_logic.Open(context); });
    build();
}

namespace {

// Sets the mode alone; the document fields keep their defaults, since the menu has no document
// line to pass.
SerialContext menuContext(int mode)
{
    SerialContext context;
    context.mode = mode;
    return context;
}

} // namespace

Txlhjlfrm::Txlhjlfrm(const WindowContext &context, QWidget *parent)
    : Txlhjlfrm(context.session, context.dm, context.messages,
                menuContext(context.session.FormMode), parent)
{
}

void Txlhjlfrm::build()
{
    setWindowTitle(QStringLiteral("商品序列号录入管理"));
    const SerialPage page = m_logic.page();
    const SerialContext &context = m_logic.context();
    auto *layout = new QVBoxLayout(this);
    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("g1"));
    grid->setReadOnly(true);
    if (page == SerialPage::Query) {
        auto *bar = new QHBoxLayout;
        f1 = new QComboBox;
        f1->setObjectName(QStringLiteral("f1"));
        f1->addItems({QStringLiteral("按条码序号查询"), QStringLiteral("按商品类别查询"),
                      QStringLiteral("按商品名称查询"), QStringLiteral("按单据编号查询")});
        f2 = new QLineEdit;
        f2->setObjectName(QStringLiteral("f2"));
        f3 = new QComboBox;
        f3->setObjectName(QStringLiteral("f3"));
        f3->addItems({QStringLiteral("全部"), QStringLiteral("已完成"), QStringLiteral("未完成")});
        auto *search = NamedToolButton("b1", QStringLiteral("查询"));
        auto *close = NamedToolButton("b2", QStringLiteral("退出"));
        for (QWidget *widget : std::initializer_list<QWidget *>{f1, f2, f3, search, close})
            bar->addWidget(widget);
        layout->addLayout(bar);
        m_model = new DatasetModel(&m_logic.results(), this);
        m_model->setColumnFields({QStringLiteral("商品类别"), QStringLiteral("商品名称"),
                                  QStringLiteral("条形码"), QStringLiteral("采购单号"),
                                  QStringLiteral("销售单号"), QStringLiteral("完成")});
        m_model->setFlagFields({QStringLiteral("完成")});
        detailStrip = new QLabel;
        detailStrip->setObjectName(QStringLiteral("details"));
        connect(search, &QToolButton::clicked, this, &Txlhjlfrm::query);
        connect(f2, &QLineEdit::returnPressed, this, &Txlhjlfrm::query);
        // textEdited fires for the user's typing and not for text set by code. m_logic decides
        // from the chosen search kind whether a keystroke may query; the other kinds wait for
        // Return or the button.
        connect(f2, &QLineEdit::textEdited, this, [this] {
            if (m_logic.queriesWhileTyping(f1->currentIndex()))
                query();
        });
        connect(close, &QToolButton::clicked, this, &QDialog::reject);
        connect(&m_logic.results(), &Dataset::afterScroll, this, &Txlhjlfrm::showDetails);
    } else {
        // A page that is neither Query nor In takes the out captions and the sales number column.
        const bool in = page == SerialPage::In;
        auto *form = new QFormLayout;
        form->addRow(in ? QStringLiteral("进仓单号:") : QStringLiteral("出仓单号:"),
                     new QLabel(context.number));
        form->addRow(QStringLiteral("商品名称:"), new QLabel(context.goodsName));
        form->addRow(QStringLiteral("录入数量:"), new QLabel(context.quantity.toString(2)));
        count = new QLabel;
        count->setObjectName(QStringLiteral("count"));
        form->addRow(QStringLiteral("已录数量:"), count);
        serialBox = new QLineEdit;
        serialBox->setObjectName(QStringLiteral("serial"));
        form->addRow(QStringLiteral("条码序号:"), serialBox);
        layout->addLayout(form);
        auto *bar = new QHBoxLayout;
        auto *enter = NamedToolButton("b1", in ? QStringLiteral("录入") : QStringLiteral("出仓"));
        auto *remove = NamedToolButton("b2", QStringLiteral("删除"));
        bar->addWidget(enter);
        bar->addWidget(remove);
        bar->addStretch();
        layout->addLayout(bar);
        m_model = new DatasetModel(&m_logic.list(), this);
        m_model->setColumnFields({QStringLiteral("商品类别"), QStringLiteral("商品名称"),
                                  in ? QStringLiteral("采购单号") : QStringLiteral("销售单号"),
                                  QStringLiteral("条形码")});
        // Shared by the button and by Return. The focus goes back to the box whether or not the
        // serial was accepted, so the next scan lands there.
        const auto enterSerial = [this] {
            // A refused serial stays, selected by the keyboard rules, for the next scan to replace.
            if (m_logic.Enter(serialBox->text()))
                serialBox->clear();
            serialBox->setFocus();
            showCount();
        };
        connect(enter, &QToolButton::clicked, this, enterSerial);
        connect(serialBox, &QLineEdit::returnPressed, this, enterSerial);
        connect(remove, &QToolButton::clicked, this, [this] {
            m_logic.Remove();
            showCount();
        });
        showCount();
    }
    m_model->setReadOnly(true);
    grid->setModel(m_model);
    layout->addWidget(grid, 1);
    // detailStrip is still null on the entry pages, because the search branch alone creates it.
    if (detailStrip)
        layout->addWidget(detailStrip);
    // Serials are scanned: the box they go into has the focus from the start.
    (page == SerialPage::Query ? static_cast<QWidget *>(f2) : serialBox)->setFocus();
    resize(640, 420);
}

// Needs the count label, which exists on the entry pages only.
void Txlhjlfrm::showCount()
{
    count->setText(QString::number(m_logic.entered()));
}

void Txlhjlfrm::query()
{
    // The list positions of f1 and f3 are passed as they are, so the order of the items added in
    // build must match what m_logic expects.
    RunGuarded(m_messages,
               [this] { m_logic.Query(f1->currentIndex(), f2->text(), f3->currentIndex()); });
    // Refreshes the strip directly, so it does not depend on the search having moved the dataset's
    // current row.
    showDetails();
}

void Txlhjlfrm::showDetails()
{
    const SerialNumbers::Details details = m_logic.details();
    // One arg call with all six texts replaces the markers in a single pass, so a supplier name
    // that contains "%4" is left alone. An invalid date gives an empty text.
    detailStrip->setText(
        QStringLiteral("进仓单号: %1  进货日期: %2  供应商: %3    出仓单号: %4  销售日期: %5  "
                       "客户: %6")
            .arg(details.inNumber, details.purchaseDate.toString(QStringLiteral("yyyy-MM-dd")),
                 details.supplier, details.outNumber,
                 details.salesDate.toString(QStringLiteral("yyyy-MM-dd")), details.customer));
}
