/*
 * A table view that keeps a filter model between itself and its source, and adds a filter row,
 * footer rows, a corner menu button and ledger money settings. setModel drops what belonged to the
 * old source, then applyColumns carries the column list to the header, the filter model and the
 * two bars. Footer texts are computed in refreshFooters and merely painted by the footer bar,
 * while updateGeometries makes room for both bars. Mouse, cursor and Tab handling ask mayEnter or
 * tabStaysInCells whether the current row or the grid may be left.
 */
#include "common/grid/data_grid.h"

#include "common/grid/grid_binding.h"
#include "common/grid/grid_delegate.h"
#include "common/grid/grid_filter_model.h"
#include "common/grid/grid_layout.h"
#include "common/grid/grid_values.h"
#include "common/grid/group_rows_model.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

namespace {

const DatasetModel *AsDatasetModel(const QAbstractItemModel *model)
{
    return qobject_cast<const DatasetModel *>(model);
}

QIcon CornerMarker()
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(0, 8)}));
    return QIcon(pixmap);
}

} // namespace

// The corner also needs indicatorShown; a title does not. The other button opens nothing in either
// place, so a left click on a title stays free for sorting.
bool OptionsMenuOpens(bool useMenu, bool dataOpen, bool indicatorShown, GridClickPlace place,
                      Qt::MouseButton button)
{
    if (!useMenu || !dataOpen)
        return false;
    return (place == GridClickPlace::TitleRow && button == Qt::RightButton) ||
           (place == GridClickPlace::CornerCell && indicatorShown && button == Qt::LeftButton);
}

// One line edit above each column; typing filters the rows at once.
class DataGrid::FilterBar : public QWidget {
public:
    explicit FilterBar(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
    }
    // Column indexes are fixed into each edit's name and connection, so a changed set of columns
    // needs new edits rather than moved ones. Their texts are read back from the filter model,
    // which keeps them.
    void rebuild()
    {
        qDeleteAll(m_edits);
        m_edits.clear();
        const int count = m_grid->model() ? m_grid->model()->columnCount() : 0;
        for (int column = 0; column < count; ++column) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("filter_%1").arg(column));
            // Set before textChanged is connected, so restoring a text does not filter again.
            edit->setText(m_grid->filterModel()->filterText(column));
            // Goes straight to the filter model: DataGrid::setFilterText would rebuild the bar and
            // delete this edit while it is still emitting.
            connect(edit, &QLineEdit::textChanged, this, [this, column](const QString &text) {
                m_grid->filterModel()->setFilterText(column, text);
            });
            m_edits << edit;
        }
        place();
    }
    // The bar starts at the viewport's left edge, so header viewport positions serve as x without
    // conversion, also while scrolled sideways.
    void place()
    {
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int column = 0; column < m_edits.size(); ++column) {
            QLineEdit *edit = m_edits[column];
            edit->setVisible(!header->isSectionHidden(column));
            edit->setGeometry(header->sectionViewportPosition(column), 0,
                              header->sectionSize(column), height());
        }
    }
    void clearTexts()
    {
        for (QLineEdit *edit : std::as_const(m_edits)) {
            // With signals blocked the edits do not filter once per column; clearFilter empties
            // the model's texts afterwards in one call.
            const QSignalBlocker blocker(edit);
            edit->clear();
        }
    }
    int preferredHeight() const { return QLineEdit().sizeHint().height(); }

private:
    DataGrid *m_grid;
    QList<QLineEdit *> m_edits;
};

