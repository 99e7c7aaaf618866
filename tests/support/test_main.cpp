#include "common/routines/passwords.h"
#include "tests/support/test_databases.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Fixtures hash and verify passwords hundreds of times; what is tested is the same.
    SetPasswordHashCost(PasswordHashCost::Minimal);
    if (!testEngineSelectionUsable())
        return 2;
    const int result = RUN_ALL_TESTS();
    dropTestDatabases();
    return result;
}
