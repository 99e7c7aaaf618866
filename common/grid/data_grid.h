#pragma once

#include "common/grid/currency_cell.h"
#include "common/grid/grid_column.h"
#include "common/grid/grid_export.h"
#include "core/data/column_rule.h"
#include "core/data/field_type.h"

#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>

class GridBinding;
class GridFilterModel;
class GroupRowsModel;
class QMenu;
class QSettings;
class QToolButton;

// Where a mouse button was released over a grid.
enum class GridClickPlace { TitleRow, CornerCell, DataCell };

// The options menu opens on a right click on the title row, or a left click on the corner
// cell while the row indicator column shows, and only over open data.
bool OptionsMenuOpens(bool useMenu, bool dataOpen, bool indicatorShown, GridClickPlace place,
                      Qt::MouseButton button);

// The settings every grid has; a window sets the ones it needs after creating the grid.
struct GridSettings {
    bool UseMenu = true;
    bool RowColorFlag = false;
    QColor RowOneColor;                            // invalid: the grid's base colour
    QColor RowTwoColor = QColor(0xFF, 0xFB, 0xF0); // cream
    bool ShowImage = false;
    bool ShowBmp = false;
    bool SortOnColumnClick = true;
    bool FooterDisplayStyle = false; // true: the footer follows the last row
    int FooterRowCount = 0;
    bool AutoSetFooterWhenRestore = true;
    QStringList SumFieldNotInclude;

    bool CurrencyDraw = false;
    int CurDeciNumber = 2;
    bool CurShowNegativeFont = true;
    bool CurShowNegativeColor = false;
    bool CurShowNegativeSign = false;
    QColor CurDeciSeparatColor = QColor(0xFF, 0x00, 0x00);
    QString CurrencySymBol = QStringLiteral("￥");
    bool CurrencySymBolAlained = false;
    QColor CurGridLineColor = QColor(0xC0, 0xC0, 0xC0);
    int CurGridLineWidth = 1;
    QColor CurKilobitColor = QColor(0x00, 0x80, 0x00);
    QColor CurNegativeColor = QColor(0xFF, 0x00, 0x00);
    CurrencyTextLayout CurTextLayout = CurrencyTextLayout::Center;
    bool CurZeroEmpty = true;
    std::optional<QFont> CurrencyFont;    // none: the grid's font
    std::optional<QFont> CurNegativeFont; // none: the grid's font, in red
};

// The data grid of every list: a table view over a model (a DatasetModel in practice) with
// the options menu, saved layouts, filter row, footers, alternate row colours, picture and
// ledger cells. The model is shown through a sorting and filtering proxy. Over a DatasetModel
// the grid's current row and the dataset's are one (see GridBinding).
class DataGrid : public QTableView {
    Q_OBJECT
public:
    using PrintHook = std::function<void(QAbstractItemModel *model, const QString &title)>;
    // A column heading dragged to the group panel carries its field under this type.
    static constexpr const char *GroupFieldMime = "application/x-qoln-group-field";
    using GroupSummary =
        std::function<QString(const QStringList &fields, const QVariantList &values)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setModel(QAbstractItemModel *model) override;
    QAbstractItemModel *sourceModel() const { return m_source; }
    GridFilterModel *filterModel() const { return m_proxy; }
    // While this answers false the operator cannot move the grid off the dataset's current row
    // (a row being modified may not be left).
    void setMayLeaveRow(std::function<bool()> check) { m_mayLeaveRow = std::move(check); }

    const GridSettings &settings() const { return m_settings; }
    void setSettings(const GridSettings &settings);
    // Sorting on a title click follows it.
    void setAutoSort(bool on);
    bool autoSort() const { return m_settings.SortOnColumnClick; }

    // A read-only grid edits no cell; its layout is saved as any grid's.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // A cell editor still open hands its text to the model and closes, as a click elsewhere in
    // the grid would; a tool button that takes no focus leaves it open otherwise.
    void finishEditing();
    // The data is there: an open dataset, or a model with columns.
    bool isDataOpen() const;

    // The type of a field of the data, for footers, formats and pictures: the dataset's, or
    // for other models that of the first row's value. None for a field the data lacks.
    std::optional<FieldType> fieldType(const QString &field) const;
    // What a value typed into the field's cells must keep to: the dataset's column rule;
    // `Any` over other models.
    ColumnRule columnRule(const QString &field) const;
    // Field name of a model column.
    QString fieldName(int modelColumn) const;
    int modelColumnOf(const QString &field) const;
    // Every field the data offers, also those without a column.
    QStringList dataFields() const;

    // The columns in display order with the operator's current widths and visibility; a hidden
    // column has the width it had when shown.
    QList<GridColumn> columns() const;
    // Rebuilds the columns; a field the model lacks is added to it when the dataset has it. A
    // column without a width (0 or less) gets the grid's default width.
    void setColumns(const QList<GridColumn> &columns);
    const GridColumn *columnForModelColumn(int modelColumn) const;
    // The column of this field takes the width the other columns leave (instead of the last
    // column, as a grid that stretches its last section does).
    void setFillField(const QString &field);
    // Every shown column as wide as its title and its values need; the fill column still
    // takes the rest. Windows call it once their data is open.
    void fitColumnsToContents();
    // The width that shows every shown column whole (the fill column as wide as its title),
    // for a grid that shares its row with another (a list beside its details).
    int wholeColumnsWidth() const;