// The footer rows, painted under the columns they belong to.
class DataGrid::FooterBar : public QWidget {
public:
    explicit FooterBar(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
    }

protected:
    // Sections are visited by model index and placed by their header position, so moved columns
    // need no sorting here. Texts come ready from refreshFooters; painting computes none.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QRect cell(header->sectionViewportPosition(column), 1,
                             header->sectionSize(column), height() - 1);
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            const GridColumn *gridColumn = m_grid->columnForModelColumn(column);
            if (!gridColumn)
                continue;
            const Qt::Alignment alignment =
                gridColumn->footerAlignment == FooterAlignment::Right    ? Qt::AlignRight
                : gridColumn->footerAlignment == FooterAlignment::Center ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter),
                             m_grid->footerText(column));
        }
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_proxy(new GridFilterModel(this))
    , m_groups(new GroupRowsModel(this))
    , m_filterBar(new FilterBar(this))
    , m_footerBar(new FooterBar(this))
{
    // The base version is called because DataGrid::setModel exchanges the source behind the proxy;
    // the view itself keeps m_proxy.
    QTableView::setModel(m_proxy);
    setItemDelegate(new DataGridDelegate(this));
    // Rows keep the dataset's order until the operator clicks a title.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting makes Qt sort at once by the header's indicator, so the indicator had to be
    // cleared first.
    setSortingEnabled(m_settings.SortOnColumnClick);
    m_filterBar->hide();
    m_footerBar->hide();
    // Our own corner button: it carries the menu marker and opens the menu on a left click.
    setCornerButtonEnabled(false);
    m_corner = new QToolButton(this);
    m_corner->setObjectName(QStringLiteral("CornerButton"));
    m_corner->setAutoRaise(true);
    m_corner->installEventFilter(this);
    m_corner->setFocusPolicy(Qt::NoFocus); // a click opens the options menu; Tab passes it
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    buildMenu();

    refreshCurrencySettings();

    const auto footers = [this] { refreshFooters(); };
    // QTableView::setModel connected the view and its header earlier, so they have dealt with the
    // reset before this runs. Columns already described are kept; only an empty list is filled
    // with defaults.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        if (m_columns.isEmpty())
            defaultColumns();
        applyColumns();
        clearStaleSortMark();
    });
    // Spans are held by row number, so after a reset or a new order the old ones would cover the
    // wrong rows. Inserted rows need only their own spans, as the view shifts the existing ones.
    const auto allSpans = [this] {
        clearSpans();
        showGroupSpans(0, m_proxy->rowCount() - 1);
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, allSpans);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, allSpans);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { showGroupSpans(first, last); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { toggleGroup(index.row()); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, footers);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, footers);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, footers);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, footers);
    // The proxy stays for the grid's life, and so does its selection model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, footers);
    // The bars do not scroll with the viewport and must follow the header by hand: the edits are
    // moved, while the footer works out its positions when it repaints.
    const auto placeBars = [this] {
        m_filterBar->place();
        m_footerBar->update();
    };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, placeBars);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, placeBars);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, placeBars);
}

DataGrid::~DataGrid() = default;

// Columns, groups and filter texts refer to the old source, so they go before the new one arrives;
// a reset raised during the change then finds an empty column list and builds defaults.
void DataGrid::setModel(QAbstractItemModel *model)
{
    m_source = model;
    m_columns.clear();
    m_groupFields.clear();
    m_proxy->clearFilterTexts();
    m_groups->setLevels({});
    m_groups->setSourceModel(model);
    // A list the database reads page by page comes grouped from there (Dataset::setGroupOrder).
    m_groups->setSourceOrdered([model = QPointer(qobject_cast<DatasetModel *>(model))] {
        // The tracked pointer turns null when the model is destroyed, and the answer is then
        // false. The dataset is asked at each call, so paging or grouping set after setModel is
        // noticed.
        const Dataset *dataset = model ? model->dataset() : nullptr;
        return dataset && dataset->isPaged() && !dataset->groupOrder().isEmpty();
    });
    m_proxy->setSourceModel(model);
    // A binding is tied to one DatasetModel, so a change of model replaces it, and other models
    // get none. Its guard reads m_mayLeaveRow when called, so one set later counts; with none set,
    // leaving is allowed.
    delete m_binding;
    m_binding = nullptr;
    if (auto *datasetModel = qobject_cast<DatasetModel *>(model))
        m_binding = new GridBinding(this, m_proxy, datasetModel,
                                    [this] { return !m_mayLeaveRow || m_mayLeaveRow(); });
    defaultColumns();
    applyColumns();
}

