/*
 * Builds a dialog in which weights are typed one after another into a tally, with a grid of the
 * pieces and three read-only boxes for the totals. The tally keeps the state: add() hands it the
 * typed text, and the open, post and delete signals of its dataset call showTotals(), which reads
 * the totals back into the boxes. Grid and totals therefore work from the same dataset.
 */
#include "stock/weight_tally_dialog.h"

#include "common/grid/column_validator.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "core/data/dataset_model.h"
#include "core/data/result_columns.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tzljsfrm::Tzljsfrm(const WindowContext &context)
    : m_context(context)
    , m_tally(context.dm.Connection2())
{
    setWindowTitle(QStringLiteral("重量计算功能"));
    auto *grid = new DataGrid;
    grid->setModel(new DatasetModel(&m_tally.pieces(), this));
    GridColumn serial;
    serial.fieldName = QStringLiteral("序号");
    serial.readOnly = true;
    serial.width = 80;
    GridColumn weight;
    weight.fieldName = QStringLiteral("重量");
    weight.width = 120;
    grid->setColumns({serial, weight});

    e1 = new QLineEdit;
    e1->setObjectName(QStringLiteral("e1"));
    // The box takes its input rule from the column that holds the weights, on the same local
    // connection the tally works on.
    LimitToColumn(e1, TableColumnRule(*context.dm.Connection2(), QStringLiteral("临时重量计算表"),
                                      QStringLiteral("重量")));
    auto *x2 = new QPushButton(QStringLiteral("请输入重量"));
    auto *x1 = new QPushButton(QStringLiteral("清空重来"));
    auto *print = new QPushButton(QStringLiteral("打印数据"));
    auto *close = new QPushButton(QStringLiteral("关闭本窗口"));
    design = new QCheckBox(QStringLiteral("打印设计"));
    const auto shown = [] {
        auto *box = new QLineEdit;
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    t_weight = shown();
    t_pieces = shown();
    t_average = shown();

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("重量:")));
    entry->addWidget(e1, 1);
    entry->addWidget(x2);
    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("总重量:")), 0, 0);
    totals->addWidget(t_weight, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("总件数:")), 1, 0);
    totals->addWidget(t_pieces, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("均重量:")), 2, 0);
    totals->addWidget(t_average, 2, 1);
    auto *buttons = new QHBoxLayout;
    // The element type has to be spelled out, because buttons and check box are different pointer
    // types and a bare braced list would not deduce a common one.
    for (QWidget *widget : std::initializer_list<QWidget *>{x1, print, design, close})
        buttons->addWidget(widget);
    // The widgets above were made without a parent. Setting this layout on the dialog and nesting
    // the others in it makes the dialog their parent, so it also deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(grid, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    resize(420, 520);

    // Reads the member m_context and not the constructor's argument, because the slots below keep
    // copies of this lambda and run long after the argument may be gone.
    const RightChecker checkRight = [this](int right) {
        return CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages,
                          right);
    };
    // Enter in the weight box presses the default button, which adds the piece once.
    x2->setDefault(true);
    connect(x2, &QPushButton::clicked, this, &Tzljsfrm::add);
    connect(x1, &QPushButton::clicked, this, [this] {
        m_tally.Clear();
        e1->clear();
        e1->setFocus();
    });
    connect(design, &QCheckBox::toggled, this,
            [this, checkRight] { GuardReportDesignBox(checkRight, design); });
    connect(print, &QPushButton::clicked, this, [this, checkRight] {
        if (const std::optional<PrintJob> job =
                m_tally.PrintJobOf(m_context.session.CompanyName, design->isChecked()))
            PrintDocument(m_context.report, m_context.session, checkRight, *job);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Dataset &pieces = m_tally.pieces();
    // Connected before the first Clear(), so that signals raised by the opening are not missed.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterPost, &Dataset::afterDelete})
        connect(&pieces, signal, this, &Tzljsfrm::showTotals);
    m_tally.Clear();
    showTotals();
}

// The result of Add() is not needed, as the tally itself tells the operator about a refusal.
// Exceptions are caught here because they must not leave a slot into Qt's event loop. The box is
// emptied and focused after success, refusal and error alike.
void Tzljsfrm::add()
{
    try {
        m_tally.Add(m_context.messages, e1->text());
    } catch (const std::exception &error) {
        m_context.messages.ShowError(error);
    }
    e1->clear();
    e1->setFocus();
}

void Tzljsfrm::showTotals()
{
    // Rounding is for display only. Weights 1, 1 and 1.02 total 3.02; their average 1.0067 is
    // shown as 1.01.
    const WeightTally::Totals totals = m_tally.totals();
    t_weight->setText(totals.weight.rounded(2).toString(2));
    t_pieces->setText(QString::number(totals.pieces));
    t_average->setText(totals.average.rounded(2).toString(2));
}
