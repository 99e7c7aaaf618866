/*
 * Builds the parts of the goods window that its constructor puts together: the history, picture
 * and search panels, the print and list menus, and the wiring of the entry form. Each builder
 * makes its widgets, stores the ones used elsewhere in members and connects them to the logic. The
 * builders run once, before any data is open and before the main window's context is set. Handlers
 * therefore test for an open list, a current row and the report or command objects at the moment
 * they run.
 */
#include "masterdata/goods/goods_register_window.h"

#include "masterdata/goods/goods_category_rename_window.h"
#include "masterdata/goods/goods_entry_form.h"
#include "masterdata/goods/goods_picture.h"

#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/report/report.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/menu_commands.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Needs b8 to exist already, since its click is connected here. The two grids stand on the
// datasets of `m_history`, which stay closed until toggleHistory() opens them, so the panel starts
// hidden.
QWidget *Tproglfrm::buildHistoryPanel()
{
    p6 = new QWidget;
    p6->setObjectName(QStringLiteral("p6"));
    auto *purchaseModel = new DatasetModel(&m_history.purchases, this);
    purchaseModel->setReadOnly(true);
    g2 = ReadOnlyRowGrid("g2", purchaseModel);
    g2->setToolTip(QStringLiteral("双击进入供货商采购单据记录"));
    auto *stockModel = new DatasetModel(&m_history.stock, this);
    // Only these columns are shown. The warehouse number that the double click needs is not among
    // them and is read from the dataset row itself.
    stockModel->setColumnFields(
        {QStringLiteral("商品编号"), QStringLiteral("仓库名称"), QStringLiteral("数量")});
    stockModel->setReadOnly(true);
    g3 = ReadOnlyRowGrid("g3", stockModel);
    g3->setToolTip(QStringLiteral("双击进入商品跟踪/库存变动查询 （最近500条库存变动记录）"));
    auto *layout = new QHBoxLayout(p6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(g2, 3);
    layout->addWidget(g3, 2);
    p6->hide();
    connect(b8, &QToolButton::clicked, this, &Tproglfrm::toggleHistory);
    // While the panel is open, a move in the goods list brings the history along to the new goods.
    connect(&m_logic.Qpro, &Dataset::afterScroll, this, &Tproglfrm::followHistory);
    OnPick(g2, this, [this] {
        // The receipt window opens through the dispatch, once it is registered.
        if (m_documents && m_commands && m_commands->isAvailable(QStringLiteral("k3_10")))
            guarded([this] { m_history.OpenPurchase(*m_documents, m_session.EditionName); });
    });
    OnPick(g3, this, [this] {
        // The row gives the warehouse, while the goods come from the current row of the main list.
        // The menu item for all warehouses passes 0 instead.
        if (m_history.stock.isOpen() && !m_history.stock.isEmpty())
            trackStock(m_history.stock.asInt(QStringLiteral("仓库编号")));
    });
    return p6;
}

// Four entries hang on b5: the export, which needs no report object, and three prints that do. b5
// must have been created before this is called.
void Tproglfrm::buildPrintMenu()
{
    auto *menu = new QMenu(this);
    QAction *exportList = menu->addAction(QStringLiteral("导出EXCEL报表"));
    exportList->setObjectName(QStringLiteral("MenuItem4"));
    connect(exportList, &QAction::triggered, this, [this] {
        guarded([this] {
            // The right is checked before the export starts. The columns come from the grid, so
            // those it withholds from this operator are left out of the sheet as well.
            if (m_logic.MayPrint(GoodsRegister::PrintRight))
                ExportGrid(*g1->model(), g1->exportColumns(), int(ExportKind::Spreadsheet),
                           QStringLiteral("商品资料"), m_session.TodayText,
                           InteractiveExport(this, &m_messages));
        });
    });
    using P = GoodsRegister::GoodsPrint;
    for (const auto &[name, caption, kind] : {std::tuple{"phoneEdit", "商品报价表", P::PriceList},
                                              std::tuple{"MenuItem83", "商品明细表", P::GoodsList},
                                              std::tuple{"MenuItem1", "打印商品标签", P::Labels}}) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        // The report object comes with the main window's context, after the menu is built.
        connect(menu, &QMenu::aboutToShow, action,
                [this, action] { action->setEnabled(m_report != nullptr); });
        // A structured binding cannot be captured by a lambda before C++20, and the handler
        // outlives the loop, so it gets its own copy of the kind.
        const P printed = kind;
        connect(action, &QAction::triggered, this, [this, printed] {
            guarded([this, printed] {
                // There is no job while the list is empty, and then nothing is printed. The right
                // is not tested here: PrintDocument gets MayPrint as a callback, which takes the
                // number of the right, where 0 stands for none needed.
                if (const std::optional<PrintJob> job = m_logic.PrintJobFor(printed);
                    job && m_report)
                    PrintDocument(
                        *m_report, m_session, [this](int right) { return m_logic.MayPrint(right); },
                        *job);
            });
        });
    }
    b5->setMenu(menu);
    // With InstantPopup a single press opens the menu; the button has no action of its own.
    b5->setPopupMode(QToolButton::InstantPopup);
}

