/*
 * Builds the window of a register and turns its clicks, typing and closing into calls on a
 * RegisterRules object, which owns the list and the edit state. The constructor binds the detail
 * boxes to fields of that list, opens it and fills the grid from the same dataset, so grid, boxes
 * and picture follow one current row. The edit buttons call the rules and then showState, which
 * sets buttons and boxes again from isEditing(), so a refused action leaves the window matching
 * the rules. Derived windows add columns, buttons and prints through the protected helpers once
 * construction is done. The free functions at the top prepare the box descriptions the constructor
 * takes.
 */
#include "masterdata/organisation/register_window.h"

#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/grid/grid_export.h"
#include "common/report/print_document.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

double ChartValue(Money amount)
{
    // The cast comes before the division, so the fraction of the amount survives.
    return static_cast<double>(amount.units()) / Money::Scale;
}

namespace {

// Columns of the registers' tables that mean nothing in a list: the branch key (the detail panel
// shows the branch by name), the system-row mark and the sales channel. They stay in the data,
// for the print layouts, and the column chooser can show them.
const QStringList InternalListFields{QStringLiteral("shopid"), QStringLiteral("删除"),
                                     QStringLiteral("渠道")};

} // namespace

// The strings are read as UTF-8, so the Chinese captions and field names can be plain literals.
// Lookup, key and display fields, the drop callback and the choices stay empty: a Choice box needs
// its lookup filled in afterwards.
RegisterBox RegisterBox::of(const char *caption, const char *field, Type type)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(field), type, nullptr, {}, {}};
}

// Works on its own copy, so the caller's list stays as it was. A field without a box is passed
// over, and where a field is named twice the later choices win. For example, 性别 paired with
// SexChoices() turns the 性别 line into a list of 男 and 女 in the same place.
QList<RegisterBox> WithChoices(QList<RegisterBox> boxes,
                               const QList<QPair<QString, QStringList>> &fieldChoices)
{
    for (RegisterBox &box : boxes) {
        for (const auto &[field, choices] : fieldChoices) {
            if (box.field == field) {
                box.type = RegisterBox::Type::Fixed;
                box.choices = choices;
            }
        }
    }
    return boxes;
}

QStringList SexChoices()
{
    return {QStringLiteral("男"), QStringLiteral("女")};
}

// The order decides the layout, because the window fills three boxes to a row. With four lines and
// one flag, 编号 and the first two lines make the first row, the other two lines and the flag the
// second. The first line is also the first editable box, which takes the focus on a new row.
QList<RegisterBox> NumberedBoxes(CaptionsAndFields lines, CaptionsAndFields flags)
{
    QList<RegisterBox> boxes{RegisterBox::of("编号", "编号", RegisterBox::Type::ReadOnly)};
    for (const auto &[caption, field] : lines)
        boxes.append(RegisterBox::of(caption, field));
    for (const auto &[caption, field] : flags)
        boxes.append(RegisterBox::of(caption, field, RegisterBox::Type::Flag));
    return boxes;
}

