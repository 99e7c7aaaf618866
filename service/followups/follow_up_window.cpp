/*
 * Builds the follow-up window: a tool row with state buttons and a search box above a read-only
 * grid on the rules' dataset. The controls' ids and indexes double as enum values, so the handlers
 * cast them and pass them to the rules. Work on the data runs through RunGuarded with the window's
 * messages. Confirming opens a modal dialog, and the list is read again only when that dialog is
 * accepted.
 */
#include "service/followups/follow_up_window.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "service/followups/confirm_follow_up_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The radio buttons in the order of FollowUpState.
const char *const StateCaptions[] = {"回访完成", "未跟进", "所有记录"};
// The search fields in the order of FollowUpSearchField.
const char *const SearchFields[] = {"客户名称", "跟进说明", "跟进原因"};

// A double click in the search box selects its whole text.
class SelectAllOnDoubleClick : public QObject {
public:
    using QObject::QObject;

protected:
    // The cast relies on this filter being installed on a line edit only. Returning true keeps the
    // event from the edit, whose own double click would select just the word under the pointer.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            static_cast<QLineEdit *>(watched)->selectAll();
            return true;
        }
        return false;
    }
};

} // namespace

TZVisitfrm::TZVisitfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("客户部业务跟进/回访"));
    setWindowState(Qt::WindowMaximized);

    auto *tools = new QHBoxLayout;
    QToolButton *exit = NamedToolButton("RzToolButton3", QStringLiteral("退出"));
    QToolButton *printButton = NamedToolButton("b5", QStringLiteral("打印"));
    tools->addWidget(exit);
    tools->addWidget(printButton);
    tools->addSpacing(12);
    states = new QButtonGroup(this);
    int id = 0;
    // The ids count from 0 in caption order and so equal the FollowUpState values, while the
    // object names count from 1: "未跟进" has id 1, which is Open, and the name c2.
    for (const char *caption : StateCaptions) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption));
        radio->setObjectName(QStringLiteral("c%1").arg(id + 1));
        states->addButton(radio, id++);
        tools->addWidget(radio);
    }
    // Checked before the first search below, which reads the checked id as its state. Setting it
    // here does not emit idClicked, so no list is read yet.
    states->button(int(FollowUpState::All))->setChecked(true);
    DP1 = new QComboBox;
    DP1->setObjectName(QStringLiteral("DP1"));
    // The index of an entry is cast to FollowUpSearchField when searching, so the order of the
    // captions must follow the enum.
    for (const char *field : SearchFields)
        DP1->addItem(QString::fromUtf8(field));
    e_1 = new QLineEdit(FollowUpSearchPrompt);
    e_1->setObjectName(QStringLiteral("e_1"));
    // The filter is a child of the edit it watches and is deleted with it.
    e_1->installEventFilter(new SelectAllOnDoubleClick(e_1));
    QToolButton *find = NamedToolButton("b1", QStringLiteral("查询"));
    QToolButton *visit = NamedToolButton("b2", QStringLiteral("回访"));
    tools->addSpacing(12);
    tools->addWidget(DP1);
    tools->addWidget(e_1, 1);
    tools->addWidget(find);
    tools->addWidget(visit);

    auto *header = new QLabel;
    header->setObjectName(QStringLiteral("header"));
    // Without its picture the header is hidden, so it takes no room above the tools.
    if (!LoadImagePicture(header, context.session.ImagesFolder, QStringLiteral("D-9.bmp")))
        header->hide();

    // The model works on the dataset owned by the rules, so a list opened there is what the grid
    // shows; no rows are handed over here.
    auto *model = new DatasetModel(&m_rules.followUps(), this);
    model->setReadOnly(true);
    model->setFlagFields({QStringLiteral("完成")});
    auto *g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    QList<GridColumn> columns;
    // The first element names std::pair so that the braced ones take its type. Each field name
    // also serves as the column's caption.
    for (const auto &[field, width] : {std::pair{"完成", 40},
                                       {"业务日期", 90},
                                       {"跟进日期", 90},
                                       {"业务单号", 130},
                                       {"跟进说明", 220},
                                       {"跟进原因", 80},
                                       {"客户名称", 160},
                                       {"业务员", 70},
                                       {"顾客态度", 70},
                                       {"顾客意见", 200}})
        columns << LineColumn(field, field, width, true);
    g1->setColumns(columns);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(tools);
    layout->addWidget(g1, 1);

    connect(exit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(printButton, &QToolButton::clicked, this, &TZVisitfrm::print);
    connect(states, &QButtonGroup::idClicked, this, &TZVisitfrm::showState);
    connect(find, &QToolButton::clicked, this, &TZVisitfrm::search);
    connect(e_1, &QLineEdit::returnPressed, this, &TZVisitfrm::search);
    connect(visit, &QToolButton::clicked, this, &TZVisitfrm::confirmCurrent);
    // Picking a row in the grid leads to the same confirmation as the button.
    OnPick(g1, this, &TZVisitfrm::confirmCurrent);

    // Fills the grid for the first time, once the controls it reads exist. The box still holds the
    // prompt, which counts as empty, so this reads the newest 1000 of all follow-ups.
    search();
    ApplyWindowConventions(this);
}

// The button's id is the state. The text in the search box stays where it is but plays no part in
// this list.
void TZVisitfrm::showState(int button)
{
    RunGuarded(m_context.messages, [&] { m_rules.showState(FollowUpState(button)); });
}

// Serves both the button and Enter in the search box, and combines the text with whichever state
// is checked at that moment.
void TZVisitfrm::search()
{
    RunGuarded(m_context.messages, [&] {
        m_rules.search(FollowUpState(states->checkedId()), FollowUpSearchField(DP1->currentIndex()),
                       e_1->text());
    });
}

void TZVisitfrm::confirmCurrent()
{
    // Stays empty when the list has no rows, and also when the guarded call ends early; no dialog
    // opens in either case.
    std::optional<QString> businessNo;
    RunGuarded(m_context.messages, [&] { businessNo = m_rules.currentBusinessNo(); });
    if (!businessNo)
        return;
    ConfirmFollowUpDialog dialog(m_context, *businessNo, this);
    // A dialog closed without acceptance leaves the list and its current row untouched.
    if (dialog.exec() == QDialog::Accepted)
        RunGuarded(m_context.messages, [this] { m_rules.rerun(); });
}

void TZVisitfrm::print()
{
    RunGuarded(m_context.messages, [this] {
        // An empty list yields no job, and the rules have already told the operator so.
        if (const std::optional<PrintJob> job = m_rules.printJob())
            PrintDocument(
                m_context.report, m_context.session,
                [this](int right) {
                    // The check is handed over as a callback that receives the number of the
                    // right, so this window does not fix which right is asked for.
                    return CheckRight(m_context.session, *m_context.dm.Connection1(),
                                      m_context.messages, right);
                },
                *job);
    });
}