// The panel stays hidden until c_4 is switched on, and showPicture() relies on that state to skip
// its reads. It is also what fills the label.
QWidget *Tproglfrm::buildPicturePanel()
{
    m_picturePanel = new QWidget;
    Image2 = new QLabel(QStringLiteral("没有图片"));
    Image2->setObjectName(QStringLiteral("Image2"));
    // The size is fixed because showPicture() scales to the label's current size; a label that
    // grew with its picture would change the scale from one goods to the next.
    Image2->setFixedSize(200, 200);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setFrameShape(QFrame::Box);
    QToolButton *store = TextToolButton("storePicture", "保存图片");
    QToolButton *RzBitBtn2 = TextToolButton("RzBitBtn2", "删除图片");
    auto *layout = new QVBoxLayout(m_picturePanel);
    layout->addWidget(Image2);
    layout->addWidget(store);
    layout->addWidget(RzBitBtn2);
    layout->addStretch();
    m_picturePanel->hide();
    // Pictures change only while no entry is open.
    connect(store, &QToolButton::clicked, this, [this] {
        if (m_logic.editing() || !m_logic.Qpro.isOpen() || m_logic.Qpro.isEmpty())
            return;
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("JPEG (*.jpg *.jpeg)"));
        if (file.isEmpty())
            return;
        QFile input(file);
        guarded([this, &input] {
            // The test stops at the first failure, so a file that cannot be opened is never passed
            // on to be stored. Both failures give the same message.
            if (!input.open(QIODevice::ReadOnly) ||
                !StoreGoodsPicture(m_dm, m_logic.Qpro.asInt(QStringLiteral("商品编号")),
                                   input.readAll()))
                m_messages.ShowInfo(QStringLiteral("图片没有正确保存，请重新操作。"));
        });
        // Reads the picture back from the database, so after a failed save the label still shows
        // what is really stored. The delete button below does the same.
        showPicture();
    });
    connect(RzBitBtn2, &QToolButton::clicked, this, [this] {
        if (m_logic.editing() || !m_logic.Qpro.isOpen() || m_logic.Qpro.isEmpty())
            return;
        guarded(
            [this] { DeleteGoodsPicture(m_dm, m_logic.Qpro.asInt(QStringLiteral("商品编号"))); });
        showPicture();
    });
    return m_picturePanel;
}

