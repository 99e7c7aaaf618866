#pragma once

#include "core/data/database.h"
#include "tests/support/rendezvous.h"

#include <QString>

#include <functional>
#include <thread>
#include <utility>

// Runs both on connections of their own to `db`'s database at the same moment; the texts of
// their failures, empty for one that went through.
inline std::pair<QString, QString> AtOnce(Database &db,
                                          const std::function<void(Database &)> &first,
                                          const std::function<void(Database &)> &second)
{
    Rendezvous ready(2);
    QString refusals[2];
    const auto run = [&](int which, const std::function<void(Database &)> &work) {
        try {
            DatabasePtr own = Database::open(db.target());
            ready.arriveAndWait();
            work(*own);
        } catch (const std::exception &e) {
            refusals[which] = QString::fromUtf8(e.what());
        }
    };
    {
        std::jthread a(run, 0, first);
        std::jthread b(run, 1, second);
    }
    return {refusals[0], refusals[1]};
}
