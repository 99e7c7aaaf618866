#pragma once

#include "bench/bare_postings.h"

#include "common/frame/document_frame.h"
#include "core/data/db_error.h"
#include "tests/support/recorded_messages.h"

#include <benchmark/benchmark.h>

#include <functional>

// The two ways a save benchmark writes a document entered in a frame: the frame's save, or the
// same lines written by bare statements (bare_postings.h).
enum class SavePath { Frame, Statements };

// Writes the document entered in `frame` as the iteration's timed step; the timing is paused on
// entry. The bare path takes the entered lines and a number of its own, apart from the frame's,
// and the frame drops the document untimed.
inline void SaveEnteredDocument(
    benchmark::State &state, DocumentFrame &frame, const RecordedMessages &messages, SavePath path,
    const std::function<void(const QString &number, const QList<EnteredLine> &lines)> &bare)
{
    static int serial = 0; // numbers stay unique over every run of the process
    if (path == SavePath::Frame) {
        state.ResumeTiming();
        if (!frame.Save())
            throw DbError(messages.shown.join(u'|'));
        return;
    }
    const QList<EnteredLine> lines = EnteredLines(frame.lines());
    frame.Cancel();
    state.ResumeTiming();
    bare(QStringLiteral("B%1").arg(++serial, 14, 10, QChar(u'0')), lines);
}