RegisterWindow::RegisterWindow(Session &session, Messages &messages,
                               std::unique_ptr<RegisterRules> rules, const QString &caption,
                               const QList<QPair<QString, QString>> &searchKinds,
                               const QList<RegisterBox> &boxes, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_rules(std::move(rules))
{
    setWindowTitle(caption);
    Dataset &list = m_rules->list();
    m_binder = new ControlBinder(&list, this);
    connect(m_binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });

    auto *bar = m_bar = new QToolBar;
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b1 = NamedToolButton("b1", QStringLiteral("退出"));
    for (QWidget *button : {b2, b3, b4})
        bar->addWidget(button);
    bar->addSeparator();
    bar->addWidget(b1);

    auto *searchBar = new QWidget;
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(0, 0, 0, 0);
    // The row is only hidden for a register without search kinds; its controls still exist, since
    // showState and runSearch use them without a test.
    searchBar->setVisible(!searchKinds.isEmpty());
    e10 = new QLineEdit;
    e10->setObjectName(QStringLiteral("e10"));
    searchRow->addWidget(new QLabel(QStringLiteral("查询")));
    searchRow->addWidget(e10, 1);
    for (const auto &[name, kindCaption] : searchKinds) {
        auto *kind = new QRadioButton(kindCaption);
        kind->setObjectName(name);
        // The list is still empty only for the first button, so the first kind starts checked. The
        // buttons share one parent, which makes them exclude each other.
        kind->setChecked(m_searchKinds.isEmpty());
        m_searchKinds << kind;
        searchRow->addWidget(kind);
    }
    c3 = new QCheckBox(QStringLiteral("包括停用"));
    c3->setObjectName(QStringLiteral("includeDisabled"));
    cx1 = NamedToolButton("cx1", QStringLiteral("查询"));
    searchRow->addWidget(c3);
    searchRow->addWidget(cx1);

    // Open before the grid takes its columns: a closed list has only its lookup fields.
    try {
        m_rules->Open();
    } catch (const std::exception &error) {
        // A failed opening is told and the window is still built, over a closed list; later code
        // that reads the current row therefore tests isOpen() first.
        m_messages.ShowError(error);
    }
    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_model = new DatasetModel(&list, this);
    // Rows are edited in the detail boxes, not in the grid's cells.
    m_model->setReadOnly(true);
    // Flags show as tick boxes: the ticks of the detail panel and the system-row mark.
    QStringList flags{QStringLiteral("停用"), QStringLiteral("公私"), QStringLiteral("删除")};
    // The three names above become ticks even where the register has no box for them; the test
    // keeps a field such as 停用 from being entered twice.
    for (const RegisterBox &box : boxes)
        if (box.type == RegisterBox::Type::Flag && !flags.contains(box.field))
            flags << box.field;
    m_model->setFlagFields(flags);
    grid->setModel(m_model);
    hideInternalColumns();
    // Asked when the row is about to change, so it follows the current state: the row being edited
    // stays the current one until it is saved or cancelled.
    grid->setMayLeaveRow([this] { return !m_rules->isEditing(); });

    auto *detailPanel = new QWidget;
    detailPanel->setObjectName(QStringLiteral("detailPanel"));
    m_detail = new QGridLayout(detailPanel);
    int row = 0;
    int column = 0;
    for (const RegisterBox &box : boxes) {
        QWidget *control = nullptr;
        // Each box type needs a case that sets the control, which is used without a null test
        // right after the switch.
        switch (box.type) {
        case RegisterBox::Type::Line:
        case RegisterBox::Type::ReadOnly: {
            auto *edit = new QLineEdit;
            m_binder->bind(edit, box.field);
            if (box.type == RegisterBox::Type::ReadOnly)
                m_binder->setReadOnly(edit, true);
            control = edit;
            break;
        }
        case RegisterBox::Type::Flag: {
            auto *tick = new QCheckBox(box.caption);
            m_binder->bind(tick, box.field);
            control = tick;
            break;
        }
        case RegisterBox::Type::Choice: {
            auto *choice = new DropDownBox;
            choice->dropped = box.dropped;
            m_binder->bind(choice, box.field, box.lookup, box.keyField, box.displayField);
            control = choice;
            break;
        }
        case RegisterBox::Type::Fixed: {
            auto *list = new ChoiceBox(box.choices);
            m_binder->bind(list, box.field);
            control = list;
            break;
        }
        case RegisterBox::Type::Branch: {
            auto *choice = new QComboBox;
            // The field holds the branch's autoid while the box shows its shop name.
            m_binder->bind(choice, box.field, &m_rules->branches(), QStringLiteral("autoid"),
                           QStringLiteral("shop"));
            control = choice;
            break;
        }
        }
        control->setObjectName(box.field);
        m_boxes.insert(box.field, control);
        // showState unlocks just the controls collected here, so a ReadOnly box keeps the lock it
        // got above in both states.
        if (box.type != RegisterBox::Type::ReadOnly)
            m_editable << control;
        // A tick box carries its caption itself, so it gets no label and its label cell stays
        // empty.
        if (box.type != RegisterBox::Type::Flag) {
            auto *caption = new QLabel(box.caption);
            m_captions.insert(box.field, caption);
            m_detail->addWidget(caption, row, column * 2);
        }
        // Each box takes two grid columns, label then control, three boxes to a row. The fifth box
        // has row 1 and column 1, so its label lands in grid column 2 and its control in column 3.
        m_detail->addWidget(control, row, column * 2 + 1);
        if (++column == 3) {
            column = 0;
            ++row;
        }
    }

    // Must follow the loop, since box() finds only controls already entered in m_boxes. Without a
    // 地区 box e3 is null.
    e3 = box(QStringLiteral("地区"))
             ? addChoicesBeside(QStringLiteral("地区"), "e3", [this] { return m_rules->Regions(); })
             : nullptr;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(searchBar);
    layout->addWidget(grid, 1);
    // Without a picture kind the panel is not built and Image1 and deletePicture stay null, which
    // showPicture and showState test for.
    if (m_rules->kind().pictureKind.isEmpty()) {
        layout->addWidget(detailPanel);
    } else {
        auto *lower = new QHBoxLayout;
        lower->addWidget(detailPanel, 1);
        lower->addWidget(buildPicturePanel());
        layout->addLayout(lower);
    }

    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b2, &QToolButton::clicked, this, [this] { newOrSave(); });
    connect(b3, &QToolButton::clicked, this, [this] { modifyOrCancel(); });
    connect(b4, &QToolButton::clicked, this, [this] {
        // Exceptions are caught inside the slot because Qt does not support letting them pass
        // through its event loop.
        try {
            m_rules->Delete();
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
        showState();
    });
    connect(cx1, &QToolButton::clicked, this, [this] { runSearch(); });
    // Enter on an empty box does nothing; the button cx1 does search with an empty text.
    connect(e10, &QLineEdit::returnPressed, this, [this] {
        if (!e10->text().isEmpty())
            runSearch();
    });
    // textEdited comes from the user's typing, not from setText. Outside the 互联网 deployment each
    // edit searches at once, even one that empties the box; there the search waits for Enter or
    // cx1.
    connect(e10, &QLineEdit::textEdited, this, [this] {
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            runSearch();
    });

    grid->fitColumnsToContents();
    // Called from a constructor, this runs the version of this class even where a derived window
    // overrides it. An override's additions first take effect at a later call.
    showState();
}

