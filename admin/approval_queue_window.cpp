/*
 * Shows the approval queue as a window: a grid with tick boxes over the rows of ApprovalQueue, and
 * a search bar with state, field, text and dates. QueueModel holds no rows of its own; it reads
 * and ticks those of the queue it refers to. The window therefore resets the model after each call
 * that may have changed the rows. Buttons and double clicks go to the queue, which holds the
 * rules, while the window turns radio buttons into its State and Field values.
 */
#include "admin/approval_queue_window.h"

#include "admin/admin_widgets.h"
#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_filter_model.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The queue's rows as the grid shows them; only 审核 can be ticked.
class QueueModel : public QAbstractTableModel {
public:
    explicit QueueModel(ApprovalQueue &queue, QObject *parent)
        : QAbstractTableModel(parent)
        , m_queue(queue)
    {
    }
    // The rows are replaced in the queue, outside the model's sight. This tells the views to drop
    // what they know and read counts and cells again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : int(m_queue.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(std::size(Titles));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromUtf8(Titles[section]);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QueueRow &row = m_queue.rows.at(index.row());
        // The tick column answers for the check state alone and gives no text, so the cell shows
        // just the box. Its column, 6, is therefore absent from the switch below.
        if (index.column() == Approved)
            return role == Qt::CheckStateRole ? QVariant(row.approved ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return row.number;
        case 1:
            return row.date.toString(QStringLiteral("yyyy-MM-dd"));
        case 2:
            return row.code;
        case 3:
            return row.subject;
        case 4:
            return row.note;
        case 5:
            return row.amount.toString();
        case 7:
            return row.authorName;
        case 8:
            return row.approverName;
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags result = QAbstractTableModel::flags(index);
        if (index.column() == Approved)
            result |= Qt::ItemIsUserCheckable;
        return result;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (index.column() != Approved || role != Qt::CheckStateRole)
            return false;
        // A tick also changes the approver's name in the last column, so the whole row, columns 0
        // to 8, is announced as changed and not just the ticked cell.
        m_queue.Tick(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 8));
        return true;
    }

private:
    // The position of 审核 in Titles. The column numbers in data and the last column in setData
    // follow the same order, so a column that is added or moved must be changed in all of them.
    static constexpr int Approved = 6;
    static constexpr const char *Titles[] = {"单号", "业务日期", "业务编号", "科目名称", "说明",
                                             "金额", "审核",     "制单人员", "审核人员"};
    ApprovalQueue &m_queue;
};

