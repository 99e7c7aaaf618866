#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

// Every message box goes through this interface: the Qt implementation shows a QMessageBox,
// tests answer from a script and read what was shown.
class Messages {
public:
    enum class Answer { Yes, No };
    virtual ~Messages() = default;

    // An information box.
    virtual void Inform(const QString &text, const QString &caption) = 0;
    // A yes/no question.
    virtual Answer Ask(const QString &text, const QString &caption) = 0;

    // Information with the caption "操作提示".
    void ShowInfo(const QString &text) { Inform(text, QStringLiteral("操作提示")); }
    // Yes/no with the caption "操作提示"; true when the operator answered No, so callers read
    // "if (AskYesNoIsNo(...)) return;".
    bool AskYesNoIsNo(const QString &text)
    {
        return Ask(text, QStringLiteral("操作提示")) == Answer::No;
    }
    // What went wrong in an action the operator started (the engine's text for a database
    // error), so that no exception leaves a button's handler.
    void ShowError(const std::exception &error) { ShowInfo(QString::fromUtf8(error.what())); }
    // Deletion question with the caption "警告!"; true when the operator answered Yes.
    bool ConfirmDelete(const QString &text)
    {
        return Ask(text, QStringLiteral("警告!")) == Answer::Yes;
    }
};

// Records what would have been shown and answers questions from a script (Yes when the
// script has run out).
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
    Answer Ask(const QString &text, const QString &caption) override
    {
        asked << text;
        log << Shown{text, caption};
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }

    QStringList shown;     // information texts
    QStringList asked;     // question texts
    QList<Shown> log;      // everything, in order, with captions
    QList<Answer> answers; // the script
};
