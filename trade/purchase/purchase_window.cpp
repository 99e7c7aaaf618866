#include "trade/purchase/purchase_window.h"

#include "core/frame/document_frame.h"
#include "core/frame/document_frame_widget.h"
#include "core/frame/lookup_dialogs.h"
#include "masterdata/goods/goods_picking_windows.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QVBoxLayout>

PurchaseWindow::PurchaseWindow(const WindowContext &context)
    : m_context(context)
{
}

PurchaseWindow::~PurchaseWindow() = default;

void PurchaseWindow::setUpFrame(DocumentFrame &frame, const QString &title)
{
    m_frame = &frame;
    setWindowTitle(title);
    m_picking = std::make_unique<GoodsPickingDialogs>(m_context.session, m_context.dm,
                                                      m_context.messages, this);
    frame.setGoodsPicking(m_picking.get());
    frame.setReport(&m_context.report);
    m_frameWidget = new DocumentFrameWidget(m_context.session, frame, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frameWidget);
}

std::optional<FinderPick> PurchaseWindow::find(int caller)
{
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    return dialog.Show(caller);
}

QLineEdit *PurchaseWindow::shownBox(const char *name, int width)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMinimumWidth(width);
    return box;
}

void PurchaseWindow::closeEvent(QCloseEvent *event)
{
    if (!m_frame || m_frame->MayClose())
        event->accept();
    else
        event->ignore();
}
