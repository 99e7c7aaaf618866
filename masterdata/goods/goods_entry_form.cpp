/*
 * Lays out the input boxes of a goods entry and ties them to its dataset through a ControlBinder.
 * Boxes are registered in m_boxes under a name, mostly the field's, and that one map serves
 * setEditable, setLists and focusBox. The two link boxes e29 and e30 are registered but not bound:
 * showLink fills them, and typing in them leaves the form as linkBoxesEdited. The form decides
 * nothing about goods itself; it emits signals, and its owner answers through the show and set
 * methods.
 */
#include "masterdata/goods/goods_entry_form.h"

#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

GoodsEntryForm::GoodsEntryForm(Dataset &entry, Dataset &similar, const char *confirmLinkCaption,
                               QWidget *parent)
    : QWidget(parent)
    , m_binder(new ControlBinder(&entry, this))
{
    // The columns start without a parent; adding them to the layout created on this widget further
    // down gives them and their boxes an owner.
    auto *left = new QFormLayout;
    auto *middle = new QFormLayout;
    auto *right = new QFormLayout;

    QLineEdit *name = lineBox("品名", 50);
    c15 = new QCheckBox(QStringLiteral("自动"));
    c15->setObjectName(QStringLiteral("c15"));
    RzBitBtn1 = TextToolButton("RzBitBtn1", "助记");
    auto *mnemonicRow = new QHBoxLayout;
    mnemonicRow->addWidget(lineBox("条码助记", 50), 1);
    mnemonicRow->addWidget(c15);
    mnemonicRow->addWidget(RzBitBtn1);
    left->addRow(QStringLiteral("商品名称："), name);
    left->addRow(QStringLiteral("助记码："), mnemonicRow);
    left->addRow(QStringLiteral("条形码："), lineBox("条形码", 25));
    left->addRow(QStringLiteral("商品类别："), lineBox("类别", 20));
    left->addRow(QStringLiteral("规格型号："), lineBox("规格", 30));
    left->addRow(QStringLiteral("产地："), lineBox("产地", 40));
    left->addRow(QStringLiteral("质量备注："), lineBox("保修备注", 20));

    middle->addRow(QStringLiteral("主单位："), lineBox("单位", 8));
    middle->addRow(QStringLiteral("散单位："), lineBox("散单位", 8));
    middle->addRow(QStringLiteral("散比例："), lineBox("散比例", 12));
    middle->addRow(QStringLiteral("件数量："), lineBox("件数量", 18));
    middle->addRow(QStringLiteral("上限："), lineBox("上限", 18));
    middle->addRow(QStringLiteral("下限："), lineBox("下限", 18));

    right->addRow(QStringLiteral("最新进价："), lineBox("进价", 20));
    right->addRow(QStringLiteral("商品售价："), lineBox("报价", 20));
    right->addRow(QStringLiteral("批发价格："), lineBox("一级价", 20));
    QLineEdit *memberPrice = lineBox("贵宾价", 20);
    // A new goods has it at 0, and the till sells to members at it as it stands.
    memberPrice->setToolTip(QStringLiteral("会员在POS销售时按此价格购买；为0时会员购买不收钱"
                                           "（收款员加入销售清单前会被询问）"));
    right->addRow(QStringLiteral("VIP 价格："), memberPrice);
    right->addRow(QStringLiteral("备注："), lineBox("备注", 100));

    auto *flags = new QHBoxLayout;
    // The first text of each pair is the dataset field, used for binding and lookup, and the
    // second is only the caption. They can differ, as with 报价是否 shown as 是否报价.
    for (const auto &[field, caption] :
         {std::pair{"停用", "停用"}, std::pair{"报价是否", "是否报价"},
          std::pair{"打折", "是否属于折扣商品"}, std::pair{"条码库存", "是否启用条码序列号管理"}}) {
        auto *tick = new QCheckBox(QString::fromUtf8(caption));
        tick->setObjectName(QString::fromUtf8(field));
        m_binder->bind(tick, QString::fromUtf8(field));
        m_boxes.insert(QString::fromUtf8(field), tick);
        flags->addWidget(tick);
    }

    auto *similarModel = new DatasetModel(&similar, this);
    similarModel->setColumnFields({QStringLiteral("商品编号"), QStringLiteral("品名"),
                                   QStringLiteral("类别"), QStringLiteral("规格"),
                                   QStringLiteral("单位"), QStringLiteral("报价"),
                                   QStringLiteral("停用")});
    similarModel->setFlagFields({QStringLiteral("停用")});
    similarModel->setReadOnly(true);
    g5 = ReadOnlyRowGrid("g5", similarModel);
    g5->setFillField(QStringLiteral("品名"));
    // Stays hidden until the owner calls showSimilar(true); setEditable(false) hides it again.
    g5->hide();

    m_linkBox = new QGroupBox(QStringLiteral("关联的商品名称是以件为单位的商品"));
    auto *link = new QHBoxLayout(m_linkBox);
    // A length of 0 leaves the box without a limit set here. It shows the linked goods' number,
    // which setEditable keeps read-only even during editing, so typing cannot change the link.
    QLineEdit *e26 = lineBox("关联商品", 0);
    e26->setMaximumWidth(80);
    e27 = new QLabel;
    e27->setObjectName(QStringLiteral("e27"));
    e30 = new QLineEdit;
    // These two boxes hold values of the linked goods and not of this entry, so they are not bound
    // to the entry's dataset; binding them would write the ratio and loose unit into the wrong
    // goods.
    e30->setObjectName(LinkRatioBox);
    e29 = new QLineEdit;
    e29->setObjectName(LinkLooseUnitBox);
    e29->setMaxLength(4);
    // Registered by hand because lineBox, which does this for the others, would also bind them.
    // Without it setEditable would skip them and focusBox could not find them.
    m_boxes.insert(LinkRatioBox, e30);
    m_boxes.insert(LinkLooseUnitBox, e29);
    // The caption comes from the owner, which also has to connect b15, b16 and the other public
    // buttons; no click is handled here.
    b15 = TextToolButton("b15", confirmLinkCaption);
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
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(XPButton2);
    linkRow->addWidget(m_linkBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(columns);
    layout->addWidget(g5);
    layout->addLayout(flags);
    layout->addLayout(linkRow);

    // textEdited fires for typing only, not for setText. Filling the box from a record therefore
    // does not count as typing a name.
    connect(name, &QLineEdit::textEdited, this, &GoodsEntryForm::nameEdited);
    // Both texts are sent whichever box changed, so the receiver can replace the pair as a whole.
    // The text that showLink sets does not come back through this signal.
    const auto linkEdited = [this] { emit linkBoxesEdited(e30->text(), e29->text()); };
    connect(e30, &QLineEdit::textEdited, this, linkEdited);
    connect(e29, &QLineEdit::textEdited, this, linkEdited);
    // The signal goes first so that directly connected slots have filled the entry before the
    // cursor returns to the name.
    OnPick(g5, this, [this, name] {
        emit similarChosen();
        name->setFocus();
    });
}

// Creates a box whose field name is at once its object name, its binding and its key in m_boxes.
// The name must therefore match the dataset's field exactly, and using a field twice would replace
// the earlier box in the map.
QLineEdit *GoodsEntryForm::lineBox(const char *field, int maxLength)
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

// Line edits become read-only instead of disabled, so their text can still be selected and copied;
// check boxes have no such mode and are disabled. c15, RzBitBtn1, b15 and b16 are not in m_boxes,
// so their state is left to the owner.
void GoodsEntryForm::setEditable(bool editable)
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            edit->setReadOnly(!editable || it.key() == QStringLiteral("关联商品"));
        else
            it.value()->setEnabled(editable);
    }
    // Not in m_boxes, so the loop above does not reach it.
    XPButton2->setEnabled(editable);
    if (!editable)
        g5->hide();
}

