#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ControlBinder;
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
QComboBox *SalesLookupBox(const char *name);

// The look-up boxes both sales windows bind the same way: bill type, warehouse, salesperson and
// sale date (their look-up lists opened).
struct SalesHeaderLookups {
    QComboBox *a1 = nullptr; // 销售票据
    QComboBox *a5 = nullptr; // 销售仓库
    QComboBox *a6 = nullptr; // 销售员
    QDateEdit *a4 = nullptr; // 销售日期
};
SalesHeaderLookups BindSalesHeaderLookups(ControlBinder &binder, DataModule &dm);

// Rows of captioned controls in a grid on `area`: caption and control side by side.
using SalesHeaderRows = QList<QList<QPair<QString, QWidget *>>>;
void PlaceSalesHeaderRows(QWidget *area, const SalesHeaderRows &rows);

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

// A read-only grid over a look-up's rows, the columns in the order given; `foreground`
// colours its rows.
DataGrid *ReadOnlyGrid(const char *name, Dataset &rows, const QStringList &fields,
                       std::function<QVariant(int row)> foreground = {});
// A page over the whole window: a grid and its total below it.
QWidget *FullWindowPanel(const char *name, DataGrid *grid, QLabel *total);
