/*
 * Builds the category dialog and hands its two boxes to the rename logic. Moving to a grid row
 * fills e1, a change of e1 is copied into e2, the operator edits e2, and b3 sends both texts to
 * Rename.
 */
#include "masterdata/goods/goods_category_rename_window.h"

#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"
#include "masterdata/goods/goods_entry_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TRegionfrm::TRegionfrm(Session &session, DataModule &dm, Messages &messages,
                       const QString &category, QWidget *parent)
    : QDialog(parent)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("商品类别管理"));
    auto *model = new DatasetModel(&m_logic.categories, this);
    DataGrid *G_Pur = ReadOnlyRowGrid("G_Pur", model);
    e1 = new QLineEdit(category);
    e1->setObjectName(QStringLiteral("e1"));
    e1->setReadOnly(true);
    e2 = new QLineEdit(category);
    e2->setObjectName(QStringLiteral("e2"));
    auto *bar = new QToolBar;
    QToolButton *b3 = TextToolButton("b3", "修改");
    QToolButton *b1 = TextToolButton("b1", "退出");
    bar->addWidget(b3);
    bar->addWidget(b1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原类别:"), e1);
    form->addRow(QStringLiteral("类别名称:"), e2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(G_Pur, 1);
    layout->addLayout(form);
    resize(360, 420);

    // Runs before the connections below exist, so a scroll during this first load cannot replace
    // the category given to the constructor.
    RunGuarded(messages, [this] { m_logic.Open(); });
    // textChanged fires only when the text differs, so moving to a row with the same category
    // keeps what was typed in e2.
    connect(e1, &QLineEdit::textChanged, e2, &QLineEdit::setText);
    connect(&m_logic.categories, &Dataset::afterScroll, this, [this] {
        if (!m_logic.categories.isEmpty())
            e1->setText(m_logic.categories.asString(QStringLiteral("类别")));
    });
    connect(b1, &QToolButton::clicked, this, &QDialog::reject);
    // Spaces around the new name are dropped, so a name of spaces alone reaches Rename empty and
    // is refused.
    connect(b3, &QToolButton::clicked, this, [this, &messages] {
        RunGuarded(messages, [this] {
            if (!m_logic.Rename(e1->text(), e2->text().trimmed()))
                e2->setFocus();
        });
    });
}
