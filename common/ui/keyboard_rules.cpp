#include "common/ui/keyboard_rules.h"

#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QValidator>

namespace {

// Down in the box enters the list while it shows rows.
class DownIntoList : public QObject {
public:
    DownIntoList(QWidget *searchBox, QAbstractItemView *list)
        : QObject(searchBox)
        , m_list(list)
    {
        searchBox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_list)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Down && !(key->modifiers() & ~Qt::KeypadModifier) &&
               EnterList(m_list);
    }

private:
    QPointer<QAbstractItemView> m_list;
};

// A box reached by Tab has its text selected by Qt itself; one the program focuses does not,
// and a digit typed after a pick would be added to the quantity offered. A date box selects
// its own section whichever way it is reached.
void SelectWholeText(QObject *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        if (line->inputMask().isEmpty())
            line->selectAll();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box)) {
        if (!qobject_cast<QDateTimeEdit *>(spin))
            spin->selectAll();
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

// The windows a closing window was opened over, nearest first.
QList<QPointer<QWidget>> Openers(const QWidget *closing)
{
    QList<QPointer<QWidget>> openers;
    for (QWidget *parent = closing->parentWidget(); parent; parent = parent->parentWidget()) {
        parent = parent->window();
        openers << parent;
    }
    return openers;
}

bool OwnsKeyboardWhenOpen(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return window->isWindow() && (type == Qt::Dialog || type == Qt::Window);
}

// Gives the keyboard back to the nearest opener still shown, unless a shown window has it. Qt
// moves the keyboard only between the widgets of one window; which window has it after a
// dialog closes is the platform's choice, and the platform may choose none, or the dialog
// itself when its activation comes late (it closed right after it opened, or right after a
// message box of its own).
void GiveKeyboardBack(const QList<QPointer<QWidget>> &openers)
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return;
    for (const QPointer<QWidget> &opener : openers) {
        if (opener && opener->isVisible()) {
            opener->activateWindow();
            if (QWidget *control = opener->focusWidget())
                control->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

// What a view knows of its own Tab. Its members are protected; a pointer to one taken through
// a derived class may be called on any view (and reaches its override).
struct ViewPeek : QAbstractItemView {
    // The cell the view's own Tab (next) or Shift+Tab goes to.
    static QModelIndex tabTarget(QAbstractItemView *view, bool next)
    {
        return (view->*&ViewPeek::moveCursor)(next ? MoveNext : MovePrevious, {});
    }
    // Whether a cell editor is open, not one of the widgets the view always shows.
    static bool editing(const QAbstractItemView *view)
    {
        return (view->*&ViewPeek::state)() == EditingState;
    }
};

// Whether the cell editor's delegate would let Tab take its text: a line whose text its
// validator refuses keeps the keyboard unless the validator's fixup mends the text.
bool EditorLetsGo(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || line->hasAcceptableInput())
        return true;
    if (const QValidator *validator = line->validator()) {
        QString text = line->text();
        validator->fixup(text);
        line->setText(text);
    }
    return line->hasAcceptableInput();
}

// Tab and Shift+Tab leave a table past its last cell (before its first), a table that edits
// nothing at once, instead of a round of its cells without end; from an open cell editor too,
// whose text is written first. A DataGrid keeps this rule itself.
class TableTab {
public:
    // Answers whether the key was dealt with here.
    bool leave(QObject *watched, QKeyEvent *key)
    {
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (m_resending || !tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
            !watched->isWidgetType())
            return false;
        const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        auto *widget = static_cast<QWidget *>(watched);
        if (auto *table = qobject_cast<QTableView *>(widget)) {
            if (!table->tabKeyNavigation() || isDataGrid(table) || TabStaysInCells(table, next))
                return false;
            resendWithoutCells(table, key);
            return true;
        }
        QTableView *table = tableEditing(widget);
        if (!table || TabStaysInCells(table, next))
            return false;
        if (EditorLetsGo(widget)) {
            QAbstractItemDelegate *delegate = table->itemDelegateForIndex(table->currentIndex());
            emit delegate->commitData(widget);
            emit delegate->closeEditor(widget, QAbstractItemDelegate::NoHint);
            resendWithoutCells(table, key);
        }
        return true;
    }

private:
    static bool isDataGrid(const QTableView *table) { return table->inherits("DataGrid"); }

    // The table whose open cell editor `widget` is (not a widget the table always shows).
    static QTableView *tableEditing(QWidget *widget)
    {
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            auto *table = qobject_cast<QTableView *>(up);
            if (!table)
                continue;
            const bool editor = ViewPeek::editing(table) &&
                                table->indexWidget(table->currentIndex()) == widget &&
                                !isDataGrid(table);
            return editor ? table : nullptr;
        }
        return nullptr;
    }

    // The key again at the table, whose Tab now moves the keyboard on as a box's does.
    void resendWithoutCells(QTableView *table, const QKeyEvent *key)
    {
        const bool cells = table->tabKeyNavigation();
        table->setTabKeyNavigation(false);
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
        const QPointer<QTableView> alive(table); // the control reached may close its window
        m_resending = true;
        QApplication::sendEvent(table, &again);
        m_resending = false;
        if (alive)
            alive->setTabKeyNavigation(cells);
    }

    bool m_resending = false;
};

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            m_tableTab.leave(watched, static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::WindowDeactivate && watched->isWidgetType())
            noteFocusOnLeaving(static_cast<QWidget *>(watched));
        if (event->type() == QEvent::Hide && qobject_cast<QMessageBox *>(watched))
            selectWhereAnswered(static_cast<QWidget *>(watched));
        if (event->type() == QEvent::FocusOut && watched->isWidgetType())
            keepKeyboardInForm(static_cast<QWidget *>(watched),
                               static_cast<QFocusEvent *>(event)->reason());
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            movedByProgram(static_cast<QWidget *>(watched),
                           static_cast<QFocusEvent *>(event)->reason()))
            SelectWholeText(watched);
        if ((event->type() == QEvent::Hide || event->type() == QEvent::WindowActivate) &&
            watched->isWidgetType() && leavesKeyboardNowhere(static_cast<QWidget *>(watched)))
            QMetaObject::invokeMethod(
                this,
                [openers = Openers(static_cast<QWidget *>(watched))] { GiveKeyboardBack(openers); },
                Qt::QueuedConnection);
        return false;
    }

