#pragma once

#include "service/followups/confirm_follow_up.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
struct WindowContext;

// The follow-up panel: the follow-up's details, the attitude and opinion, and for a service
// ticket the technician's profit strip. Accepted when the follow-up was confirmed.
class ConfirmFollowUpDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmFollowUpDialog(const WindowContext &context, const QString &businessNo,
                          QWidget *parent = nullptr);

private:
    void confirm();

    Messages &m_messages;
    ConfirmFollowUp m_rules;
    QComboBox *e11 = nullptr;
    QPlainTextEdit *e12 = nullptr;
    QButtonGroup *visits = nullptr;
};
