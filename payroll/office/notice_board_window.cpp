/*
 * Shows the notices and the month's ranking side by side and lets an entitled operator maintain
 * the notices. Both lists are read once in the constructor, before the grids and the bound
 * controls are built on them. A ControlBinder ties the panel's date, text and tick to the current
 * notice, and the operator's input there starts an edit through the rules. The buttons call the
 * rules inside RunGuarded and then showState, which locks or frees the controls to match. Two
 * rights are checked at the moment of use: one for the panel, one for the amounts.
 */
#include "payroll/office/notice_board_window.h"

#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/gbk_limit.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Makes a read-only grid without a heading over the given fields, the last of which takes the
// spare width. The owner becomes the model's parent; the grid has none until a layout adopts it.
DataGrid *PlainList(QObject *owner, Dataset &data, const QStringList &fields, int rowHeight)
{
    auto *model = new DatasetModel(&data, owner);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    auto *grid = new DataGrid;
    grid->setModel(model);
    grid->setReadOnly(true);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setFillField(fields.last());
    return grid;
}

} // namespace

TGGfrm::TGGfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_rules(session, dm, messages)
{
    setObjectName(QStringLiteral("GGfrm"));
    setWindowTitle(QStringLiteral("业务公告"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    // Both loads share one guarded block, so an exception from the notices skips the ranking.
    RunGuarded(messages, [this] {
        m_rules.OpenNotices();
        m_rules.OpenRanking();
    });
    Dataset &list = m_rules.list();

    di3 = NamedToolButton("di3", QStringLiteral("关闭"));
    di4 = NamedToolButton("di4", QStringLiteral("公告管理"));
    di2 = NamedToolButton("di2", QStringLiteral("本月销售排行"));
    connect(di3, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(di4, &QToolButton::clicked, this, &TGGfrm::di4Click);
    connect(di2, &QToolButton::clicked, this, &TGGfrm::di2Click);
    // Rows are 78 pixels high so that a wrapped notice can run over several lines.
    notices = PlainList(this, list, {QStringLiteral("日期"), QStringLiteral("公告")}, 78);
    notices->setObjectName(QStringLiteral("notices"));
    notices->setWordWrap(true);
    ranking = PlainList(this, m_rules.ranking(),
                        {QStringLiteral("销售人员"), QStringLiteral("销售额")}, 36);
    ranking->setObjectName(QStringLiteral("ranking"));
    // Column 1 is 销售额, the second field above. The amounts stay hidden until di2Click has checked
    // the right, so at first only names and their order are seen.
    ranking->setColumnHidden(1, true);

    manage = new QFrame;
    manage->setObjectName(QStringLiteral("manage"));
    manage->setFrameShape(QFrame::StyledPanel);
    day = new QDateEdit;
    day->setCalendarPopup(true);
    day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    text = new QLineEdit;
    text->setObjectName(QStringLiteral("text"));
    // 200 GBK bytes hold 100 Chinese characters, at two bytes each.
    LimitGbkBytes(text, 200);
    shown = new QCheckBox(QStringLiteral("是否公开所有机构显示"));
    auto *binder = new ControlBinder(&list, this);
    binder->bind(day, QStringLiteral("日期"));
    binder->bind(text, QStringLiteral("公告"));
    binder->bind(shown, QStringLiteral("公开"));
    // A change in the panel puts the current notice in edit; the save passes the guard. Only
    // the operator's changes count: a date edit signals every date the binder shows (a new
    // row's, another row's) as changed, so its edit ends with the operator leaving the box.
    const auto startEdit = [this] { RunGuarded(m_messages, [this] { m_rules.StartEdit(); }); };
    // textEdited and clicked are emitted for the operator's input only, not when the binder fills
    // the controls from another row. Later keystrokes change nothing, as StartEdit returns at once
    // when an edit is under way.
    connect(text, &QLineEdit::textEdited, this, startEdit);
    connect(shown, &QCheckBox::clicked, this, startEdit);
    connect(day, &QDateEdit::editingFinished, this, startEdit);
    b1 = new QPushButton(QStringLiteral("新增"));
    b2 = new QPushButton(QStringLiteral("确定"));
    XPButton2 = new QPushButton(QStringLiteral("删除"));
    connect(b1, &QPushButton::clicked, this, &TGGfrm::b1Click);
    connect(b2, &QPushButton::clicked, this, &TGGfrm::b2Click);
    connect(XPButton2, &QPushButton::clicked, this, &TGGfrm::XPButton2Click);
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("公告日期")));
    fields->addWidget(day);
    fields->addWidget(shown);
    fields->addStretch(); // the label stays beside its date box
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {b1, b2, XPButton2})
        buttons->addWidget(button);
    auto *manageLayout = new QVBoxLayout(manage);
    manageLayout->addLayout(fields);
    manageLayout->addWidget(text);
    manageLayout->addLayout(buttons);
    manage->hide();
    // Moving to another notice can change whose branch it belongs to, so the controls are enabled
    // or disabled anew.
    connect(&list, &Dataset::afterScroll, this, &TGGfrm::showState);

    auto *noticeTitle = new QHBoxLayout;
    noticeTitle->addWidget(di3);
    auto *title = new QLabel(QStringLiteral("业务公告"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold"));
    noticeTitle->addWidget(title, 1, Qt::AlignCenter);
    noticeTitle->addWidget(di4);
    auto *left = new QVBoxLayout;
    left->addLayout(noticeTitle);
    left->addWidget(notices, 1);
    left->addWidget(manage);
    auto *right = new QVBoxLayout;
    right->addWidget(di2);
    right->addWidget(ranking, 1);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("boardPanel"));
    auto *row = new QHBoxLayout(content);
    // The stretch factors 3 and 1 share the fixed width of 960 at roughly 720 for the notices and
    // 240 for the ranking, less margins and spacing.
    row->addLayout(left, 3);
    row->addLayout(right, 1);
    content->setFixedSize(960, 640);
    ShowCentredContent(this, content);
    showState();
    ApplyWindowConventions(this);
}

void TGGfrm::showState()
{
    const bool editing = m_rules.isEditing();
    b1->setText(editing && m_rules.state() == RegisterRules::State::New ? QStringLiteral("取消")
                                                                        : QStringLiteral("新增"));
    // The list is locked during an edit, so a click cannot leave the row being changed.
    notices->setEnabled(!editing);
    // Only the own branch's notices can be changed here.
    const Dataset &list = m_rules.list();
    // During an edit the controls stay enabled without looking at the row. Otherwise there must be
    // a current notice whose shopid is the operator's branch; a public notice of another branch
    // can be read but not changed.
    const bool own = editing || (list.isOpen() && !list.isEmpty() &&
                                 list.asInt(QStringLiteral("shopid")) == m_session.CurrentBranchId);
    for (QWidget *control : std::initializer_list<QWidget *>{day, text, shown, XPButton2})
        control->setEnabled(own);
}

// Hiding the panel needs no right, showing it does.
void TGGfrm::di4Click()
{
    if (manage->isVisible()) {
        manage->hide();
        return;
    }
    // Starts as false, so a right check that fails with an error leaves the panel hidden.
    bool may = false;
    RunGuarded(m_messages, [&] { may = m_rules.MayManage(); });
    if (may)
        manage->show();
}

// The right is checked on each click, for hiding the amounts as well as for showing them. A
// refusal leaves the column as it is.
void TGGfrm::di2Click()
{
    bool may = false;
    RunGuarded(m_messages, [&] { may = m_rules.MayShowAmounts(); });
    if (may)
        ranking->setColumnHidden(1, !ranking->isColumnHidden(1));
}

void TGGfrm::b1Click()
{
    RunGuarded(m_messages, [this] { m_rules.AddOrCancel(); });
    showState();
    // The focus moves only if an edit really began; after a cancel or a refusal it stays where it
    // was. showState comes first because the box may still be disabled from a foreign notice.
    if (m_rules.isEditing())
        shown->setFocus();
}

void TGGfrm::b2Click()
{
    RunGuarded(m_messages, [this] { m_rules.SaveNotice(); });
    // Runs whether or not the save succeeded: a refused save keeps the controls in their editing
    // state, a successful one frees the list again.
    showState();
}

void TGGfrm::XPButton2Click()
{
    RunGuarded(m_messages, [this] { m_rules.DeleteNotice(); });
    showState();
}

// Cancels through the rules before the window goes and accepts every close, so the operator is not
// asked about an unfinished notice.
void TGGfrm::closeEvent(QCloseEvent *event)
{
    m_rules.Cancel();
    event->accept();
}
