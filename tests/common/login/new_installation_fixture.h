#pragma once

#include "common/login/login_logic.h"
#include "common/routines/data_module.h"
#include "common/routines/standalone_installation.h"
#include "common/routines/startup.h"
#include "tests/support/recorded_messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A new stand-alone installation as qoln-install makes it, started as QOLN starts, with the
// login of its data module ready and nobody logged in yet.
class NewInstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateStandaloneInstallation(installation));
        StartUp startUp(installation, session, messages);
        ASSERT_TRUE(startUp.run()) << messages.shown.join(u'\n').toStdString();
        dm = std::make_unique<DataModule>(session, startUp.businessConnection(),
                                          startUp.localConnection());
        LoginEnvironment env = LoginEnvironment::system();
        env.machineId = [] { return QStringLiteral("test-machine"); };
        logic = std::make_unique<LoginLogic>(installation, session, *dm, messages,
                                             LoginSettings::read(installation), env);
    }

    QTemporaryDir dir;
    const Installation installation{dir.path()};
    Session session;
    RecordedMessages messages;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<LoginLogic> logic;
};
