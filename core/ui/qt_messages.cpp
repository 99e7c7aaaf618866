#include "core/ui/qt_messages.h"

#include <QMessageBox>

void QtMessages::ShowInfo(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("操作提示"), text);
}
