#pragma once

#include "common/routines/messages.h"

#include <QString>

class DataModule;
class QRandomGenerator;

// A proposed pass code: a whole number in [0, 1410065407), in decimal.
QString RandomPassCode(QRandomGenerator &generator);
// The same from the system's generator, seeded by the system.
QString RandomPassCode();

// The pass-code dialog (TBmsrfrm) for one operator: proposes a random code and writes a code
// that no operator holds yet. The code only picks the operator at login (the password is
// still asked), so it is an identifier and is shown in clear.
class PassCode {
public:
    PassCode(DataModule &dm, Messages &messages, int operatorId, QString operatorName,
             QString currentCode);

    int operatorId() const { return m_operatorId; }
    QString operatorName() const { return m_operatorName; }
    QString currentCode() const { return m_currentCode; }

    // "随机生成": a new proposal.
    QString Generate();
    // "确定修改": true when the code was written (the dialog closes). A code held by any
    // operator, this one included, is refused and nothing is written. The question before and
    // the message after name the operator and the code.
    bool Confirm(const QString &code);

private:
    DataModule &m_dm;
    Messages &m_messages;
    int m_operatorId;
    QString m_operatorName;
    QString m_currentCode;
};
