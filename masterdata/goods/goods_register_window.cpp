#include "masterdata/goods/goods_register_window.h"

#include "core/app/data_module.h"
#include "core/data/dataset_model.h"
#include "core/frame/finder.h"
#include "core/frame/lookup_dialogs.h"
#include "core/grid/control_binder.h"
#include "core/grid/data_grid.h"
#include "core/login/rights.h"
#include "core/ui/form_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NameField = QStringLiteral("品名");

const QStringList ListColumns{
    QStringLiteral("商品编号"), QStringLiteral("类别"),     QStringLiteral("品名"),
    QStringLiteral("规格"),     QStringLiteral("单位"),     QStringLiteral("报价"),
    QStringLiteral("一级价"),   QStringLiteral("贵宾价"),   QStringLiteral("进价"),
    QStringLiteral("平均价"),   QStringLiteral("现有库存"), QStringLiteral("件库存"),
    QStringLiteral("条形码"),   QStringLiteral("条码助记"), QStringLiteral("产地"),
    QStringLiteral("停用"),     QStringLiteral("备注")};

int listColumn(const char *field)
{
    return ListColumns.indexOf(QString::fromUtf8(field));
}

// Boxes that offer the values in use: category, units and note.
const char *const ListedBoxes[] = {"类别", "单位", "散单位", "保修备注"};

DataGrid *goodsGrid(const char *name, DatasetModel *model)
{
    auto *view = new DataGrid;
    view->setObjectName(QString::fromLatin1(name));
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setModel(model);
    return view;
}

} // namespace

Tproglfrm::Tproglfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("商品管理"));

    auto *bar = new QToolBar;
    b2 = TextToolButton("b2", "新增");
    b3 = TextToolButton("b3", "修改");
    b4 = TextToolButton("b4", "删除");
    XPButton1 = TextToolButton("XPButton1", "复制增加记录");
    b9 = TextToolButton("b9", "打开详细栏");
    c_2 = TextToolButton("c_2", "查询进价");
    b5 = TextToolButton("b5", "打印");
    b5->setEnabled(false);
    b1 = TextToolButton("b1", "退出");
    for (QToolButton *button : {b2, b3, b4, XPButton1, b9, c_2, b5, b1})
        bar->addWidget(button);

    m_listModel = new DatasetModel(&m_logic.Qpro, this);
    m_listModel->setColumnFields(ListColumns);
    m_listModel->setFlagFields({QStringLiteral("停用")});
    m_listModel->setReadOnly(true);
    m_logic.Qpro.setDisplayLabel(QStringLiteral("进价"), QStringLiteral("最新进价"));
    m_logic.Qpro.setDisplayLabel(QStringLiteral("一级价"), QStringLiteral("批发价格"));
    m_logic.Qpro.setDisplayLabel(QStringLiteral("报价"), QStringLiteral("销售报价"));
    g1 = goodsGrid("g1", m_listModel);
    g1->setFillField(NameField);
    g1->setMayLeaveRow([this] { return !m_logic.editing(); });

    m_similarModel = new DatasetModel(&m_logic.similar, this);
    m_similarModel->setColumnFields({QStringLiteral("商品编号"), NameField, QStringLiteral("类别"),
                                     QStringLiteral("规格"), QStringLiteral("单位"),
                                     QStringLiteral("报价"), QStringLiteral("停用")});
    m_similarModel->setFlagFields({QStringLiteral("停用")});
    m_similarModel->setReadOnly(true);
    g5 = goodsGrid("g5", m_similarModel);
    g5->setFillField(NameField);
    g5->hide();

    m_binder = new ControlBinder(&m_logic.Qpro, this);
    p4 = buildDetailPanel();
    p4->hide();

    auto *lower = new QVBoxLayout;
    lower->addWidget(g1, 1);
    auto *center = new QSplitter(Qt::Vertical);
    auto *listArea = new QWidget;
    listArea->setLayout(lower);
    center->addWidget(listArea);
    center->addWidget(p4);
    center->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(buildSearchPanels());
    layout->addWidget(center, 1);

    connect(b1, &QToolButton::clicked, this, &QWidget::close);
    connect(b2, &QToolButton::clicked, this, &Tproglfrm::stateButtonClicked);
    connect(b3, &QToolButton::clicked, this, &Tproglfrm::modifyButtonClicked);
    connect(b4, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.Delete(); }); });
    connect(XPButton1, &QToolButton::clicked, this, [this] {
        guarded([this] {
            if (m_logic.CopyAndAdd())
                refreshState();
        });
    });
    connect(b9, &QToolButton::clicked, this, &Tproglfrm::toggleDetail);
    connect(c_2, &QToolButton::clicked, this, &Tproglfrm::toggleCostColumns);
    connect(g1, &QTableView::doubleClicked, this, [this] {
        if (p4->isHidden())
            toggleDetail();
    });
    connect(g5, &QTableView::doubleClicked, this, [this] {
        m_logic.TakeSimilarName();
        m_boxes.value(NameField)->setFocus();
    });
    connect(&m_logic.Qpro, &Dataset::afterScroll, this, &Tproglfrm::refreshLink);
    connect(&m_logic.Qpro, &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == QStringLiteral("关联商品"))
            refreshLink();
    });
    connect(m_binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });
}

