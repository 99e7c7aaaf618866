#pragma once

#include "admin/approval_queue.h"

#include <QSize>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QToolButton;
class QueueModel;

// "业务审核": the approval register ticked in a list and sent together.
class TMskfrm : public QWidget {
    Q_OBJECT
public:
    // `documents` opens the document of a double-clicked row (the main window answers for them).
    TMskfrm(Session &session, DataModule &dm, Messages &messages, DocumentWindows &documents,
            QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1000, 600}; }

private:
    void query();
    void fillSearchWords();

    Messages &m_messages;
    DocumentWindows &m_documents;
    ApprovalQueue m_logic;
    QueueModel *m_model;
    DataGrid *g1;
    QToolButton *b1, *b2, *b0, *XPButton1;
    QRadioButton *c1, *c2, *c3, *v1, *v2, *v3;
    QComboBox *f1;
    QDateEdit *t1, *t2;
    QCheckBox *c5;
};
