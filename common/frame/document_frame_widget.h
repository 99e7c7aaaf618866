#pragma once

#include "common/grid/grid_column.h"

#include <QWidget>

#include <functional>

class ControlBinder;
class QAbstractItemView;
class QAction;
class QCheckBox;
class DataGrid;
class DatasetModel;
class DocumentFrame;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
struct Session;

// The window every document shows: tool bar, the document's header controls, the line-entry
// panel, the lines grid with its totals and the stamps. It only shows what the DocumentFrame
// holds and passes the operator's actions to it; the document adds its header controls to
// headerArea() and binds them through binder().
// The keys of a line panel's goods box and its goods matches: Down from the box into the
// matches (when there are some), Left back; Enter in the matches picks as a double click does
// (OnPick). True when the key was taken.
bool GoodsBoxKey(QObject *watched, int key, QWidget *goodsBox, QAbstractItemView *matches);

class DocumentFrameWidget : public QWidget {
    Q_OBJECT
public:
    DocumentFrameWidget(Session &session, DocumentFrame &frame, QWidget *parent = nullptr);
    ~DocumentFrameWidget() override;

    QWidget *headerArea() const { return m_headerArea; }
    ControlBinder &binder() { return *m_binder; }
    // Opens the frame (the last documents of the branch) and fills the search box.
    void open();
    // Line columns of the document's own, shown after the frame's (one of a field the frame
    // shows takes that column's place); read-only unless said.
    void addLineColumns(const QList<GridColumn> &columns) { m_ownColumns << columns; }
    // The document's whole list of line columns, in its order, instead of the frame's.
    void setLineColumns(const QList<GridColumn> &columns)
    {
        m_ownColumns = columns;
        m_ownColumnsOnly = true;
    }
    // Line fields withheld from the operator for want of a right (DataGrid::setWithheldFields).
    void withholdLineFields(const QStringList &fields);
    // A widget of the document's own under the line-entry panel (lists that help the entry).
    void addEntryWidget(QWidget *widget);
    // A captioned box of the document's own in the line-entry panel, before its buttons.
    void addEntryBox(const QString &caption, QWidget *box);
    // The text colour of each line (a QColor; an empty value: the grid's own).
    void setLineForeground(std::function<QVariant(int row)> colour);
    // Repaints the lines (their colours follow something the grid does not watch).
    void repaintLines();
    // An item of the document's own in the lines' pop-up menu.
    void addLineMenuAction(QAction *action);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The keys and clicks the window takes (see eventFilter); may throw.
    bool takesEvent(QObject *watched, QEvent *event);
    // The line panel's boxes take what the line columns hold, once the lines are open.
    void limitPanelBoxes();
    void showState();
    void showEntry();
    void showTotals();
    // The cell being typed in is taken into its line; false when the line's checks refused it
    // (the operator was told).
    bool takeCellEdit();
    void showStamps();
    void showMatches(bool shown);
    void focusControl();

    Session &m_session;
    DocumentFrame &m_frame;
    ControlBinder *m_binder = nullptr;
    QWidget *m_headerArea = nullptr;
    QToolButton *b0 = nullptr, *b1 = nullptr, *b2 = nullptr, *b3 = nullptr, *b4 = nullptr,
                *b5 = nullptr, *b6 = nullptr, *b7 = nullptr;
    QCheckBox *c2 = nullptr; // "打印格式设计"
    QComboBox *printFormat = nullptr;
    QComboBox *E_found = nullptr;
    QLineEdit *numberBox = nullptr;
    QLabel *auditMark = nullptr, *settleMark = nullptr;
    QWidget *P_1 = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QLineEdit *E_tm = nullptr, *e_proname = nullptr, *e_type = nullptr, *e_cd = nullptr,
              *e_bz = nullptr, *e_quantity = nullptr, *e_unit = nullptr, *e_price = nullptr;
    QToolButton *addLine = nullptr, *deleteLine = nullptr, *pickGoods = nullptr;
    DataGrid *grid = nullptr;
    bool m_ownColumnsOnly = false;
    DataGrid *matches = nullptr;
    DatasetModel *m_linesModel = nullptr;
    DatasetModel *m_matchesModel = nullptr;
    QLabel *totals = nullptr;
    QList<GridColumn> m_ownColumns;
};