void DataGrid::setSettings(const GridSettings &settings)
{
    m_settings = settings;
    setSortingEnabled(m_settings.SortOnColumnClick);
    m_corner->setIcon(m_settings.ShowBmp ? CornerMarker() : QIcon());
    refreshCurrencySettings();
    m_footerBar->setVisible(m_settings.FooterRowCount > 0);
    refreshFooters();
    // FooterRowCount changes the viewport's margins, so a repaint alone would leave the footer
    // without room.
    updateGeometries();
    viewport()->update();
}

void DataGrid::setAutoSort(bool on)
{
    GridSettings settings = m_settings;
    settings.SortOnColumnClick = on;
    setSettings(settings);
}

void DataGrid::refreshCurrencySettings()
{
    TEhCurrencyEdit &c = m_currency;
    const GridSettings &s = m_settings;
    // Raising the box count first lets any decimal count the grid asks for be accepted.
    c.setDigitalNumber(14);
    // Decimals from 0 to 13 are accepted; others are refused and leave the previous count
    // standing. The box count restarts from 14 at each refresh, whatever drawing has stored there
    // since.
    c.setDecimalNumber(s.CurDeciNumber);
    c.ShowNegativeFont = s.CurShowNegativeFont;
    c.ShowNegativeColor = s.CurShowNegativeColor;
    c.ShowNegativeSign = s.CurShowNegativeSign;
    c.DecimalSeparatorColor = s.CurDeciSeparatColor;
    c.CurrencySymbol = s.CurrencySymBol;
    c.CurrencySymbolAligned = s.CurrencySymBolAlained;
    c.GridLineColor = s.CurGridLineColor;
    c.GridLineWidth = s.CurGridLineWidth;
    c.KilobitSeparatorColor = s.CurKilobitColor;
    c.NegativeColor = s.CurNegativeColor;
    c.TextLayout = s.CurTextLayout;
    c.ZeroEmpty = s.CurZeroEmpty;
    c.Font = s.CurrencyFont.value_or(font());
    c.NegativeFont = s.CurNegativeFont.value_or(font());
    c.FontColor = palette().color(QPalette::Text);
    c.NegativeFontColor = QColor(0xFF, 0x00, 0x00);
}

// Keeps the operator from opening an editor. isReadOnly() also counts a source that is read-only
// by itself, which this flag cannot lift.
void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
}

// An open editor may hold a text the model has not received. It is committed before closing, since
// closing gives the editor up; NoHint keeps the view from moving on to another cell.
void DataGrid::finishEditing()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool DataGrid::isReadOnly() const
{
    const DatasetModel *datasetModel = AsDatasetModel(m_source);
    return m_readOnly || (datasetModel && datasetModel->isReadOnly());
}

bool DataGrid::isDataOpen() const
{
    if (const DatasetModel *datasetModel = AsDatasetModel(m_source))
        return datasetModel->dataset() && datasetModel->dataset()->isOpen();
    return m_source && m_source->columnCount() > 0;
}

ColumnRule DataGrid::columnRule(const QString &field) const
{
    const DatasetModel *datasetModel = AsDatasetModel(m_source);
    const Dataset *dataset = datasetModel ? datasetModel->dataset() : nullptr;
    return dataset ? dataset->columnRule(field) : ColumnRule();
}

// No value means there is no such field, or no dataset behind the model. A default FieldType means
// a plain model has the field but no row to judge by; otherwise its type comes from the first
// row's edit value.
std::optional<FieldType> DataGrid::fieldType(const QString &field) const
{
    if (const DatasetModel *datasetModel = AsDatasetModel(m_source)) {
        const Dataset *dataset = datasetModel->dataset();
        if (!dataset || !dataset->hasField(field))
            return std::nullopt;
        return dataset->fieldType(field);
    }
    const int column = modelColumnOf(field);
    if (column < 0)
        return std::nullopt;
    if (m_source->rowCount() == 0)
        return FieldType();
    return FieldTypeOfValues(m_source->index(0, column).data(Qt::EditRole).metaType());
}

