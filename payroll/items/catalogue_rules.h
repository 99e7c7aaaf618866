#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/money.h"

// The delete guards and checks of the wage-item catalogue: penalty and bonus items
// (工资项目表) and piece-work operations (工序价格). An item or operation in use by an entry is
// never deleted: the check reads the entry tables inside the deleting transaction, with the
// catalogue row locked as the entry saves lock it.
class CatalogueRules {
public:
    CatalogueRules(const Session &session, Database &db, Messages &messages);

    // The penalty page (penalty = true) or the bonus page deletes an item: preset rows, items
    // in use and penalty item 3 are refused, then the question, then delete and log together.
    bool DeleteItem(bool penalty, int item);
    bool DeleteOperation(int operation);
    // The confirm checks of an operation (also every row edited in batch): the refusal and the
    // box to focus, or an empty text.
    static QString OperationRefusal(const QString &name, int department, const QString &price,
                                    QString &focus);

    // Confirm on an item page: the checks, the question, then the row and its log row together.
    // `row` is in insert or edit; a refusal or a No leaves it so.
    bool SaveItem(bool penalty, Dataset &row, QString &focus);
    // Confirm on the operations page, likewise. A row edited in batch is saved the same way,
    // without the question.
    bool SaveOperation(Dataset &row, QString &focus, bool ask = true);

private:
    bool postWithLog(Dataset &row, const QString &log);
    bool inUse(const QString &table, const QString &column, int key);
    bool lockRow(const QString &table, int key);

    const Session &m_session;
    Database &m_db;
    Messages &m_messages;
};
