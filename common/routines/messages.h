#pragma once

#include "core/data/db_error.h"

#include <QString>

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
    // A yes/no question whose 是 throws away what the operator typed: 否 is its default button,
    // so an Enter pressed ahead of the box keeps the work.
    virtual Answer AskNoFirst(const QString &text, const QString &caption) = 0;

    // Information with the caption "操作提示".
    void ShowInfo(const QString &text) { Inform(text, QStringLiteral("操作提示")); }
    // Yes/no with the caption "操作提示"; true when the operator answered No, so callers read
    // "if (AskYesNoIsNo(...)) return;".
    bool AskYesNoIsNo(const QString &text)
    {
        return Ask(text, QStringLiteral("操作提示")) == Answer::No;
    }
    // AskYesNoIsNo with 否 as the default button (AskNoFirst): for "是否退出…" and the like,
    // whose 是 loses the work typed so far.
    bool AskDiscardIsNo(const QString &text)
    {
        return AskNoFirst(text, QStringLiteral("操作提示")) == Answer::No;
    }
    // What went wrong in an action the operator started (OperatorText: an engine failure in
    // Chinese by its kind), so that no exception leaves a button's handler.
    void ShowError(const std::exception &error) { ShowInfo(OperatorText(error)); }
    // Deletion question with the caption "警告!"; true when the operator answered Yes.
    bool ConfirmDelete(const QString &text)
    {
        return Ask(text, QStringLiteral("警告!")) == Answer::Yes;
    }
};