// Builds the context menu of the goods list. Two of its entries change many goods at once, the
// third follows the stock of the current one.
void Tproglfrm::buildListMenu()
{
    g1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    QAction *pllb = menu->addAction(QStringLiteral("批量更改商品类别"));
    pllb->setObjectName(QStringLiteral("pllb"));
    QAction *mnemonics = menu->addAction(QStringLiteral("批量修改产品助记码"));
    mnemonics->setObjectName(QStringLiteral("MenuItem2"));
    m_trackAll = menu->addAction(QStringLiteral("跟踪商品最近500条库存变动"));
    m_trackAll->setObjectName(QStringLiteral("MenuItem3"));
    connect(m_trackAll, &QAction::triggered, this, [this] {
        // The stock rows are tested only while the history is open, because only then do they
        // belong to the current goods. With the history closed the stock window is opened without
        // this test.
        if (m_history.isOpen() && IsEmptyData(m_messages, m_history.stock))
            return;
        trackStock(0);
    });
    // The commands arrive after the menu is built, so the entry is enabled or disabled each time
    // the menu opens.
    connect(menu, &QMenu::aboutToShow, m_trackAll, [this] {
        m_trackAll->setEnabled(m_commands && m_commands->isAvailable(QStringLiteral("MenuItem48")));
    });
    // The caption names the category of the current row, the one the rename will work on; with an
    // empty list nothing follows the dash. The position arrives in viewport coordinates, so it is
    // the viewport that maps it to the screen.
    connect(g1, &QWidget::customContextMenuRequested, this, [this, menu, pllb](const QPoint &at) {
        const QString category = m_logic.Qpro.isOpen() && !m_logic.Qpro.isEmpty()
                                     ? m_logic.Qpro.asString(QStringLiteral("类别"))
                                     : QString();
        pllb->setText(QStringLiteral("批量修改产品类别-") + category);
        menu->popup(g1->viewport()->mapToGlobal(at));
    });
    connect(mnemonics, &QAction::triggered, this,
            [this] { guarded([this] { m_logic.BatchMnemonics(); }); });
    connect(pllb, &QAction::triggered, this, [this] {
        // Right 47 is asked before the list is tested for rows, and the dialog opens only when
        // both hold.
        if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 47) ||
            IsEmptyData(m_messages, m_logic.Qpro))
            return;
        // FormMode is shared through the session, so it is set to 2 before the dialog is
        // constructed and to 1 again once the modal dialog has closed.
        m_session.FormMode = 2;
        TRegionfrm(m_session, m_dm, m_messages, m_logic.Qpro.asString(QStringLiteral("类别")), this)
            .exec();
        m_session.FormMode = 1;
    });
}

// Links the entry form to the logic in one direction only: edits and clicks go in here, while
// changed link data comes back through refreshLink(). p4 must exist before the call.
void Tproglfrm::connectEntryForm()
{
    connect(p4, &GoodsEntryForm::nameEdited, this, [this](const QString &text) {
        // Each change of the name may also recompute the mnemonic. The result tells the form
        // whether the similar-goods list has rows, and the list is shown or hidden by it.
        guarded([this, text] { p4->showSimilar(m_logic.NameChanged(text)); });
    });
    connect(p4, &GoodsEntryForm::similarChosen, this, [this] { m_logic.TakeSimilarName(); });
    // showEvent() sets this box from the same flag, so the setting loaded at the opening and the
    // operator's later choice end up in one place.
    connect(p4->c15, &QCheckBox::toggled, this, [this](bool on) { m_logic.autoMnemonic = on; });
    connect(p4->RzBitBtn1, &QToolButton::clicked, this, [this] { m_logic.RecomputeMnemonic(); });
    connect(
        p4, &GoodsEntryForm::linkBoxesEdited, this,
        [this](const QString &ratio, const QString &unit) { m_logic.setLinkBoxes(ratio, unit); });
    connect(p4->XPButton2, &QToolButton::clicked, this, &Tproglfrm::pickLink);
    connect(p4->b15, &QToolButton::clicked, this, [this] {
        guarded([this] {
            // A refusal moves the focus only while an entry is open, because otherwise the form's
            // boxes cannot be edited.
            if (!m_logic.ConfirmLink() && m_logic.editing())
                p4->focusBox(m_logic.focus());
        });
    });
    connect(p4->b16, &QToolButton::clicked, this,
            [this] { guarded([this] { m_logic.RemoveLink(); }); });
}

