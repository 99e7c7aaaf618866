/*
 * Checks the engine selection against a table of inputs, comparing both the engines and the error
 * text. The cluster's presence is passed in as a flag, so the result does not depend on the
 * environment.
 */
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

// A misspelt or impossible engine selection fails the run instead of running no test at all.
TEST(TestEngineSelection, RunsWhatItNamesOrSaysWhyItCannot)
{
    const std::vector<Engine> sqlite{Engine::SQLite};
    const std::vector<Engine> both{Engine::SQLite, Engine::PostgreSQL};
    struct Case {
        const char *wanted;
        bool pgConfigured;
        std::vector<Engine> engines; // empty: the selection is refused
        const char *errorMentions;
    };
    // One bad name refuses the whole selection: "sqlite,postgres" yields no engines although
    // sqlite is known. Spaces around a name are ignored.
    const Case cases[] = {
        {"", false, sqlite, ""},
        {"", true, both, ""},
        {" sqlite , pg ", true, both, ""},
        {"pg", true, {Engine::PostgreSQL}, ""},
        {"sqlit", true, {}, "\"sqlit\""},
        {"sqlite,postgres", true, {}, "\"postgres\""},
        {",", true, {}, "selects no engine"},
        {"pg", false, {}, "QOLN_TEST_PG_HOST"},
        {"sqlite,pg", false, {}, "QOLN_TEST_PG_HOST"},
    };
    for (const Case &c : cases) {
        const EngineSelection selection =
            selectTestEngines(QString::fromUtf8(c.wanted), c.pgConfigured);
        EXPECT_EQ(selection.engines, c.engines) << c.wanted;
        // Exactly one half of the result may be filled, engines or error, never both.
        EXPECT_EQ(selection.error.isEmpty(), c.engines.size() > 0) << c.wanted;
        EXPECT_TRUE(selection.error.contains(QString::fromUtf8(c.errorMentions))) << c.wanted;
    }
}

} // namespace
