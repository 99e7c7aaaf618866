/*
 * Builds the window with the stock list on the left and the trace on the right, and ties its
 * controls to StockAnomalyList. A search refills the dataset that g1 shows through a DatasetModel;
 * a trace starts from that dataset's current row and puts the rows it finds into StockTraceModel,
 * which g2 shows. Picking a trace line opens its bill by number. The constructor ends by listing
 * the requested branch, and listBranch can be invoked again later for another one.
 */
#include "stock/stock_anomaly_window.h"

#include "common/frame/named_button.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/grid/group_panel.h"
#include "common/grid/group_rows_model.h"
#include "common/routines/connection_rules.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// The rows of a trace as the grid shows them; the quantities are Money values, so the footers
// sum them exactly. A counting line is written in red.
class StockTraceModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(QList<StockTraceRow> rows)
    {
        // The whole list is replaced at once, so the change stands between begin and end of a
        // model reset. Without these calls the views would keep indexes and row counts of the
        // previous trace.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // `at` is a row of this model, not of the grouped grid, and must lie within the list;
    // openTracedBill converts the grid's index before it calls this.
    const StockTraceRow &row(int at) const { return m_rows.at(at); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and a cell has no children. Returning the
        // row count there would make it look like a tree.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(Fields.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return Fields.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const StockTraceRow &line = m_rows.at(index.row());
        if (role == Qt::ForegroundRole)
            return line.note == StockTraceCountNote ? QVariant(QColor(Qt::red)) : QVariant();
        // Quantities stand right, over their footer sums.
        if (role == Qt::TextAlignmentRole)
            return index.column() == 3 || index.column() == 4
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // Shown as the grids show stored values; summed and grouped as the values themselves.
        const bool shown = role == Qt::DisplayRole;
        // The case numbers follow the order of Fields, and the alignment test above relies on 进仓
        // being 3 and 出仓 being 4. Moving a column means changing these places together; the last
        // one, 所属仓库, is the default case.
        switch (index.column()) {
        case 0:
            return line.note;
        case 1:
            return line.number;
        case 2:
            return shown ? QVariant(FormatFieldValue(line.date, {FieldType::Kind::DateTime}))
                         : QVariant(line.date);
        case 3:
            return shown ? QVariant(QuantityText(line.in, 4)) : QVariant::fromValue(line.in);
        case 4:
            return shown ? QVariant(QuantityText(line.out, 4)) : QVariant::fromValue(line.out);
        default:
            return line.warehouseName;
        }
    }

private:
    // headerData hands these out as the column headings, and the constructor's trace columns use
    // the same names as their field names, so the two lists have to agree.
    inline static const QStringList Fields{QStringLiteral("说明"), QStringLiteral("单号"),
                                           QStringLiteral("日期"), QStringLiteral("进仓"),
                                           QStringLiteral("出仓"), QStringLiteral("所属仓库")};
    QList<StockTraceRow> m_rows;
};

