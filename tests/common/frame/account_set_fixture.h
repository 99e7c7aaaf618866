#pragma once

#include "common/routines/data_module.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

// An account set on the engine of the test, an empty local file and a data module on both, for
// a stand-alone session.
class AccountSetFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        business = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        session.DeploymentType = QStringLiteral("单机");
        dm = std::make_unique<DataModule>(session, business, local);
    }

    Session session;
    DatabasePtr business, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
