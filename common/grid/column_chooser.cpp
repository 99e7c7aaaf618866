/*
 * Lets the user choose which grid columns are shown and what they are called. `ColumnChooser`
 * keeps a working list of fields, captions and ticks, and `TFrmSetColumn` displays it and passes
 * each change on by row number. The grid stays untouched until `apply` merges the list into a copy
 * of its columns and hands that copy back. `m_canApply` records that a change is waiting and
 * decides whether the confirm and apply buttons are enabled.
 */
#include "common/grid/column_chooser.h"

#include "common/grid/data_grid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Starts again from the given columns, so ticks and captions not yet applied are lost, as is the
// selection.
void ColumnChooser::load(const QList<GridColumn> &columns)
{
    m_items.clear();
    m_selected = -1;
    for (const GridColumn &column : columns)
        if (offers(column.fieldName))
            m_items << Item{column.fieldName, column.shownCaption(), column.visible};
}

// Pressed, the list changes to the fields that were not in it; released, it returns to the grid's
// columns. With data fields A, B and C and a list of A and B, pressing leaves only C, unticked and
// captioned with its field name.
void ColumnChooser::showAllFields(bool pressed, const QStringList &dataFields,
                                  const QList<GridColumn> &columns)
{
    if (!pressed) {
        load(columns);
        return;
    }
    const QList<Item> shown = m_items;
    m_items.clear();
    m_selected = -1;
    for (const QString &field : dataFields) {
        const bool listed = std::any_of(shown.begin(), shown.end(), [&](const Item &item) {
            return item.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        // A field that `offers` turns down is missing from `shown` as well, so without this second
        // test it would appear here as an unlisted one.
        if (!listed && offers(field))
            m_items << Item{field, field, false};
    }
}

void ColumnChooser::select(int row)
{
    // A row outside the list counts as no selection, written as -1, which the other methods test
    // for.
    m_selected = row >= 0 && row < m_items.size() ? row : -1;
}

QString ColumnChooser::selectedCaption() const
{
    return m_selected >= 0 ? m_items[m_selected].caption : QString();
}

void ColumnChooser::setCaption(const QString &caption)
{
    // The same caption again is no change and does not enable the buttons.
    if (m_selected < 0 || m_items[m_selected].caption == caption)
        return;
    m_items[m_selected].caption = caption;
    m_canApply = true;
}

void ColumnChooser::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row].ticked = ticked;
    m_canApply = true;
}

// Unticked columns are hidden, not removed, and columns without an item stay as they are. A ticked
// field the grid lacks is added at the end; an unticked one adds nothing.
void ColumnChooser::apply(QList<GridColumn> &columns)
{
    for (const Item &item : std::as_const(m_items)) {
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const GridColumn &c) {
            return c.fieldName.compare(item.field, Qt::CaseInsensitive) == 0;
        });
        if (found != columns.end()) {
            found->visible = item.ticked;
            // With no row selected only the visibility is written, and the columns keep their
            // captions.
            if (m_selected >= 0)
                found->caption = item.caption;
        } else if (item.ticked) {
            GridColumn column;
            column.fieldName = item.field;
            column.caption = item.field;
            column.visible = true;
            columns << column;
        }
    }
    m_canApply = false;
}

TFrmSetColumn::TFrmSetColumn(DataGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FrmSetColumn"));
    setWindowTitle(QStringLiteral("设置表格列属性"));
    m_list = new QListWidget(this);
    m_caption = new QLineEdit(this);
    AllBtn = new QPushButton(QStringLiteral("显示全部字段"), this);
    AllBtn->setObjectName(QStringLiteral("AllBtn"));
    AllBtn->setCheckable(true);
    CheckBox1 = new QCheckBox(QStringLiteral("自动存盘"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("自动保存格式至注册表中"));
    OkBtn = new QPushButton(QStringLiteral("确认"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ApplyBtn = new QPushButton(QStringLiteral("应用"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("表格列列表:"), this));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("列标题:"), this));
    layout->addWidget(m_caption);
    auto *options = new QHBoxLayout;
    options->addWidget(AllBtn);
    options->addWidget(CheckBox1);
    layout->addLayout(options);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ApplyBtn);
    layout->addLayout(buttons);

    CheckBox1->setChecked(HasSavedGridLayout(grid));
    // Must come before `load`, which filters the columns while copying them and does not look at
    // them again.
    m_chooser.setWithheld(grid->withheldFields());
    m_chooser.load(grid->columns());
    fillList();

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_chooser.select(row);
        const QSignalBlocker blocker(m_caption);
        m_caption->setText(m_chooser.selectedCaption());
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Row numbers of the widget serve as indexes into the chooser's items, so the list must
        // not be sorted or filtered on its own.
        m_chooser.setTicked(m_list->row(item), item->checkState() == Qt::Checked);
        updateButtons();
    });
    connect(m_caption, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_chooser.setCaption(text);
        updateButtons();
    });
    connect(AllBtn, &QPushButton::toggled, this, [this](bool pressed) {
        m_chooser.showAllFields(pressed, m_grid->dataFields(), m_grid->columns());
        fillList();
    });
    connect(ApplyBtn, &QPushButton::clicked, this, &TFrmSetColumn::apply);
    connect(OkBtn, &QPushButton::clicked, this, &TFrmSetColumn::confirm);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Signals are blocked because the check states set here would otherwise arrive as ticks by the
// user and enable the buttons. The caption is emptied since the chooser has no selection after a
// reload.
void TFrmSetColumn::fillList()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const ColumnChooser::Item &item : m_chooser.items()) {
        auto *row = new QListWidgetItem(item.field, m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_caption->clear();
    updateButtons();
}

void TFrmSetColumn::updateButtons()
{
    OkBtn->setEnabled(m_chooser.canApply());
    ApplyBtn->setEnabled(m_chooser.canApply());
}

void TFrmSetColumn::apply()
{
    // Works on the grid's current columns, so whatever the chooser does not change goes back as it
    // was.
    QList<GridColumn> columns = m_grid->columns();
    m_chooser.apply(columns);
    m_grid->setColumns(columns);
    updateButtons();
}

void TFrmSetColumn::confirm()
{
    // The button's state stands for changes still waiting. They go into the grid first so that the
    // saved layout contains them.
    if (ApplyBtn->isEnabled())
        apply();
    if (CheckBox1->isChecked())
        SaveGridLayout(m_grid);
    accept();
}