private:
    // A control that loses the keyboard by being disabled or hidden with its panel (a record's
    // boxes when its entry is cancelled) leaves it with no control at all, and the keys typed
    // next reach no window: not even Escape closes it. The form it was in keeps the keyboard,
    // so Tab goes on from there and Escape closes it.
    void keepKeyboardInForm(QWidget *control, Qt::FocusReason reason)
    {
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            control->isWindow())
            return;
        QMetaObject::invokeMethod(
            this,
            [form = QPointer<QWidget>(OwnForm(control))] {
                if (form && !QApplication::focusWidget() && form->isVisible() &&
                    form->isEnabled() && form->isActiveWindow())
                    form->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    void noteFocusOnLeaving(QWidget *window)
    {
        if (window->isWindow())
            m_focusOnLeaving.insert(window, window->focusWidget());
    }

    // A message box of the program closed: its question or refusal was about the box the
    // keyboard goes back to (a price of 0 asked about from the price box itself, a refused
    // quantity sending it to the quantity), whose whole text is then selected, so that the
    // answer typed next replaces it. The box is the one the program has chosen once the step
    // that asked has run, whenever the platform gives the window the keyboard back.
    void selectWhereAnswered(QWidget *messageBox)
    {
        if (!messageBox->isWindow() || !messageBox->parentWidget())
            return;
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<QWidget>(messageBox->parentWidget()->window())] {
                if (window && window->focusWidget())
                    SelectWholeText(window->focusWidget());
            },
            Qt::QueuedConnection);
    }

    // Focus given while the window was active comes as OtherFocusReason. Focus the program gave
    // while another window had the keyboard arrives only when the window is active again, as
    // ActiveWindowFocusReason: it was moved by the program when another control than the one
    // left had it.
    bool movedByProgram(QWidget *box, Qt::FocusReason reason)
    {
        if (reason == Qt::OtherFocusReason)
            return true;
        if (reason != Qt::ActiveWindowFocusReason)
            return false;
        const QPointer<QWidget> left = m_focusOnLeaving.take(box->window());
        return left && left != box;
    }

    // The control each window had when it lost the keyboard to another window, until it has
    // the keyboard again.
    QHash<QWidget *, QPointer<QWidget>> m_focusOnLeaving;

    // A window closing with the keyboard, or one made active when it is closed already (its
    // activation came late, after its own close).
    static bool leavesKeyboardNowhere(const QWidget *window)
    {
        if (!OwnsKeyboardWhenOpen(window) || window->isVisible())
            return false;
        const QWidget *active = QApplication::activeWindow();
        return !active || !active->isVisible() || active == window;
    }

    TableTab m_tableTab;
};

} // namespace