QSize RegisterWindow::sizeHint() const
{
    return {1000, 640};
}

QWidget *RegisterWindow::box(const QString &field) const
{
    // Null for a field without a box, which callers use as a test.
    return m_boxes.value(field);
}

QToolButton *RegisterWindow::addChoicesBeside(const QString &field, const char *name,
                                              std::function<QStringList()> choices)
{
    QToolButton *button = NamedToolButton(name, QStringLiteral("▼"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // The values in use, offered afresh each time the list drops down.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, field, choices] {
        menu->clear();
        // The choice is captured by value because the menu's actions outlive this loop.
        for (const QString &choice : choices())
            menu->addAction(choice, this,
                            [this, field, choice] { m_rules->list().setValue(field, choice); });
    });
    addButtonBeside(field, button);
    // showState enables the collected buttons only while editing, so a choice is written into a
    // row that is open for editing.
    m_choiceButtons << button;
    return button;
}

void RegisterWindow::addWebSearchButton(const QString &site)
{
    b10 = NamedToolButton("b10", QStringLiteral("网上查询"));
    m_bar->addWidget(b10);
    // Shared by both signals below and the first call at the end. A row named 甲公司 gives 在线查询-甲公司;
    // a closed or empty list, or a blank name, gives the plain caption.
    const auto caption = [this] {
        const Dataset &list = m_rules->list();
        const QString name = list.isOpen() && !list.isEmpty()
                                 ? list.asString(QStringLiteral("名称")).trimmed()
                                 : QString();
        b10->setText(name.isEmpty() ? QStringLiteral("网上查询")
                                    : QStringLiteral("在线查询-") + name);
    };
    connect(&m_rules->list(), &Dataset::afterScroll, this, caption);
    // Scrolling alone would miss a name typed into the current row.
    connect(&m_rules->list(), &Dataset::fieldChanged, this, [caption](const QString &field) {
        if (field == QStringLiteral("名称"))
            caption();
    });
    connect(b10, &QToolButton::clicked, this, [this, site] {
        const Dataset &list = m_rules->list();
        // Read at the click, so the search takes the name as it stands then, saved or not. Without
        // a row the name is empty.
        const QUrl url = PartnerWebSearchUrl(site, list.isOpen() && !list.isEmpty()
                                                       ? list.asString(QStringLiteral("名称"))
                                                       : QString());
        if (url.isEmpty())
            m_messages.ShowInfo(
                QStringLiteral("没有设置查询网址(PritFiles/qoln.ini 的 [Web] SearchSite)。"));
        else
            QDesktopServices::openUrl(url);
    });
    caption();
}