QSize Tproglfrm::sizeHint() const
{
    return {1100, 680};
}

QLineEdit *Tproglfrm::box(const char *field, int maxLength)
{
    auto *edit = new QLineEdit;
    const QString name = QString::fromUtf8(field);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    m_binder->bind(edit, name);
    m_boxes.insert(name, edit);
    return edit;
}

QWidget *Tproglfrm::buildDetailPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("p4"));
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;

    QLineEdit *name = box("品名", 50);
    c15 = new QCheckBox(QStringLiteral("自动"));
    c15->setObjectName(QStringLiteral("c15"));
    RzBitBtn1 = TextToolButton("RzBitBtn1", "助记");
    auto *mnemonicRow = new QHBoxLayout;
    mnemonicRow->addWidget(box("条码助记", 50), 1);
    mnemonicRow->addWidget(c15);
    mnemonicRow->addWidget(RzBitBtn1);
    left->addRow(QStringLiteral("商品名称："), name);
    left->addRow(QStringLiteral("助记码："), mnemonicRow);
    left->addRow(QStringLiteral("条形码："), box("条形码", 25));
    left->addRow(QStringLiteral("商品类别："), box("类别", 20));
    left->addRow(QStringLiteral("规格型号："), box("规格", 30));
    left->addRow(QStringLiteral("产地："), box("产地", 40));
    left->addRow(QStringLiteral("质量备注："), box("保修备注", 20));

    middle->addRow(QStringLiteral("主单位："), box("单位", 8));
    middle->addRow(QStringLiteral("散单位："), box("散单位", 8));
    middle->addRow(QStringLiteral("散比例："), box("散比例", 12));
    middle->addRow(QStringLiteral("件数量："), box("件数量", 18));
    middle->addRow(QStringLiteral("上限："), box("上限", 18));
    middle->addRow(QStringLiteral("下限："), box("下限", 18));
    auto *flags = new QHBoxLayout;
    for (const auto &[field, caption] :
         {std::pair{"停用", "停用"}, std::pair{"报价是否", "是否报价"},
          std::pair{"打折", "是否属于折扣商品"}, std::pair{"条码库存", "是否启用条码序列号管理"}}) {
        auto *tick = new QCheckBox(QString::fromUtf8(caption));
        tick->setObjectName(QString::fromUtf8(field));
        m_binder->bind(tick, QString::fromUtf8(field));
        m_boxes.insert(QString::fromUtf8(field), tick);
        flags->addWidget(tick);
    }

    right->addRow(QStringLiteral("最新进价："), box("进价", 20));
    right->addRow(QStringLiteral("商品售价："), box("报价", 20));
    right->addRow(QStringLiteral("批发价格："), box("一级价", 20));
    right->addRow(QStringLiteral("VIP 价格："), box("贵宾价", 20));
    right->addRow(QStringLiteral("备注："), box("备注", 100));

    m_linkBox = new QGroupBox(QStringLiteral("关联的商品名称是以件为单位的商品"));
    auto *link = new QHBoxLayout(m_linkBox);
    e26 = box("关联商品", 0);
    e26->setReadOnly(true);
    e26->setMaximumWidth(80);
    e27 = new QLabel;
    e27->setObjectName(QStringLiteral("e27"));
    e30 = new QLineEdit;
    e30->setObjectName(QStringLiteral("e30"));
    e29 = new QLineEdit;
    e29->setObjectName(QStringLiteral("e29"));
    e29->setMaxLength(4);
    m_boxes.insert(LinkRatioBox, e30);
    m_boxes.insert(LinkLooseUnitBox, e29);
    b15 = TextToolButton("b15", "确定关联");
    b16 = TextToolButton("b16", "撤消关联");
    link->addWidget(e26);
    link->addWidget(e27, 1);
    link->addWidget(new QLabel(QStringLiteral("拆零比例：")));
    link->addWidget(e30);
    link->addWidget(new QLabel(QStringLiteral("拆零单位：")));
    link->addWidget(e29);
    link->addWidget(b15);
    link->addWidget(b16);
    XPButton2 = TextToolButton("XPButton2", "选择关联商品，自动扣减库存");

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 2);
    auto *layout = new QVBoxLayout(panel);
    layout->addLayout(columns);
    layout->addWidget(g5);
    layout->addLayout(flags);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(XPButton2);
    linkRow->addWidget(m_linkBox, 1);
    layout->addLayout(linkRow);

    connect(name, &QLineEdit::textEdited, this, [this](const QString &text) {
        guarded([this, text] { g5->setVisible(m_logic.NameChanged(text)); });
    });
    connect(c15, &QCheckBox::toggled, this, [this](bool on) { m_logic.autoMnemonic = on; });
    connect(RzBitBtn1, &QToolButton::clicked, this, [this] { m_logic.RecomputeMnemonic(); });
    const auto linkBoxesEdited = [this] { m_logic.setLinkBoxes(e30->text(), e29->text()); };
    connect(e30, &QLineEdit::textEdited, this, linkBoxesEdited);
    connect(e29, &QLineEdit::textEdited, this, linkBoxesEdited);
    connect(XPButton2, &QToolButton::clicked, this, &Tproglfrm::pickLink);
    connect(b15, &QToolButton::clicked, this, [this] {
        guarded([this] {
            if (!m_logic.ConfirmLink() && m_logic.editing())
                focusRefused();
        });
    });
    connect(b16, &QToolButton::clicked, this,
            [this] { guarded([this] { m_logic.RemoveLink(); }); });
    return panel;
}

