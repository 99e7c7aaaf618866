#pragma once

#include "common/routines/messages.h"

#include <QList>
#include <QStringList>

#include <functional>

// The Messages of tests and benchmarks: records what would have been shown and answers
// questions from a script (Yes when the script has run out).
class RecordedMessages : public Messages {
public:
    struct Shown {
        QString text;
        QString caption;
    };
    void Inform(const QString &text, const QString &caption) override
    {
        shown << text;
        log << Shown{text, caption};
    }
    Answer AskNoFirst(const QString &text, const QString &caption) override
    {
        noFirst << text;
        return Ask(text, caption);
    }
    Answer Ask(const QString &text, const QString &caption) override
    {
        asked << text;
        log << Shown{text, caption};
        if (onAsk)
            std::exchange(onAsk, nullptr)();
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }

    QStringList shown;     // information texts
    QStringList asked;     // question texts
    QStringList noFirst;   // those of them asked with 否 as the default button
    QList<Shown> log;      // everything, in order, with captions
    QList<Answer> answers; // the script
    // Runs once at the next question: what another machine does while the operator is asked.
    std::function<void()> onAsk;
};