TZQykffrm::TZQykffrm(const WindowContext &context)
    : m_context(context)
    , m_list(context.session, context.dm)
{
    setObjectName(QStringLiteral("ZQykffrm"));
    setWindowTitle(QStringLiteral("仓库商品查询/仓库异常追踪"));
    setWindowState(Qt::WindowMaximized);
    const Session &session = context.session;

    QToolButton *close = NamedToolButton("b1", QStringLiteral("关闭"));
    connect(close, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    negativeOnly = new QCheckBox(QStringLiteral("只限于负数库存"));
    negativeOnly->setObjectName(QStringLiteral("negativeOnly"));
    // Ticked from the start, to match the opening list, which holds rows below zero.
    negativeOnly->setChecked(true);
    com1 = new QComboBox;
    com1->setObjectName(QStringLiteral("com1"));
    com1->addItems({QStringLiteral("商品名称"), QStringLiteral("商品类别")});
    f1 = new QComboBox;
    f1->setObjectName(QStringLiteral("f1"));
    f1->setEditable(true);
    f1->setMinimumWidth(160);
    QToolButton *b2 = NamedToolButton("b2", QStringLiteral("查询"));
    dated = new QCheckBox(QStringLiteral("日期范围"));
    dated->setObjectName(QStringLiteral("dated"));
    d1 = new QDateEdit(QDate(2011, 1, 1));
    d2 = new QDateEdit(session.CurrentDate);
    for (QDateEdit *box : {d1, d2}) {
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    QToolButton *b3 = NamedToolButton("b3", QStringLiteral("追踪库存流动"));

    auto *bar = new QWidget;
    auto *barRow = new WrappingRowLayout(bar);
    barRow->addUnit({close});
    barRow->addUnit({negativeOnly, com1, f1, b2});
    barRow->addUnit({dated, new QLabel(QStringLiteral("开始日期")), d1,
                     new QLabel(QStringLiteral("结束日期")), d2, b3});

    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    auto *stockModel = new DatasetModel(&m_list.stock(), this);
    stockModel->setColumnFields({QStringLiteral("类别"), QStringLiteral("品名"),
                                 QStringLiteral("仓库名字"), QStringLiteral("数量")});
    stockModel->setReadOnly(true);
    g1->setModel(stockModel);
    g1->setReadOnly(true);
    g1->setColumns({LineColumn("类别", "类别", 80, true), LineColumn("品名", "品名", 140, true),
                    LineColumn("仓库名字", "所属仓库", 80, true),
                    LineColumn("数量", "数量", 70, true)});
    // Goods names are long: the name takes what the other columns leave.
    g1->setFillField(QStringLiteral("品名"));

    m_trace = new StockTraceModel(this);
    g2 = new DataGrid;
    g2->setObjectName(QStringLiteral("g2"));
    g2->setModel(m_trace);
    g2->setReadOnly(true);
    QList<GridColumn> traceColumns{
        LineColumn("说明", "说明", 90, true),  LineColumn("单号", "单号", 120, true),
        LineColumn("日期", "日期", 130, true), LineColumn("进仓", "进仓", 70, true),
        LineColumn("出仓", "出仓", 70, true),  LineColumn("所属仓库", "所属仓库", 80, true)};
    // The two quantity columns get a footer that sums their own field, set to the right like the
    // numbers above it. The sums need the footer row that the settings below switch on.
    for (GridColumn &column : traceColumns) {
        if (column.fieldName == u"进仓" || column.fieldName == u"出仓") {
            column.footerFieldName = column.fieldName;
            column.footerType = FooterValueType::Sum;
            column.footerAlignment = FooterAlignment::Right;
        }
    }
    g2->setColumns(traceColumns);
    GridSettings settings = g2->settings();
    settings.FooterRowCount = 1;
    g2->setSettings(settings);
    g2->setGroupable(true);
    auto *panel = new GroupPanel(g2);
    panel->setHint(session.GroupPanelHint);
    warning = new QLabel;
    warning->setObjectName(QStringLiteral("warning"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    warning->setWordWrap(true);
    // Stays hidden until a trace comes back with something to warn about.
    warning->hide();

    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(panel);
    rightColumn->addWidget(g2, 1);
    rightColumn->addWidget(warning);
    auto *splitter = new QSplitter;
    splitter->addWidget(g1);
    splitter->addWidget(right);
    // A larger screen widens both: the list's goods names and the trace's columns.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({420, 600});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    connect(b2, &QToolButton::clicked, this, &TZQykffrm::search);
    connect(b3, &QToolButton::clicked, this, &TZQykffrm::trace);
    // Picking a stock row does the same as the b3 button, and picking a trace line opens its bill.
    OnPick(g1, this, &TZQykffrm::trace);
    OnPick(g2, this, &TZQykffrm::openTracedBill);
    // Outside an Internet deployment the list follows the typing. An emptied box starts no search
    // here, so the last result stays until b2 or Return asks for one, and that search then runs
    // without a name or category condition.
    connect(f1, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && m_context.session.DeploymentType != Internet)
            search();
    });
    connect(f1->lineEdit(), &QLineEdit::returnPressed, this, &TZQykffrm::search);
    // Choosing 商品类别 (index 1) loads the categories into f1 as suggestions. Going back to 商品名称
    // returns early and leaves the items as they are.
    connect(com1, &QComboBox::textActivated, this, [this] {
        if (com1->currentIndex() != 1)
            return;
        const QString typed = f1->currentText();
        // Refilling an editable combo box changes its text: adding items to an empty one selects
        // the first. With signals on, that would reach the editTextChanged handler and search for
        // a category nobody chose. The typed text is put back before the blocker ends.
        const QSignalBlocker quiet(f1);
        f1->clear();
        RunGuarded(m_context.messages, [this] { f1->addItems(m_list.Categories()); });
        f1->setEditText(typed);
    });
    listBranch();
}

void TZQykffrm::listBranch()
{
    // SetBranch lists again when the branch differs from the one held, so invoking this for the
    // same branch leaves the operator's last search in place.
    RunGuarded(m_context.messages, [this] { m_list.SetBranch(m_context.session.AnomalyBranchId); });
}

void TZQykffrm::search()
{
    // One box serves both searches: its text goes in as name or as category, according to com1,
    // and the other argument stays empty, which adds no condition.
    const QString text = f1->currentText();
    const bool byCategory = com1->currentIndex() == 1;
    RunGuarded(m_context.messages, [&] {
        m_list.Search(byCategory ? QString() : text, byCategory ? text : QString(),
                      negativeOnly->isChecked());
    });
}

void TZQykffrm::trace()
{
    // Tested ahead of the guarded part so that an empty list brings up a message. Trace itself
    // would just return an empty result, and the previous trace on the right stays untouched.
    if (m_list.stock().isEmpty()) {
        m_context.messages.ShowInfo(StockAnomalyList::NothingToTrace);
        return;
    }
    RunGuarded(m_context.messages, [this] {
        // The dates are handed over even when 日期范围 is not ticked; the flag goes with them to tell
        // whether a range was asked for.
        const StockTrace found = m_list.Trace(dated->isChecked(), d1->date(), d2->date());
        // The new rows must be in the model first, because expanding the groups and fitting the
        // columns work on what the grid holds at that moment.
        m_trace->show(found.rows);
        g2->groupRows()->expandAll();
        // Bill numbers and moments show whole, however long this goods' are.
        g2->fitColumnsToContents();
        const QString text = StockTraceWarning(found);
        warning->setText(text);
        // An empty text hides the label again, so a warning from an earlier trace does not stand
        // beside the new one.
        warning->setVisible(!text.isEmpty());
    });
}

void TZQykffrm::openTracedBill(const QModelIndex &index)
{
    // The operator may have grouped the trace, so the grid's row need not be the model's row. A
    // negative result means no trace line stands behind the index, and it must not reach row().
    const int row = g2->sourceRow(index);
    if (row < 0)
        return;
    OpenBillByNumber(m_context.dm, m_context.messages, m_context.documents,
                     m_context.session.EditionName, m_trace->row(row).number);
}