QWidget *Tproglfrm::buildSearchPanels()
{
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    e_1 = new QLineEdit;
    e_1->setObjectName(QStringLiteral("e_1"));
    e_1->setMinimumWidth(160);
    e_2 = new QComboBox;
    e_2->setObjectName(QStringLiteral("e_2"));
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
    C_1->setEnabled(false);
    auto *second = new QGroupBox;
    auto *secondRow = new QHBoxLayout(second);
    for (QRadioButton *radio : {c_5, c_6, c_7, c_8})
        secondRow->addWidget(radio);
    secondRow->addWidget(XPButton3);
    secondRow->addWidget(C_1);
    row->addWidget(first, 3);
    row->addWidget(second, 2);

    connect(xp1, &QToolButton::clicked, this, &Tproglfrm::searchText);
    connect(e_1, &QLineEdit::returnPressed, this, &Tproglfrm::searchText);
    connect(e_1, &QLineEdit::textEdited, this, [this] {
        if (m_logic.RefuseSearchWhileEditing())
            return;
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            searchText();
    });
    connect(e_2, &QComboBox::textActivated, this, [this](const QString &category) {
        guarded([this, category] { m_logic.ChooseCategory(category); });
    });
    connect(XPButton3, &QToolButton::clicked, this, [this] {
        using L = GoodsRegister::ListSearch;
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

void Tproglfrm::guarded(const std::function<void()> &action)
{
    RunGuarded(m_messages, action);
}

void Tproglfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    guarded([this] { m_logic.Open(); });
    // Before the list opened the grid knew only its calculated column (件库存).
    g1->setModel(m_listModel);
    c15->setChecked(m_logic.autoMnemonic);
    const bool factory = m_session.EditionName == QStringLiteral("工厂企业管理");
    g1->setColumnHidden(listColumn("件库存"), !factory);
    g1->setColumnHidden(listColumn("一级价"), factory);
    for (const char *field : {"进价", "平均价"})
        g1->setColumnHidden(listColumn(field), true);
    if (m_session.AllBranchesFlag == 0)
        for (const char *field : {"上限", "下限"})
            m_boxes.value(QString::fromUtf8(field))->setEnabled(false);
    fillLists();
    g1->fitColumnsToContents();
    refreshState();
    refreshLink();
    e_1->setFocus();
}

void Tproglfrm::closeEvent(QCloseEvent *event)
{
    if (m_logic.CanClose())
        event->accept();
    else
        event->ignore();
}

void Tproglfrm::searchText()
{
    using T = GoodsRegister::TextSearch;
    const T kind = c2->isChecked() ? T::Remark : c3->isChecked() ? T::SpecOrNumber : T::NameOrCode;
    guarded([this, kind] { m_logic.Search(kind, e_2->currentText(), e_1->text()); });
}

void Tproglfrm::stateButtonClicked()
{
    guarded([this] {
        if (!m_logic.editing()) {
            if (m_logic.New()) {
                p4->show();
                b9->setText(QStringLiteral("关闭详细栏"));
            }
        } else if (m_logic.Save()) {
            fillLists();
        } else {
            focusRefused();
        }
    });
    refreshState();
}

void Tproglfrm::modifyButtonClicked()
{
    guarded([this] {
        if (m_logic.editing()) {
            m_logic.Cancel();
        } else if (m_logic.Modify()) {
            p4->show();
            b9->setText(QStringLiteral("关闭详细栏"));
        }
    });
    refreshState();
}

void Tproglfrm::focusRefused()
{
    if (QWidget *target = m_boxes.value(m_logic.focus()))
        target->setFocus();
}

void Tproglfrm::refreshState()
{
    const bool editing = m_logic.editing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, b4, b5);
    b5->setEnabled(false); // printing comes with the print menu
    for (QWidget *control : {static_cast<QWidget *>(XPButton1), static_cast<QWidget *>(b9),
                             static_cast<QWidget *>(xp1), static_cast<QWidget *>(XPButton3)})
        control->setEnabled(!editing);
    for (QWidget *control : m_boxes)
        control->setEnabled(editing || !control->inherits("QCheckBox"));
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            edit->setReadOnly(!editing || it.key() == QStringLiteral("关联商品"));
    XPButton2->setEnabled(editing);
    if (!editing)
        g5->hide();
    else if (QWidget *target = m_boxes.value(m_logic.focus()))
        target->setFocus();
    C_1->setChecked(m_logic.showsDisabled());
}

void Tproglfrm::refreshLink()
{
    const GoodsRegister::LinkDisplay &link = m_logic.link();
    m_linkBox->setVisible(link.visible);
    e27->setText(link.packName);
    e30->setText(link.ratio);
    e29->setText(link.looseUnit);
}

void Tproglfrm::fillLists()
{
    const QString typed = e_2->currentText();
    e_2->clear();
    e_2->addItems(m_logic.categories);
    e_2->setCurrentText(typed);
    const QStringList *lists[] = {&m_logic.categories, &m_logic.units, &m_logic.looseUnits,
                                  &m_logic.notes};
    for (int i = 0; i < 4; ++i) {
        auto *edit = qobject_cast<QLineEdit *>(m_boxes.value(QString::fromUtf8(ListedBoxes[i])));
        auto *completer = new QCompleter(*lists[i], edit);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        edit->setCompleter(completer);
    }
}

void Tproglfrm::pickLink()
{
    if (!m_logic.MayPickLink())
        return;
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    const std::optional<FinderPick> pick = dialog.Show(17);
    if (pick)
        guarded([this, &pick] { m_logic.ApplyLinkPick(*pick); });
}

void Tproglfrm::toggleDetail()
{
    if (m_logic.editing() || !CheckRight(m_session, *m_dm.Connection1(), m_messages, 6))
        return;
    p4->setVisible(p4->isHidden());
    b9->setText(p4->isVisible() ? QStringLiteral("关闭详细栏") : QStringLiteral("打开详细栏"));
}

void Tproglfrm::toggleCostColumns()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 6))
        return;
    for (const char *field : {"进价", "平均价"}) {
        const int column = listColumn(field);
        g1->setColumnHidden(column, !g1->isColumnHidden(column));
    }
}