// Asks the source, not m_proxy, which applyColumns has given display captions. A plain model's
// header text serves as the field name.
QString DataGrid::fieldName(int modelColumn) const
{
    if (const DatasetModel *datasetModel = AsDatasetModel(m_source))
        return datasetModel->columnField(modelColumn);
    return m_source ? m_source->headerData(modelColumn, Qt::Horizontal).toString() : QString();
}

// Case is ignored and the first match wins. Without a source the count is 0 and the answer -1,
// which is why fieldType may use m_source once the result is 0 or more.
int DataGrid::modelColumnOf(const QString &field) const
{
    const int count = m_source ? m_source->columnCount() : 0;
    for (int column = 0; column < count; ++column) {
        if (fieldName(column).compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QStringList DataGrid::dataFields() const
{
    if (const DatasetModel *datasetModel = AsDatasetModel(m_source)) {
        if (datasetModel->dataset())
            return datasetModel->dataset()->fieldNames();
    }
    QStringList fields;
    for (int column = 0; m_source && column < m_source->columnCount(); ++column)
        fields << fieldName(column);
    return fields;
}

void DataGrid::applyColumns()
{
    QHeaderView *header = horizontalHeader();
    const int count = m_source ? m_source->columnCount() : 0;
    QHash<int, QString> captions;
    QSet<int> readOnly;
    // Sections without a GridColumn are hidden first; the loop below handles only listed columns
    // and would leave them showing.
    for (int column = 0; column < count; ++column)
        header->setSectionHidden(column, columnForModelColumn(column) == nullptr);
    int visual = 0;
    for (const GridColumn &column : std::as_const(m_columns)) {
        const int logical = modelColumnOf(column.fieldName);
        if (logical < 0)
            continue;
        // Visual positions are looked up afresh each time, since a move shifts other sections. The
        // counter advances only for fields the source has: for A, X and B with X missing, A goes
        // to 0 and B to 1.
        header->moveSection(header->visualIndex(logical), visual++);
        header->resizeSection(logical, column.width);
        // A withheld field stays hidden even if its column asks to be visible; exportColumns
        // applies the same test.
        header->setSectionHidden(logical, !column.visible || isWithheld(column.fieldName));
        captions.insert(logical, column.shownCaption());
        if (column.readOnly)
            readOnly.insert(logical);
    }
    if (!m_fillField.isEmpty()) {
        for (int column = 0; column < count; ++column)
            header->setSectionResizeMode(
                column, fieldName(column).compare(m_fillField, Qt::CaseInsensitive) == 0
                            ? QHeaderView::Stretch
                            : QHeaderView::Interactive);
    }
    m_proxy->setCaptions(captions);
    m_proxy->setReadOnlyColumns(readOnly);
    m_filterBar->rebuild();
    refreshFooters();
    updateGeometries();
    viewport()->update();
}

// An index outside the cells, a missing guard and a step within the current row all pass without
// asking. Otherwise m_mayLeaveRow is called, and its false keeps the operator on the row.
bool DataGrid::mayEnter(const QModelIndex &index) const
{
    if (!index.isValid() || !m_mayLeaveRow)
        return true;
    if (currentIndex().isValid() && index.row() == currentIndex().row())
        return true;
    return m_mayLeaveRow();
}

// A refused press never reaches the table, so the current cell and the selection stay. The flag
// then makes the drag and the release of the same click be dropped as well.
void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressRefused = !mayEnter(indexAt(event->position().toPoint()));
    if (!m_pressRefused)
        QTableView::mousePressEvent(event);
}

// Dragging can change the selection and the current cell, so entering another row this way needs
// the guard's consent too.
void DataGrid::mouseMoveEvent(QMouseEvent *event)
{
    const bool dragging = event->buttons() & Qt::LeftButton;
    if (dragging && (m_pressRefused || !mayEnter(indexAt(event->position().toPoint()))))
        return;
    QTableView::mouseMoveEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The exchange reads the flag and clears it, so the next click starts fresh.
    if (!std::exchange(m_pressRefused, false))
        QTableView::mouseReleaseEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second release follows: it belongs to this refused click too.
    m_pressRefused = !mayEnter(indexAt(event->position().toPoint()));
    if (!m_pressRefused)
        QTableView::mouseDoubleClickEvent(event);
}

// Returning the current index makes a refused key movement end where it began.
QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    return mayEnter(target) ? target : currentIndex();
}

bool DataGrid::tabStaysInCells(bool next)
{
    return !isReadOnly() && TabStaysInCells(this, next);
}

// The table's version turns Tab into a step between cells; the scroll area's moves focus to the
// next widget. Calling the latter directly is what lets Tab leave the grid.
bool DataGrid::focusNextPrevChild(bool next)
{
    if (tabStaysInCells(next))
        return QTableView::focusNextPrevChild(next);
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Tab in an editor arrives as an EditNextItem or EditPreviousItem hint, which would open a
// neighbouring cell. When Tab should leave instead, the editor is first closed with NoHint, which
// returns focus to the grid, and focus then moves on from there.
void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool moves = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (!moves || tabStaysInCells(next))
        return QTableView::closeEditor(editor, hint);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QAbstractScrollArea::focusNextPrevChild(next);
}

QString DataGrid::footerText(int modelColumn) const
{
    return m_footerTexts.value(modelColumn);
}

// Texts are stored under the column they are painted beneath, even when footerFieldName makes
// another field supply the values. FooterText is given m_proxy, so it works on the rows the filter
// model offers.
void DataGrid::refreshFooters()
{
    m_footerTexts.clear();
    if (m_settings.FooterRowCount > 0) {
        const int current = currentIndex().isValid() ? currentIndex().row() : 0;
        for (int column = 0; m_source && column < m_source->columnCount(); ++column) {
            const GridColumn *gridColumn = columnForModelColumn(column);
            if (!gridColumn || gridColumn->footerType == FooterValueType::None)
                continue;
            const QString field = gridColumn->footerFieldName.isEmpty()
                                      ? gridColumn->fieldName
                                      : gridColumn->footerFieldName;
            m_footerTexts.insert(column,
                                 FooterText(*m_proxy, modelColumnOf(field), *gridColumn,
                                            fieldType(field).value_or(FieldType()), current));
        }
    }
    m_footerBar->update();
}

// With 2 footer rows and a font 14 pixels high this is 2 * 20 = 40 pixels.
int DataGrid::footerHeight() const
{
    return m_settings.FooterRowCount * (fontMetrics().height() + 6);
}

void DataGrid::updateGeometries()
{
    // The table view sets the margins for its headers alone; the filter row and the footer take
    // more. Changing them resizes the viewport, which lands here again: that call must not put
    // the table's own margins back.
    if (m_placingBars)
        return;
    const QScopedValueRollback placing(m_placingBars, true);
    QTableView::updateGeometries();
    if (!m_corner)
        return; // still being built
    const int filterHeight = m_filterBar->isVisible() ? m_filterBar->preferredHeight() : 0;
    const int footer = m_settings.FooterRowCount > 0 ? footerHeight() : 0;
    // The base call has just set the margins for the headers alone, so the added filter height
    // does not pile up over repeated calls.
    QMargins margins = viewportMargins();
    margins.setTop(margins.top() + filterHeight);
    margins.setBottom(footer);
    setViewportMargins(margins);
    // Read after setViewportMargins, because that call moves and resizes the viewport the bars are
    // placed against.
    const QRect area = viewport()->geometry();
    // The row titles start under the filter row, level with the first row.
    if (verticalHeader()->isVisible())
        verticalHeader()->setGeometry(area.left() - margins.left(), area.top(), margins.left(),
                                      area.height());
    m_filterBar->setGeometry(area.left(), area.top() - filterHeight, area.width(), filterHeight);
    int footerTop = area.bottom() + 1;
    if (m_settings.FooterDisplayStyle && m_proxy->rowCount() > 0) {
        const int last = m_proxy->rowCount() - 1;
        // With few rows the footer moves up against the last one: a viewport top of 40 and a last
        // row at 60, 20 high, give 120. The minimum keeps it from going past the viewport's end.
        footerTop = std::min(footerTop, area.top() + rowViewportPosition(last) + rowHeight(last));
    }
    m_footerBar->setGeometry(area.left(), footerTop, area.width(), footer);
    m_corner->setGeometry(frameWidth(), frameWidth(), margins.left(), horizontalHeader()->height());
    m_corner->setVisible(verticalHeader()->isVisible());
    m_filterBar->place();
}

void DataGrid::clearStaleSortMark()
{
    // A list read page by page comes anew (a new search) in its own order, unless the database
    // reads it in a title's order: a mark left on a title would claim an order it does not have.
    const DatasetModel *datasetModel = AsDatasetModel(m_source);
    const Dataset *dataset = datasetModel ? datasetModel->dataset() : nullptr;
    if (dataset && dataset->isPaged() && dataset->sortField().isEmpty() &&
        horizontalHeader()->sortIndicatorSection() >= 0)
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

bool DataGrid::isFilterRowVisible() const
{
    // isHidden() tells what was asked for, whereas isVisible() would be false as long as the grid
    // itself is not shown.
    return !m_filterBar->isHidden();
}

// Hiding the row leaves its filter texts in force; clearFilter is the call that removes them.
void DataGrid::setFilterRowVisible(bool visible)
{
    m_filterBar->setVisible(visible);
    updateGeometries();
}

void DataGrid::setFilterText(int modelColumn, const QString &text)
{
    m_proxy->setFilterText(modelColumn, text);
    m_filterBar->rebuild();
}

void DataGrid::clearFilter()
{
    m_filterBar->clearTexts();
    m_proxy->clearFilterTexts();
}

// Takes the columns applyColumns would show, with their model indexes and formats. A field of
// unknown type gets a default FieldType.
QList<ExportColumn> DataGrid::exportColumns() const
{
    QList<ExportColumn> result;
    for (const GridColumn &column : columns()) {
        const int logical = modelColumnOf(column.fieldName);
        if (logical < 0 || !column.visible || isWithheld(column.fieldName))
            continue;
        ExportColumn exportColumn;
        exportColumn.modelColumn = logical;
        exportColumn.caption = column.shownCaption();
        exportColumn.type = fieldType(column.fieldName).value_or(FieldType());
        exportColumn.displayFormat = column.displayFormat;
        result << exportColumn;
    }
    return result;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // dragHeading sees mouse events on the titles first. If it claims a release, the event stops
    // here and no menu opens.
    if (watched == horizontalHeader()->viewport() && dynamic_cast<QMouseEvent *>(event) &&
        dragHeading(event))
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == horizontalHeader()->viewport())
            handleMenuClick(GridClickPlace::TitleRow, mouse->button(),
                            mouse->globalPosition().toPoint());
        else if (watched == m_corner)
            handleMenuClick(GridClickPlace::CornerCell, mouse->button(),
                            mouse->globalPosition().toPoint());
    }
    return QTableView::eventFilter(watched, event);
}

// Returned without a parent, so the caller must own it or place it in one. Hiding the row titles
// also hides the corner button through updateGeometries.
DataGrid *ReadOnlyRowGrid(const char *objectName, QAbstractItemModel *model)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setModel(model);
    return grid;
}
