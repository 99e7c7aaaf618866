#include "tests/support/test_databases.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!testEngineSelectionUsable())
        return 2;
    return RUN_ALL_TESTS();
}
