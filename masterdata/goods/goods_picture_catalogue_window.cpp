/*
 * Puts the goods picture catalogue on a page: a search row, a result grid and a panel with the
 * current goods' name and picture. The logic object owns the list, and the grid's model shows that
 * same list, so a row change in it calls showPicture. The categories are loaded at the first show,
 * rows only when the operator searches. Searches and picture reads go through RunGuarded, after
 * which the code tests what state the list is in instead of assuming success.
 */
#include "masterdata/goods/goods_picture_catalogue_window.h"

#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"
#include "masterdata/goods/goods_printing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList CatalogueColumns{QStringLiteral("商品编号"), QStringLiteral("商品类别"),
                                   QStringLiteral("商品名称"), QStringLiteral("单位"),
                                   QStringLiteral("条形码"),   QStringLiteral("条码助记"),
                                   QStringLiteral("一级价"),   QStringLiteral("报价"),
                                   QStringLiteral("进价"),     QStringLiteral("备注")};

} // namespace

TYprophotofrm::TYprophotofrm(Session &session, DataModule &dm, Messages &messages, Report *report,
                             QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_report(report)
    , m_logic(session, dm)
{
    setWindowTitle(QStringLiteral("商品图片总汇报表"));
    m_model = new DatasetModel(&m_logic.list, this);
    m_model->setColumnFields(CatalogueColumns);
    m_model->setReadOnly(true);
    g1 = ReadOnlyRowGrid("g1", m_model);
    g1->setFillField(QStringLiteral("商品名称"));

    F1 = new QComboBox;
    F1->setObjectName(QStringLiteral("F1"));
    // One box serves both filters: categories come from its drop-down, names are typed. NoInsert
    // keeps typed text from joining the category entries.
    F1->setEditable(true);
    F1->setInsertPolicy(QComboBox::NoInsert);
    F1->setMinimumWidth(180);
    c1 = new QRadioButton(QStringLiteral("按类别查询"));
    c2 = new QRadioButton(QStringLiteral("按商品名查询"));
    c1->setChecked(true);
    QToolButton *find = TextToolButton("find", "查询");
    QToolButton *print = TextToolButton("print", "打印");
    auto *printMenu = new QMenu(this);
    QAction *printAll = printMenu->addAction(QStringLiteral("打印全部图片"));
    printAll->setObjectName(QStringLiteral("printAll"));
    printAll->setEnabled(m_report != nullptr);
    print->setMenu(printMenu);
    print->setPopupMode(QToolButton::InstantPopup);
    QToolButton *closePage = TextToolButton("closePage", "关闭");

    auto *heading = new QLabel(QStringLiteral("商品图片总汇报表"));
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(heading);
    searchRow->addSpacing(20);
    searchRow->addWidget(F1, 1);
    for (QWidget *control : std::initializer_list<QWidget *>{c1, c2, find, print, closePage})
        searchRow->addWidget(control);

    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("goodsName"));
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("picture"));
    // A fixed size keeps the layout still while pictures change and gives showPicture its scaling
    // target.
    m_picture->setFixedSize(300, 300);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    auto *picturePanel = new QVBoxLayout;
    picturePanel->addWidget(m_name);
    picturePanel->addWidget(m_picture);
    picturePanel->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(g1, 1);
    body->addLayout(picturePanel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(body, 1);

    connect(find, &QToolButton::clicked, this, [this] {
        const auto by = c2->isChecked() ? GoodsPictureCatalogue::FilterBy::Name
                                        : GoodsPictureCatalogue::FilterBy::Category;
        // Taken before the search, since afterwards an open list no longer tells whether this was
        // the first one. The state is tested again below because the first search may have failed
        // and left the list closed.
        const bool first = !m_logic.list.isOpen();
        RunGuarded(m_messages, [this, by] { m_logic.Search(by, F1->currentText().trimmed()); });
        // The grid learns the view's columns once it has opened.
        if (first && m_logic.list.isOpen())
            g1->setModel(m_model);
        g1->fitColumnsToContents();
        showPicture();
    });
    connect(printAll, &QAction::triggered, this, [this] {
        RunGuarded(m_messages, [this] {
            if (const std::optional<PrintJob> job = m_logic.PrintAllPictures(); job && m_report)
                PrintDocument(*m_report, m_session, GoodsPrintRights(m_session, m_dm, m_messages),
                              *job);
        });
    });
    connect(closePage, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // Moving to another row reads that goods' picture from the database, one picture at a time.
    connect(&m_logic.list, &Dataset::afterScroll, this, &TYprophotofrm::showPicture);
}

QSize TYprophotofrm::sizeHint() const
{
    return {1100, 650};
}

void TYprophotofrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window is shown anew; without the flag the categories
    // would be added to the box twice.
    if (m_opened)
        return;
    m_opened = true;
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    F1->addItems(m_logic.categories);
    // Filling an empty combo box selects its first entry. Clearing the text means a search without
    // typing lists every goods of the view rather than the first category.
    F1->setEditText(QString());
    F1->setFocus();
}

void TYprophotofrm::showPicture()
{
    QImage picture;
    // The picture stays null when the read fails, so the panel is cleared instead of keeping the
    // previous goods' picture.
    RunGuarded(m_messages, [this, &picture] { picture = m_logic.currentPicture(); });
    const bool rows = m_logic.list.isOpen() && !m_logic.list.isEmpty();
    m_name->setText(rows ? m_logic.list.asString(QStringLiteral("商品名称")) : QString());
    // Scaling keeps the proportions and also enlarges: in the 300 by 300 label, 600 by 400 becomes
    // 300 by 200 and 100 by 50 becomes 300 by 150.
    if (picture.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(picture).scaled(
            m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
