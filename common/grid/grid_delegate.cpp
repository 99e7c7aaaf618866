/*
 * Draws and edits a data grid's cells by the settings of the grid and its columns.
 * initStyleOption() sets the colours and text; the base class calls it for ordinary cells, and
 * paint() calls it for the two kinds it draws itself, amounts in currency columns and pictures in
 * byte fields. createEditor() gives columns with a rule a line edit limited by that rule. Settings
 * are read from the grid at each call, so nothing here has to be refreshed when they change.
 */
#include "common/grid/grid_delegate.h"

#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_values.h"
#include "core/data/field_format.h"
#include "core/text/jpeg.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

DataGridDelegate::DataGridDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Null when the grid has no settings for this column, so each use below checks it.
    const GridColumn *column = m_grid->columnForModelColumn(index.column());
    if (column && column->color)
        option->backgroundBrush = *column->color;
    const GridSettings &settings = m_grid->settings();
    // Comes after the column's colour and replaces it: with row colours on, a column's own colour
    // does not show.
    if (settings.RowColorFlag) {
        // Record numbers count from 1, so the first row is an odd one.
        const bool odd = index.row() % 2 == 0;
        const QColor one = settings.RowOneColor.isValid() ? settings.RowOneColor
                                                          : m_grid->palette().color(QPalette::Base);
        option->backgroundBrush = odd ? one : settings.RowTwoColor;
    }
    if (column && !column->displayFormat.isEmpty()) {
        const FieldType type =
            m_grid->fieldType(m_grid->fieldName(index.column())).value_or(FieldType());
        option->text = GridCellText(index, type, column->displayFormat);
    }
    // A tick box is the cell's value: the number it stands for is not shown beside it.
    if (option->features & QStyleOptionViewItem::HasCheckIndicator) {
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        option->text.clear();
    }
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const GridColumn *column = m_grid->columnForModelColumn(index.column());
    const GridSettings &settings = m_grid->settings();
    const QString field = m_grid->fieldName(index.column());

    if (settings.CurrencyDraw && column && column->IsCurrency) {
        // An amount that cannot be read has no boxes to go in: it is drawn as an ordinary cell,
        // which shows the mark.
        const QVariant value = index.data(Qt::EditRole);
        // An empty field counts as a zero amount and still gets its boxes; only a value that
        // cannot be read leaves this without one.
        const std::optional<Money> amount =
            IsEmptyFieldValue(value) ? std::optional(Money()) : Money::fromValue(value);
        if (amount) {
            QStyleOptionViewItem cell = option;
            initStyleOption(&cell, index);
            // One object serves the whole grid and keeps what the last cell set, so symbol,
            // decimals and colour must all be set again before each drawing.
            TEhCurrencyEdit &currency = m_grid->currencySettings();
            const QString gridSymbol = settings.CurrencySymBol.trimmed();
            const QString ownSymbol = column->CurSymbol.trimmed();
            // The column's symbol replaces the grid's only when both are filled in; a blank grid
            // symbol stays blank whatever the column says.
            currency.CurrencySymbol =
                !gridSymbol.isEmpty() && !ownSymbol.isEmpty() ? ownSymbol : settings.CurrencySymBol;
            currency.setDecimalNumber(std::max(column->CurDeciNumBer, settings.CurDeciNumber));
            currency.Color = cell.backgroundBrush.style() != Qt::NoBrush
                                 ? cell.backgroundBrush.color()
                                 : m_grid->palette().color(QPalette::Base);
            DrawCurrencyCell(painter, option.rect, currency, amount->rounded(4));
            // The drawing call is not given the selection state, so a selected cell gets a
            // translucent blue laid over it.
            if (option.state & QStyle::State_Selected)
                painter->fillRect(option.rect, QColor(0, 0, 255, 40));
            return;
        }
    }

    if (settings.ShowImage &&
        m_grid->fieldType(field).value_or(FieldType()).kind == FieldType::Kind::Bytes) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
        // Draws the background and selection only, so the bytes never appear as text; if no image
        // can be read from them, the cell stays at that.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);
        const QByteArray blob = index.data(Qt::EditRole).toByteArray();
        // Bytes ahead of the JPEG data are cut off. With a start of 0 or less the whole value is
        // passed on, so other formats Qt can read still show.
        const qsizetype start = FindJpegStart(blob);
        const QImage image = QImage::fromData(start > 0 ? blob.mid(start) : blob);
        if (!image.isNull()) {
            const QImage scaled =
                image.scaled(option.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Half of the space left over goes on each side: a picture 60 wide in a cell 100 wide
            // starts 20 from the left.
            const QPoint at(option.rect.left() + (option.rect.width() - scaled.width()) / 2,
                            option.rect.top() + (option.rect.height() - scaled.height()) / 2);
            painter->drawImage(at, scaled);
        }
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // Columns whose rule allows anything keep the editor Qt picks for the value's type.
    const ColumnRule rule = m_grid->columnRule(m_grid->fieldName(index.column()));
    if (rule.kind == ColumnRule::Kind::Any)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    LimitToColumn(edit, rule);
    return edit;
}
