#pragma once

#include "common/ui/qt_messages.h"
#include "tests/support/recorded_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// The Messages of a window test that follows the keyboard: each text is recorded as
// RecordedMessages records it and shown in a real message box over the active window, as the
// program shows it, which is answered as soon as it is open (a question from the script, Yes
// when it has run out; information with its OK). The keyboard leaves the window for the box and
// comes back when it closes, as it does for a clerk.
class AnsweredBoxes : public RecordedMessages {
public:
    void Inform(const QString &text, const QString &caption) override
    {
        RecordedMessages::Inform(text, caption);
        press(QMessageBox::Ok);
        m_boxes.Inform(text, caption);
    }
    Answer Ask(const QString &text, const QString &caption) override
    {
        const Answer answer = RecordedMessages::Ask(text, caption);
        press(answer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        return m_boxes.Ask(text, caption);
    }

private:
    // Presses the button of the box that opens next, once its own loop runs.
    static void press(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [button] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                if (QAbstractButton *answer = box->button(button))
                    answer->click();
        });
    }

    QtMessages m_boxes;
};
