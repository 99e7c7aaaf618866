#pragma once

#include <QString>

#include <functional>

// Tells the operator to wait while `work` runs on a thread of its own, so the windows keep
// painting; returns when it has ended and throws what it threw. `work` must not touch a widget
// or a connection of the calling thread; `tell` (callable from its thread) changes the text.
using WaitMessageTell = std::function<void(const QString &text)>;
void RunWithWaitMessage(const QString &text,
                        const std::function<void(const WaitMessageTell &tell)> &work);
