/*
 * Runs the work on a second thread while the calling thread keeps a modal progress dialog painted,
 * then rethrows there whatever the work threw.
 */
#include "common/ui/wait_message.h"

#include <QEventLoop>
#include <QProgressDialog>

#include <exception>
#include <thread>

void RunWithWaitMessage(const QString &text,
                        const std::function<void(const WaitMessageTell &tell)> &work)
{
    // No cancel button: the work ends by itself, and a half-done step would roll back anyway.
    QProgressDialog dialog(text, QString(), 0, 0);
    dialog.setWindowTitle(QStringLiteral("操作提示"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(420);
    const WaitMessageTell tell = [&dialog](const QString &next) {
        // Queued because the worker calls this, and widgets may be touched only in the GUI thread.
        QMetaObject::invokeMethod(
            &dialog, [&dialog, next] { dialog.setLabelText(next); }, Qt::QueuedConnection);
    };
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(tell);
        } catch (...) {
            failure = std::current_exception();
        }
        // A queued quit waits for the loop, so work that ends before exec starts still stops it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    dialog.show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Joining first makes failure readable without a lock.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