void GoodsEntryForm::setLists(const QStringList &categories, const QStringList &units,
                              const QStringList &looseUnits, const QStringList &notes)
{
    const std::pair<const char *, const QStringList *> lists[] = {
        {"类别", &categories}, {"单位", &units}, {"散单位", &looseUnits}, {"保修备注", &notes}};
    for (const auto &[field, values] : lists) {
        // The result is used without a null check, so each name in the table must be one that the
        // constructor passed to lineBox.
        auto *edit = qobject_cast<QLineEdit *>(box(QString::fromUtf8(field)));
        // The box is the completer's parent, and QLineEdit deletes a completer it owns when a new
        // one is set. Calling this again for refreshed lists therefore does not pile up old ones.
        auto *completer = new QCompleter(*values, edit);
        // Offers the whole list whatever has been typed, like a drop-down, while still allowing a
        // value that is not in it.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        edit->setCompleter(completer);
    }
}

void GoodsEntryForm::showLink(const LinkDisplay &link)
{
    m_linkBox->setVisible(link.visible);
    e27->setText(link.packName);
    e30->setText(link.ratio);
    e29->setText(link.looseUnit);
}

void GoodsEntryForm::showSimilar(bool shown)
{
    g5->setVisible(shown);
}

// An unknown or empty name finds no box and leaves the focus where it is.
void GoodsEntryForm::focusBox(const QString &name)
{
    if (QWidget *target = box(name))
        target->setFocus();
}