void RegisterWindow::addPrintButton(Report &report)
{
    m_report = &report;
    b5 = NamedToolButton("b5", QStringLiteral("打印"));
    b5->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(b5);
    const QList<RegisterPrint> &prints = m_rules->kind().prints;
    // The index is the item's position in the kind's prints; RegisterRules::Print and the export
    // title in print() both use it to find the same entry.
    for (int index = 0; index < prints.size(); ++index)
        menu->addAction(prints.at(index).caption, this, [this, index] { print(index); });
    b5->setMenu(menu);
    // The constructor left b2, b3 and b4 as actions 0 to 2, the separator as 3 and b1 as 4, so b5
    // goes in after b4 and before the separator. Another button order there needs another position
    // here.
    m_bar->insertWidget(m_bar->actions().value(3), b5);
}

void RegisterWindow::print(int index)
{
    RunGuarded(m_messages, [this, index] {
        const std::optional<PrintJob> job = m_rules->Print(index);
        if (!job)
            return;
        // A job without a template stands for the spreadsheet export, which takes the grid's own
        // export columns and ends here without using the report.
        if (job->templateName.isEmpty()) {
            ExportGrid(*grid->model(), grid->exportColumns(), int(ExportKind::Spreadsheet),
                       m_rules->kind().prints.at(index).title, m_session.TodayText,
                       InteractiveExport(this, &m_messages));
            return;
        }
        PrintDocument(
            *m_report, m_session, [](int) { return true; }, *job);
    });
}

