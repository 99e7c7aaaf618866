#pragma once

#include "common/report/report_engine.h"

#include <QCoreApplication>
#include <QProgressDialog>

// Long runs show their progress and can be stopped between pages; short ones never show it.
class ReportProgressDialog {
public:
    explicit ReportProgressDialog(const QString &label, QWidget *parent = nullptr)
        : m_dialog(label, QStringLiteral("取消"), 0, 0, parent)
    {
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(800);
    }
    ReportProgress callback()
    {
        return [this](int page, int count) {
            if (count > 0) {
                m_dialog.setMaximum(count);
                m_dialog.setValue(page);
            }
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};