    // Grouping: the rows are grouped by these fields, outermost first (empty: none), every
    // group expanded. A list the database reads page by page is read again from the database
    // in the grouped order; other lists are ordered by the grid.
    void setGroupFields(const QStringList &fields);
    // A grid under a group panel lets headings be dragged out of its title row.
    void setGroupable(bool groupable) { m_groupable = groupable; }
    QStringList groupFields() const { return m_groupFields; }
    // A group row's summary text from the grouped values; none: the group row shows its value.
    void setGroupSummary(GroupSummary summary);
    GroupRowsModel *groupRows() const { return m_groups; }
    // Whether a row of the grid (its own row numbers) is a group row, and its level.
    std::optional<int> groupLevel(int row) const;
    // The row of the grid's model (its source) an index of the grid shows; -1 for a group row.
    int sourceRow(const QModelIndex &shown) const;
    // Expands or collapses the group of a group row.
    void toggleGroup(int row);
    // The caption a field's column shows.
    QString columnCaption(const QString &field) const;

    QMenu *optionsMenu() const { return m_menu; }
    // The title of the window the grid is on (a work-area window's own, not the main window's):
    // what a printed grid is headed with.
    QString ownWindowTitle() const;
    void setPrintHook(PrintHook hook) { m_printHook = std::move(hook); }
    // Layouts go to this INI file instead of the user's settings (tests, portable set-ups).
    void setLayoutFile(const QString &path) { m_layoutFile = path; }
    std::unique_ptr<QSettings> layoutSettings() const;

    bool isFilterRowVisible() const;
    void setFilterRowVisible(bool visible);
    void setFilterText(int modelColumn, const QString &text);
    void clearFilter();
    QString footerText(int modelColumn) const;

    // The ledger settings the cells are drawn with, refreshed from the grid's settings.
    TEhCurrencyEdit &currencySettings() { return m_currency; }

    // Fields hidden for want of a right (not by the operator's choice nor by the window's
    // design): their columns stay hidden whatever a saved layout or the column chooser says, the
    // chooser does not offer them, and neither the exports nor the prints of the grid carry them.
    void setWithheldFields(const QStringList &fields);
    const QStringList &withheldFields() const { return m_withheld; }
    bool isWithheld(const QString &field) const
    {
        return m_withheld.contains(field, Qt::CaseInsensitive);
    }

    // The columns as the export writes them: visible ones, in display order, with captions.
    QList<ExportColumn> exportColumns() const;

    // The options menu actions; each ends by telling afterGridMenu.
    void OptionsMenuPrint();
    void OptionsMenuRestore();
    void OptionsMenuSave();
    void OptionsMenuColumns();
    void OptionsMenuFilterRow();
    void OptionsMenuClearFilter();

    // Decides and opens the options menu for a click; true when it opened.
    bool handleMenuClick(GridClickPlace place, Qt::MouseButton button, const QPoint &globalPos);

signals:
    // After an options-menu item has run, with its caption.
    void afterGridMenu(const QString &itemCaption);
    void groupFieldsChanged(const QStringList &fields);

protected:
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // While the current row may not be left, a click, a drag or a key into another row does
    // nothing: the other row is neither highlighted nor made current.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Tab and Shift+Tab pass a list that edits nothing as they pass a box; a grid that edits its
    // cells moves through them and is left past its last cell (Shift+Tab: its first), an open
    // editor included, instead of starting over at the other end.
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class FilterBar;
    class FooterBar;

    void buildMenu();
    void addMenuAction(const QString &caption, void (DataGrid::*action)());
    void defaultColumns();
    void applyColumns();
    // False for a cell of another row while the current row may not be left.
    bool mayEnter(const QModelIndex &index) const;
    // Whether Tab (next) or Shift+Tab moves to another cell rather than out of the grid.
    bool tabStaysInCells(bool next);
    void refreshFooters();
    void refreshCurrencySettings();
    void clearStaleSortMark();
    int footerHeight() const;
    void showGroupSpans(int first, int last);
    // A press on a heading dragged out of the title row hands its field to a group panel.
    bool dragHeading(QEvent *event);

    QPointer<QAbstractItemModel> m_source;
    GridFilterModel *m_proxy = nullptr;
    GroupRowsModel *m_groups = nullptr;
    QStringList m_groupFields;
    bool m_groupable = false;
    int m_pressedSection = -1;
    QPoint m_pressedAt;
    GridBinding *m_binding = nullptr;
    std::function<bool()> m_mayLeaveRow;
    bool m_pressRefused = false;
    QString m_fillField;
    GridSettings m_settings;
    TEhCurrencyEdit m_currency;
    QList<GridColumn> m_columns;
    QStringList m_withheld;
    QHash<int, QString> m_footerTexts;
    bool m_readOnly = false;
    QMenu *m_menu = nullptr;
    QToolButton *m_corner = nullptr;
    bool m_placingBars = false; // our margin change resizes the viewport, which calls back
    FilterBar *m_filterBar = nullptr;
    FooterBar *m_footerBar = nullptr;
    PrintHook m_printHook;
    QString m_layoutFile;
};

// A named list over the model that selects whole rows and edits nothing.
DataGrid *ReadOnlyRowGrid(const char *objectName, QAbstractItemModel *model);

// Saved layouts of a grid; an empty key name means GridLayoutKeyName of the grid.
void SaveGridLayout(DataGrid *grid, const QString &keyName = {});
void RestoreGridLayout(DataGrid *grid, const QString &keyName = {});
bool HasSavedGridLayout(DataGrid *grid, const QString &keyName = {});