QWidget *RegisterWindow::buildPicturePanel()
{
    auto *panel = new QWidget;
    Image1 = new QLabel(QStringLiteral("没有图片"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(180, 180);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    Image1->setToolTip(QStringLiteral("双击设置图片"));
    // QLabel has no double-click signal, so eventFilter watches for the event.
    Image1->installEventFilter(this);
    deletePicture = NamedToolButton("deletePicture", QStringLiteral("删除图片"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Image1);
    column->addWidget(deletePicture, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(deletePicture, &QToolButton::clicked, this, [this] {
        RunGuarded(m_messages, [this] {
            if (m_rules->DeletePicture())
                showPicture();
        });
    });
    // Ties the picture to the current row; the call after it covers the row that was current
    // before the connection was made.
    connect(&m_rules->list(), &Dataset::afterScroll, this, [this] { showPicture(); });
    showPicture();
    return panel;
}

void RegisterWindow::showPicture()
{
    if (!Image1)
        return;
    // Declared outside the guarded call: if the reading fails, the data stays empty and the label
    // falls back to its text instead of keeping another row's picture.
    QByteArray data;
    RunGuarded(m_messages, [this, &data] { data = m_rules->Picture(); });
    QPixmap picture;
    // The picture is fitted into the fixed square with its proportions kept: 360 by 180 pixels
    // become 180 by 90. Data that cannot be decoded is shown like a missing picture.
    if (!data.isEmpty() && picture.loadFromData(data))
        Image1->setPixmap(
            picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->setText(QStringLiteral("没有图片"));
}

void RegisterWindow::choosePicture()
{
    // Checked before the file dialog opens, so the operator does not pick a file that has no saved
    // row to belong to.
    if (m_rules->isEditing() || !m_rules->list().isOpen() || m_rules->list().isEmpty())
        return;
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("JPEG image file (*.jpg)"));
    if (file.isEmpty())
        return;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        m_messages.ShowInfo(QStringLiteral("图片没有正确保存，请重新操作。"));
        return;
    }
    RunGuarded(m_messages, [this, &input] { m_rules->StorePicture(input.readAll()); });
    // Read back from the rules whatever the outcome, so after a refusal the label shows what is
    // stored, not the chosen file.
    showPicture();
}

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        choosePicture();
        // True ends the handling of the double-click; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RegisterWindow::setListColumns(const QStringList &fields)
{
    // The grid forgets the columns it took from the whole list and takes the model's anew.
    grid->setColumns({});
    m_model->setColumnFields(fields);
    // Columns taken anew have lost their hidden mark, so it is set again before the widths are
    // fitted.
    hideInternalColumns();
    grid->fitColumnsToContents();
}

// Changes a copy of the grid's columns and hands it back. The columns are marked invisible rather
// than removed, and names are compared without regard to case.
void RegisterWindow::hideInternalColumns()
{
    QList<GridColumn> columns = grid->columns();
    for (GridColumn &column : columns)
        if (InternalListFields.contains(column.fieldName, Qt::CaseInsensitive))
            column.visible = false;
    grid->setColumns(columns);
}

void RegisterWindow::setBoxVisible(const QString &field, bool visible)
{
    // Either entry may be null: a tick box has no separate label, and an unknown field has
    // neither.
    for (QWidget *widget : {box(field), m_captions.value(field)})
        if (widget)
            widget->setVisible(visible);
}

void RegisterWindow::addButtonBeside(const QString &field, QWidget *button)
{
    PlaceBesideInGrid(m_detail, box(field), button);
}

void RegisterWindow::showState()
{
    const bool editing = m_rules->isEditing();
    // Passes 0 while editing and 1 while browsing.
    SetEditButtons2(editing ? 0 : 1, b2, b3, grid, b4);
    if (b5)
        b5->setEnabled(!editing);
    if (deletePicture)
        deletePicture->setEnabled(!editing);
    // Also needed without a scroll, as a change of state can change which row's picture applies.
    showPicture();
    for (QWidget *control : m_editable)
        m_binder->setReadOnly(control, !editing);
    for (QToolButton *button : m_choiceButtons)
        button->setEnabled(editing);
    e10->setEnabled(!editing);
}

// One button serves both steps: the state before the click decides whether it starts a new row or
// saves the one being edited.
void RegisterWindow::newOrSave()
{
    try {
        if (!m_rules->isEditing()) {
            m_rules->New();
            // The boxes must be unlocked before the first of them takes the focus.
            showState();
            if (QWidget *first = m_editable.value(0))
                first->setFocus();
            return;
        }
        QString focus;
        // On a refusal the rules name the field that failed and its box takes the focus; a name
        // without a box moves nothing. The state stays with the rules, so the showState below
        // keeps the boxes open if the row is still being edited.
        if (m_rules->Save(focus))
            grid->setFocus();
        else if (QWidget *control = box(focus))
            control->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showState();
}

void RegisterWindow::modifyOrCancel()
{
    if (m_rules->isEditing())
        m_rules->Cancel();
    else
        m_rules->Modify();
    // Runs after either branch, because a refused Modify leaves the rules browsing and the boxes
    // must stay locked.
    showState();
}

void RegisterWindow::runSearch()
{
    // The kind number is the checked button's position, so the searchKinds given to the
    // constructor must stand in the order the rules expect. With no button checked, kind 0 is
    // searched.
    int kind = 0;
    for (int i = 0; i < m_searchKinds.size(); ++i)
        if (m_searchKinds.at(i)->isChecked())
            kind = i;
    try {
        m_rules->Search(kind, e10->text(), c3->isChecked());
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

void RegisterWindow::closeEvent(QCloseEvent *event)
{
    const QString refusal = m_rules->closingRefusal();
    if (refusal.isEmpty()) {
        event->accept();
        return;
    }
    m_messages.Inform(refusal, QStringLiteral("操作提示!"));
    // Ignoring the event keeps the window open with the edit untouched.
    event->ignore();
}