TMskfrm::TMskfrm(Session &session, DataModule &dm, Messages &messages, DocumentWindows &documents,
                 QWidget *parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_documents(documents)
    , m_logic(session, dm, messages)
{
    setWindowTitle(QStringLiteral("业务审核"));
    auto *bar = new QToolBar;
    b1 = AddToolButton(bar, "b1", "审核单据");
    b2 = AddToolButton(bar, "b2", "批量选取");
    b0 = AddToolButton(bar, "b0", "退出");
    bar->addWidget(new QLabel(QStringLiteral(
        "说明：选取审核单据（在审核选框上打勾/反审核不打勾）按‘审核单据’按键确认操作。")));

    // The object name and the caption are set together; the name is plain Latin-1, the caption
    // UTF-8.
    const auto radio = [](const char *name, const char *caption) {
        auto *button = new QRadioButton(QString::fromUtf8(caption));
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    c1 = radio("c1", "所有业务");
    c2 = radio("c2", "未审核业务");
    c3 = radio("c3", "已审核业务");
    v1 = radio("v1", "单据号查询");
    v2 = radio("v2", "按科目名称查询");
    v3 = radio("v3", "按操作员查询");
    // Radio buttons exclude each other within one parent. The two group boxes keep the choice of
    // state apart from the choice of field, so that one of each can be checked.
    auto *states = new QGroupBox;
    auto *stateRow = new QHBoxLayout(states);
    for (QRadioButton *button : {c1, c2, c3})
        stateRow->addWidget(button);
    auto *fields = new QGroupBox;
    auto *fieldRow = new QHBoxLayout(fields);
    for (QRadioButton *button : {v1, v2, v3})
        fieldRow->addWidget(button);
    // The default state matches the open rows loaded at the end of the constructor. Both are
    // checked before the signals are connected, since fillSearchWords needs f1, which does not
    // exist yet.
    c2->setChecked(true);
    v2->setChecked(true);
    f1 = new QComboBox;
    f1->setObjectName(QStringLiteral("f1"));
    // Editable, because the words offered are only suggestions: the search takes whatever text
    // stands in the box.
    f1->setEditable(true);
    f1->setMinimumWidth(160);
    t1 = new QDateEdit(session.CurrentDate);
    t1->setObjectName(QStringLiteral("t1"));
    t2 = new QDateEdit(session.CurrentDate);
    t2->setObjectName(QStringLiteral("t2"));
    for (QDateEdit *date : {t1, t2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    c5 = new QCheckBox(QStringLiteral("日期"));
    c5->setObjectName(QStringLiteral("c5"));
    // Two rows, so that nothing of the search hides behind the bar's overflow.
    auto *searchBar = new QToolBar;
    searchBar->addWidget(states);
    searchBar->addWidget(fields);
    auto *dateBar = new QToolBar;
    dateBar->addWidget(new QLabel(QStringLiteral("查询内容")));
    dateBar->addWidget(f1);
    dateBar->addWidget(c5);
    dateBar->addWidget(new QLabel(QStringLiteral("开始日期")));
    dateBar->addWidget(t1);
    dateBar->addWidget(new QLabel(QStringLiteral("结束日期")));
    dateBar->addWidget(t2);
    XPButton1 = AddToolButton(dateBar, "XPButton1", "执行查询");

    m_model = new QueueModel(m_logic, this);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->verticalHeader()->hide();
    g1->setSelectionBehavior(QAbstractItemView::SelectRows);
    g1->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(searchBar);
    layout->addWidget(dateBar);
    layout->addWidget(g1);

    // The model is reset even when Send returns false; the rows are then unchanged, and the ticks
    // not yet written are shown as before.
    connect(b1, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] { m_logic.Send(); });
        m_model->reset();
    });
    connect(b2, &QToolButton::clicked, this, [this] {
        m_logic.TickAll();
        m_model->reset();
    });
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(XPButton1, &QToolButton::clicked, this, &TMskfrm::query);
    // Switching within a group emits toggled twice, once for the button going off and once for the
    // one going on. Only the latter refills the words.
    for (QRadioButton *button : {v1, v2, v3, c2, c3})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                fillSearchWords();
        });
    // The index belongs to the grid's filter model, whose rows may be fewer or in another order
    // than the queue's. It must be mapped to the source first: the queue counts its own rows, and
    // the wrong document would open otherwise.
    OnPick(g1, this, [this](const QModelIndex &index) {
        RunGuarded(m_messages, [&] {
            m_logic.OpenDocument(g1->filterModel()->mapToSource(index).row(), m_documents);
        });
    });
    // The rows are loaded first, then the model is reset, and only then are the columns fitted, so
    // that the widths are measured on the loaded contents.
    RunGuarded(m_messages, [this] { m_logic.Open(); });
    fillSearchWords();
    m_model->reset();
    g1->fitColumnsToContents();
}

void TMskfrm::query()
{
    // With neither c1 nor c3 checked the state is Open, the default of the window.
    const ApprovalQueue::State state = c1->isChecked()   ? ApprovalQueue::State::All
                                       : c3->isChecked() ? ApprovalQueue::State::Approved
                                                         : ApprovalQueue::State::Open;
    const ApprovalQueue::Field field = v1->isChecked()   ? ApprovalQueue::Field::Number
                                       : v3->isChecked() ? ApprovalQueue::Field::Author
                                                         : ApprovalQueue::Field::Subject;
    // The dates are passed along even when c5 is off; Query ignores them then. When it refuses
    // reversed dates the old rows stay, and the reset below merely shows them again.
    RunGuarded(m_messages, [&] {
        m_logic.Query(state, field, f1->currentText(), c5->isChecked(), t1->date(), t2->date());
    });
    m_model->reset();
}

void TMskfrm::fillSearchWords()
{
    const ApprovalQueue::Field field = v1->isChecked()   ? ApprovalQueue::Field::Number
                                       : v3->isChecked() ? ApprovalQueue::Field::Author
                                                         : ApprovalQueue::Field::Subject;
    // The text is saved and put back because clear empties the edit field as well, and adding
    // items to an empty combo box selects the first one. Without this a refill would replace what
    // the operator typed with the first suggestion.
    const QString typed = f1->currentText();
    f1->clear();
    RunGuarded(m_messages, [&] { f1->addItems(m_logic.SearchWords(field)); });
    f1->setCurrentText(typed);
}
