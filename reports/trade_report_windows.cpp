/*
 * Ties each window class to its report member, which the shared base window receives on
 * construction. Most classes add nothing more; the others adjust the finished controls, ticking
 * boxes at opening or hiding what the operator or edition may not see.
 */
#include "reports/trade_report_windows.h"
#include "reports/sales_order_reports.h"
#include "reports/till_reports.h"
#include "reports/trade_analysis_reports.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TYxsdjhzfrm::TYxsdjhzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesOrderListReport(), parent)
{
}

TGzlcfrm::TGzlcfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesOrderLinesReport(), parent)
{
}

TXposprotjfrm::TXposprotjfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, TillGoodsSumReport(), parent)
{
}

TXposlsfrm::TXposlsfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, TillReceiptsReport(), parent)
{
}

Tposmxfrm::Tposmxfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, TillLinesReport(), parent)
{
    auto *c1 = findChild<QCheckBox *>(QStringLiteral("c1"));
    // clicked comes only from the operator, so unticking the box after a refusal does not call
    // this again. showCosts reads the box afterwards and thus sees the refusal.
    connect(c1, &QCheckBox::clicked, this, [this, c1](bool ticked) {
        if (ticked &&
            !CheckRight(logic().session(), *dataModule().Connection1(), messages(), TillCostRight))
            c1->setChecked(false);
        showCosts(c1->isChecked());
    });
    showCosts(false);
}

namespace {

// Ticks every tick box of the window: the members whose boxes start ticked.
void tickAll(QWidget *window)
{
    for (QCheckBox *tick : window->findChildren<QCheckBox *>())
        tick->setChecked(true);
}

} // namespace

Tspcgxsfrm::Tspcgxsfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SupplierGoodsAnalysisReport(), parent)
{
    tickAll(this);
}

TYxsndhzfrm::TYxsndhzfrm(const WindowContext &context, QWidget *parent)
    : ReportFrameWindow(context, SalesAndReturnsReport(), parent)
{
    // This also ticks the parts box hidden below, so the report's fill tests the edition itself.
    tickAll(this);
    const bool parts = logic().session().EditionName == ServicePartsEditionName;
    for (QCheckBox *tick : findChildren<QCheckBox *>())
        if (tick->text() == QStringLiteral("维护配件销售"))
            tick->setVisible(parts);
}

void Tposmxfrm::showCosts(bool shown)
{
    // Set before showRows, so that the rows are shown with the new state.
    logic().filter.ticks[0] = shown;
    showRows();
    // The cost and profit boxes with their captions.
    for (const char *box : {"v2", "v3"})
        if (auto *edit = findChild<QLineEdit *>(QString::fromLatin1(box)))
            edit->setVisible(shown);
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QStringLiteral("进货：") || label->text() == QStringLiteral("利润："))
            label->setVisible(shown);
}
