#include "trade/sales/sales_controls.h"

#include "core/app/data_module.h"
#include "core/data/dataset_model.h"
#include "core/frame/document_frame.h"
#include "core/frame/finder.h"
#include "core/frame/lookup_dialogs.h"
#include "core/grid/control_binder.h"
#include "core/grid/data_grid.h"

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QLineEdit *SalesHeaderBox(const char *name, int width)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    return box;
}

QComboBox *SalesLookupBox(const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(100);
    return box;
}

SalesHeaderLookups BindSalesHeaderLookups(ControlBinder &binder, DataModule &dm)
{
    for (Dataset *lookup : {&dm.Q_Warehouse, &dm.Q_Employee, &dm.Q_Billtype})
        dm.EnsureOpen(*lookup);
    SalesHeaderLookups boxes;
    boxes.a1 = SalesLookupBox("a1");
    binder.bind(boxes.a1, QStringLiteral("销售票据"), &dm.Q_Billtype, QStringLiteral("排列编号"),
                QStringLiteral("类别名字"));
    boxes.a5 = SalesLookupBox("a5");
    binder.bind(boxes.a5, QStringLiteral("销售仓库"), &dm.Q_Warehouse, QStringLiteral("仓库编号"),
                QStringLiteral("仓库名字"));
    boxes.a6 = SalesLookupBox("a6");
    binder.bind(boxes.a6, QStringLiteral("销售员"), &dm.Q_Employee, QStringLiteral("编号"),
                QStringLiteral("名字"));
    boxes.a4 = new QDateEdit;
    boxes.a4->setObjectName(QStringLiteral("a4"));
    boxes.a4->setCalendarPopup(true);
    boxes.a4->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    binder.bind(boxes.a4, QStringLiteral("销售日期"));
    return boxes;
}

void PlaceSalesHeaderRows(QWidget *area, const SalesHeaderRows &rows)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const auto &[caption, control] : rows[row]) {
            if (!caption.isEmpty())
                grid->addWidget(new QLabel(caption), row, column);
            grid->addWidget(control, row, column + 1);
            column += 2;
        }
    }
}

void FollowSalesBill(QObject *window, DocumentFrame &frame,
                     const std::function<void()> &showCustomer,
                     const std::function<void()> &showFooter)
{
    Dataset &header = frame.header();
    QObject::connect(&header, &Dataset::fieldChanged, window,
                     [showCustomer, showFooter](const QString &field) {
                         if (field == u"客户编号")
                             showCustomer();
                         showFooter();
                     });
    QObject::connect(&header, &Dataset::afterScroll, window, [showCustomer, showFooter] {
        showCustomer();
        showFooter();
    });
    QObject::connect(&frame, &DocumentFrame::linesLoaded, window, showFooter);
    QObject::connect(&frame.lines(), &Dataset::afterPost, window, showFooter);
    QObject::connect(&frame.lines(), &Dataset::afterDelete, window, showFooter);
}

std::optional<int> PickSalesCustomer(Session &session, DataModule &dm, Messages &messages,
                                     int caller, QWidget *parent, const QString &field)
{
    Finder finder(session, dm, messages);
    FinderDialog dialog(finder, parent);
    const std::optional<FinderPick> pick = dialog.Show(caller);
    if (!pick)
        return std::nullopt;
    for (const HandBackValue &value : pick->values) {
        if (value.name == field)
            return value.value.toInt();
    }
    return std::nullopt;
}

std::function<QVariant(int row)> LossInRed(const Dataset &lines)
{
    return [&lines](int row) -> QVariant {
        return Money::fromSql(lines.valueAt(row, QStringLiteral("利润"))) < Money()
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    };
}

DataGrid *ReadOnlyGrid(const char *name, Dataset &rows, const QStringList &fields,
                       std::function<QVariant(int row)> foreground)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    auto *model = new DatasetModel(&rows, grid);
    model->setColumnFields(fields);
    model->setRowForeground(std::move(foreground));
    model->setReadOnly(true);
    grid->setModel(model);
    grid->setReadOnly(true);
    return grid;
}

QWidget *FullWindowPanel(const char *name, DataGrid *grid, QLabel *total)
{
    auto *panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    layout->addWidget(total);
    return panel;
}
