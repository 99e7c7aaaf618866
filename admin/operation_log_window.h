#pragma once

#include "admin/operation_log.h"

#include <QSize>
#include <QWidget>

class DataGrid;
class QLineEdit;
class QToolButton;

// "操作员操作流程": the operators on the left, the log on the right.
class Tuseractionfrm : public QWidget {
    Q_OBJECT
public:
    Tuseractionfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {900, 560}; }

private:
    Messages &m_messages;
    OperationLog m_logic;
    DataGrid *m_operators, *m_log;
    QLineEdit *e_1;
    QToolButton *b3, *b5, *b6, *b7, *RzToolButton1;
};