// Creates the search boxes that searchText(), refreshState() and fillLists() use, so it has to run
// before the first show. The upper panel searches by text, the lower one by a fixed condition.
QWidget *Tproglfrm::buildSearchPanels()
{
    auto *panel = new QWidget;
    // The two panels one above the other, so the window fits a 1024-pixel work area.
    auto *row = new QVBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    e_1 = new QLineEdit;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_1->setMinimumWidth(160);
    e_2 = new QComboBox;
    e_2->setObjectName(QStringLiteral("e_2"));
    // Editable, so a category can be typed as well as chosen. Typing alone does not search; the
    // text is taken along by the next search.
    e_2->setEditable(true);
    e_2->setMinimumWidth(120);
    c1 = new QRadioButton(QStringLiteral("商品名称或助记条码"));
    c2 = new QRadioButton(QStringLiteral("商品备注查询"));
    c3 = new QRadioButton(QStringLiteral("商品规格或编号"));
    c1->setChecked(true);
    xp1 = TextToolButton("xp1", "查询");
    auto *first = new QGroupBox;
    auto *firstRow = new QHBoxLayout(first);
    firstRow->addWidget(new QLabel(QStringLiteral("万能查询")));
    firstRow->addWidget(e_1, 1);
    firstRow->addWidget(new QLabel(QStringLiteral("商品类别查询")));
    firstRow->addWidget(e_2);
    for (QRadioButton *radio : {c1, c2, c3})
        firstRow->addWidget(radio);
    firstRow->addWidget(xp1);

    c_5 = new QRadioButton(QStringLiteral("负数库存"));
    c_6 = new QRadioButton(QStringLiteral("停用商品查询"));
    c_7 = new QRadioButton(QStringLiteral("所有商品查询"));
    c_8 = new QRadioButton(QStringLiteral("关联散数"));
    c_8->setChecked(true);
    XPButton3 = TextToolButton("XPButton3", "查询");
    C_1 = new QCheckBox(QStringLiteral("全部商品(包括停用商品)"));
    // Only an indicator: the operator cannot click it. It is set from showsDisabled() and after a
    // successful list search.
    C_1->setEnabled(false);
    auto *second = new QGroupBox;
    auto *secondRow = new QHBoxLayout(second);
    for (QRadioButton *radio : {c_5, c_6, c_7, c_8})
        secondRow->addWidget(radio);
    secondRow->addWidget(XPButton3);
    secondRow->addWidget(C_1);
    secondRow->addStretch();
    row->addWidget(first);
    row->addWidget(second);

    connect(xp1, &QToolButton::clicked, this, &Tproglfrm::searchText);
    connect(e_1, &QLineEdit::returnPressed, this, &Tproglfrm::searchText);
    // textEdited fires for the operator's typing only, not when the program sets the text. Every
    // key searches at once, except over an internet deployment, where the operator presses Enter
    // or the button, and in batch mode. An open entry is tested first and refuses the key's search
    // with a message.
    connect(e_1, &QLineEdit::textEdited, this, [this] {
        if (m_logic.RefuseSearchWhileEditing())
            return;
        if (m_session.DeploymentType != QStringLiteral("互联网") && !m_logic.batchEditing())
            searchText();
    });
    connect(e_2, &QComboBox::textActivated, this, [this](const QString &category) {
        guarded([this, category] { m_logic.ChooseCategory(category); });
    });
    connect(XPButton3, &QToolButton::clicked, this, [this] {
        using L = GoodsRegister::ListSearch;
        // c_8 is the fallback of the chain and also the button checked at the start, so a click
        // without any choice lists the linked goods.
        const L kind = c_5->isChecked()   ? L::NegativeStock
                       : c_6->isChecked() ? L::Disabled
                       : c_7->isChecked() ? L::All
                                          : L::Linked;
        guarded([this, kind] {
            if (m_logic.SearchList(kind, e_2->currentText(), e_1->text()))
                C_1->setChecked(true);
        });
    });
    return panel;
}
