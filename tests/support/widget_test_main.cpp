#include "common/routines/passwords.h"
#include "tests/support/test_databases.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests run offscreen unless a display is asked for explicitly.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Fixtures hash and verify passwords hundreds of times; what is tested is the same.
    SetPasswordHashCost(PasswordHashCost::Minimal);
    if (!testEngineSelectionUsable())
        return 2;
    const int result = RUN_ALL_TESTS();
    dropTestDatabases();
    return result;
}
