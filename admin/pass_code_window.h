/*
 * A modal-style front for PassCode: it reports acceptance only after the new code has been stored,
 * and the rules for codes stay in m_logic, not in the widgets.
 */
#pragma once

#include "admin/pass_code.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改操作员通行操作代码(25字符以内)": the pass code of one operator.
class TBmsrfrm : public QDialog {
    Q_OBJECT
public:
    TBmsrfrm(DataModule &dm, Messages &messages, int operatorId, QString operatorName,
             QString currentCode, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    Messages &m_messages;
    PassCode m_logic;
    QLineEdit *e1, *e2;
    QPushButton *b1, *b2, *b3;
};
