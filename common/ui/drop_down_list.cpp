#include "common/ui/drop_down_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <utility>

namespace {

class DropDownEscape : public QObject {
public:
    DropDownEscape(QAbstractItemView *list, QWidget *opener, std::function<void()> close)
        : QObject(list)
        , m_list(list)
        , m_opener(opener)
        , m_close(std::move(close))
    {
        list->installEventFilter(this);
        opener->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A shortcut is offered the key first, as a ShortcutOverride the focused widget may
        // claim; claiming it here keeps the window's Escape shortcut from running.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !m_list->isVisible())
            return false;
        event->accept();
        if (event->type() == QEvent::ShortcutOverride) // the key press comes next
            return true;
        const bool hadKeyboard = m_list->hasFocus();
        if (m_close)
            m_close();
        else
            m_list->hide();
        if (hadKeyboard && m_opener)
            m_opener->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QAbstractItemView *m_list;
    QPointer<QWidget> m_opener;
    std::function<void()> m_close;
};

// Qt offers a shortcut of the popup's window (one whose context takes its children, popups
// included) the key before the popup sees it.
class PopupEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        event->accept();
        return true;
    }
};

} // namespace

void DropsDown(QAbstractItemView *list, QWidget *opener, std::function<void()> close)
{
    new DropDownEscape(list, opener, std::move(close));
}

void KeepEscapeInPopups(QApplication &application, QObject *owner)
{
    application.installEventFilter(new PopupEscape(owner));
}
