#include "common/ui/keyboard_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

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

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::OtherFocusReason)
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
    // A window closing with the keyboard, or one made active when it is closed already (its
    // activation came late, after its own close).
    static bool leavesKeyboardNowhere(const QWidget *window)
    {
        if (!OwnsKeyboardWhenOpen(window) || window->isVisible())
            return false;
        const QWidget *active = QApplication::activeWindow();
        return !active || !active->isVisible() || active == window;
    }
};

} // namespace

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
    return rules;
}
