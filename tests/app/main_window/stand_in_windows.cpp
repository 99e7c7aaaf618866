#include "tests/app/main_window/stand_in_windows.h"

#include "common/routines/session.h"
#include "common/ui/window_registry.h"
#include "tests/support/test_documents.h"

#include <QCloseEvent>
#include <QTimer>

void TCusfrm::closeEvent(QCloseEvent *event)
{
    if (editing)
        event->ignore();
    else
        event->accept();
}

Tinprobackfrm::Tinprobackfrm(const WindowContext &context)
{
    m_kind.windowClass = QStringLiteral("Tinprobackfrm");
    m_kind.posting = testPostingKind(QStringLiteral("进货退货主表"), QStringLiteral("进货退货明细"),
                                     QStringLiteral("采购退货"));
    m_kind.numberPrefix = QStringLiteral("L");
    m_kind.rights = {27, 28, 29, 30};
    m_kind.texts.caption = QStringLiteral("采购退货");
    // Built from m_kind, so the fields above must be filled in first.
    m_frame = std::make_unique<DocumentFrame>(context.session, context.dm, context.messages, m_kind,
                                              m_hooks, this);
    m_frame->Open();
}

Tkfskfrm::Tkfskfrm(Session &session)
    : m_session(session)
{
}

void Tkfskfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    shown << QStringLiteral("%1 %2").arg(m_session.ReceiptWindowMode).arg(m_number);
    // Deferred to the event loop, because accepting inside showEvent would close the dialog while
    // it is still being shown.
    QTimer::singleShot(0, this, &QDialog::accept);
}
