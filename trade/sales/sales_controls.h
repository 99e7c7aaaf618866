#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

class ControlBinder;
class Database;
struct LineEntry;
class DocumentFrame;
struct Session;
class DataModule;
class DataGrid;
class Dataset;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class Messages;
class QObject;
class QVariant;
class QWidget;

// Header boxes of the sales windows, named as the windows' rules and focus texts name them.
QLineEdit *SalesHeaderBox(const char *name, int width);
// The read-only box of the bill's 订单编号 (a2), never too narrow for a whole order number.
QLineEdit *SalesOrderNumberBox(ControlBinder &binder);
QComboBox *SalesLookupBox(const char *name);
// A look-up box whose list holds only the rows `narrow` (one of the data module's
// Filter…Lookup routines) leaves for the operator's branch while it is dropped down.
QComboBox *BranchLookupBox(const char *name, DataModule &dm,
                           void (DataModule::*narrow)(int allBranches));

// A line panel's unit list: the units of the goods being entered (none without one), the
// entry's unit chosen.
void ShowEntryUnits(QComboBox *units, Database &db, const LineEntry &entry);

// The look-up boxes both sales windows bind the same way: bill type, warehouse, salesperson and
// sale date (their look-up lists opened), and the read-only operator and row number.
struct SalesHeaderLookups {
    QComboBox *a1 = nullptr;  // 销售票据
    QComboBox *a5 = nullptr;  // 销售仓库
    QComboBox *a6 = nullptr;  // 销售员
    QDateEdit *a4 = nullptr;  // 销售日期
    QLineEdit *a9 = nullptr;  // 开单人员
    QLineEdit *a24 = nullptr; // 流水号 (单据流水)
};
SalesHeaderLookups BindSalesHeaderLookups(ControlBinder &binder, DataModule &dm);

// Enter in each control of `chain` but the last moves the focus to the next one.
void EnterMovesFocus(QObject *owner, const QList<QWidget *> &chain);
// The right arrow in `from` moves the focus to `to`.
void RightArrowMovesFocus(QWidget *from, QWidget *to);
// Enter in the line panel's remark box adds the line, as its 提交 button does.
void EnterInRemarkAddsLine(QWidget *view);

// Rows of captioned controls in a grid on `area`: caption and control side by side.
using SalesHeaderRows = QList<QList<QPair<QString, QWidget *>>>;
void PlaceSalesHeaderRows(QWidget *area, const SalesHeaderRows &rows);
// Controls sharing one cell of a header row, the first taking the width left by the others.
QWidget *SideBySide(std::initializer_list<QWidget *> controls);

// A sales window follows its bill: the customer's name when 客户编号 changes or another bill
// is shown, the footer amounts whenever the header or the lines change.
void FollowSalesBill(QObject *window, DocumentFrame &frame,
                     const std::function<void()> &showCustomer,
                     const std::function<void()> &showFooter);

// The customer (编号) the finder hands back to a sales window's caller number as `field`;
// nothing when the operator picked none.
std::optional<int> PickSalesCustomer(Session &session, DataModule &dm, Messages &messages,
                                     int caller, QWidget *parent,
                                     const QString &field = QStringLiteral("客户编号"));

// The text colour of the rows of lines with 利润 for a grid: red where it is below 0.
std::function<QVariant(int row)> LossInRed(const Dataset &lines);

// The unit list of a line panel ("e_units"): the units of the goods being entered, its chosen
// unit current; choosing another takes that unit's row and 销售价 (DocumentFrame::ChooseUnit).
// Enabled while the document is being entered or changed.
QComboBox *EntryUnitBox(DocumentFrame &frame, DataModule &dm);

// A read-only grid over a look-up's rows, the columns in the order given; `foreground`
// colours its rows.
DataGrid *ReadOnlyGrid(const char *name, Dataset &rows, const QStringList &fields,
                       std::function<QVariant(int row)> foreground = {});
// A page over the whole window: a grid and its total below it.
QWidget *FullWindowPanel(const char *name, DataGrid *grid, QLabel *total);