void KeyboardToFirstBox(QWidget *form)
{
    const auto takesText = [](const QWidget *control) {
        if (const auto *line = qobject_cast<const QLineEdit *>(control))
            return !line->isReadOnly();
        if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
            return !spin->isReadOnly();
        if (const auto *combo = qobject_cast<const QComboBox *>(control))
            return combo->isEditable();
        return false;
    };
    QWidget *first = nullptr;
    for (QWidget *control = form->nextInFocusChain(); control != form;
         control = control->nextInFocusChain()) {
        if (!form->isAncestorOf(control) || !control->isVisible() || !control->isEnabled() ||
            !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        if (takesText(control)) {
            first = control;
            break;
        }
        if (!first)
            first = control;
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

bool TabStaysInCells(QTableView *table, bool next)
{
    const QModelIndex current = table->currentIndex();
    if (table->editTriggers() == QAbstractItemView::NoEditTriggers || !current.isValid())
        return false;
    const QModelIndex target = ViewPeek::tabTarget(table, next);
    if (!target.isValid() || target == current)
        return false;
    const QHeaderView *header = table->horizontalHeader();
    const auto place = [header](const QModelIndex &index) {
        return std::pair(index.row(), header->visualIndex(index.column()));
    };
    return next ? place(current) < place(target) : place(target) < place(current);
}

PickKeys::PickKeys(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    view->installEventFilter(this);
}

PickKeys *PickKeys::of(QAbstractItemView *view)
{
    if (auto *keys = view->findChild<PickKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return keys;
    return new PickKeys(view);
}

bool PickKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool space = key->key() == Qt::Key_Space && qobject_cast<QTreeView *>(m_view);
    const QModelIndex current = m_view->currentIndex();
    // An open cell editor holds the keyboard and keeps its own Enter, which reaches the view too.
    const QWidget *focus = QApplication::focusWidget();
    const bool editing = focus && focus != m_view && m_view->isAncestorOf(focus);
    if (!(enter || space) || (key->modifiers() & ~Qt::KeypadModifier) || !current.isValid() ||
        editing)
        return false;
    emit picked(current);
    return true;
}

bool EnterList(QAbstractItemView *list)
{
    const QAbstractItemModel *rows = list->model();
    if (!list->isVisible() || !rows || rows->rowCount(list->rootIndex()) == 0)
        return false;
    if (!list->currentIndex().isValid())
        list->setCurrentIndex(rows->index(0, 0, list->rootIndex()));
    list->setFocus();
    return true;
}

void DownEntersList(QWidget *searchBox, QAbstractItemView *list)
{
    new DownIntoList(searchBox, list);
}

QObject *InstallKeyboardRules(QApplication &application)
{
    auto *rules = new KeyboardRules(&application);
    application.installEventFilter(rules);
    KeepEscapeInPopups(application, rules);
    return rules;
}
