/*
 * Offers two ways from a sales bill to the customer's orders: buttons that choose an order and
 * import its lines, and a list that picks one open line of a goods. The buttons follow the frame's
 * editing state and leave the work to the finder and to ImportSalesOrderLines. The list runs as a
 * modal dialog over a dataset local to the call.
 */
#include "trade/sales/sales_order_buttons.h"

#include "common/frame/document_frame.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_filter_model.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "trade/sales/sales_order_pick.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

QWidget *SalesOrderButtons(Session &session, DataModule &dm, Messages &messages,
                           DocumentFrame &frame, int caller, bool deliveryData,
                           const std::function<void()> &picked)
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton *pick = NamedToolButton("a2Button", QStringLiteral("..."));
    pick->setToolTip(QStringLiteral("选择销售订单"));
    QToolButton *SB2 = NamedToolButton("SB2", QStringLiteral("导入订单"));
    row->addWidget(pick);
    row->addWidget(SB2);
    // `follow` runs once here for the present state and then at each stateChanged.
    const auto follow = [bill = &frame, pick, SB2] {
        pick->setEnabled(bill->editing());
        SB2->setEnabled(bill->editing());
    };
    QObject::connect(&frame, &DocumentFrame::stateChanged, buttons, follow);
    follow();
    // The click handlers copy what they capture, and copying a reference would copy the object
    // itself; pointers keep them on the caller's objects. Those objects must outlive the buttons.
    Session *shared = &session;
    DataModule *data = &dm;
    Messages *told = &messages;
    DocumentFrame *bill = &frame;
    QObject::connect(pick, &QToolButton::clicked, buttons, [=] {
        if (!bill->editing())
            return;
        Finder finder(*shared, *data, *told);
        FinderDialog dialog(finder, buttons->window());
        if (const std::optional<FinderPick> chosen = dialog.Show(caller)) {
            // The header is filled before `picked` runs, so the callback can read the chosen order
            // from it. A cancelled finder reaches neither.
            RunGuarded(*told, [&] {
                chosen->applyFields(QStringLiteral("q1"), bill->header());
                picked();
            });
        }
    });
    QObject::connect(SB2, &QToolButton::clicked, buttons, [=] {
        RunGuarded(*told, [&] { ImportSalesOrderLines(*bill, *data, *told, deliveryData); });
    });
    return buttons;
}

std::optional<QString> PickOpenOrderLine(DataModule &dm, int customer, int goods, QWidget *parent)
{
    // Declared before the dialog so that it is destroyed after it: the model, a child of the
    // dialog, points at these rows until the end.
    Dataset rows(dm.Connection1());
    OpenOrderLinesOfGoods(dm, rows, customer, goods);
    if (rows.isEmpty())
        return std::nullopt;
    QDialog list(parent);
    list.setWindowTitle(QStringLiteral("显示订单"));
    auto *grid = new DataGrid(&list);
    grid->setObjectName(QStringLiteral("g4"));
    grid->setModel(new DatasetModel(&rows, &list));
    auto *layout = new QVBoxLayout(&list);
    layout->addWidget(grid);
    list.resize(640, 260);
    std::optional<QString> chosen;
    OnPick(grid, &list, [&](const QModelIndex &at) {
        // The grid shows its rows through a filter model, so the row picked on screen has to be
        // mapped back to the dataset's row.
        const int row = grid->filterModel()->mapToSource(at).row();
        chosen = rows.valueAt(row, QStringLiteral("客户订单号")).toString();
        list.accept();
    });
    // The result of exec is not needed: `chosen` is set only by a pick and stays empty when the
    // list is closed.
    list.exec();
    return chosen;
}
