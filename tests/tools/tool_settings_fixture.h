#pragma once

#include "common/routines/local_settings.h"
#include "tests/support/recorded_messages.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An installation of its own whose local settings file a test makes with the row it needs,
// and the messages a tool shows.
class ToolSettingsFixture : public ::testing::Test {
protected:
    void makeLocalSettings(const LocalSettings &row)
    {
        QDir().mkpath(installation.root());
        local = LocalSettingsFile::create(installation, row);
    }

    QTemporaryDir dir;
    Installation installation{dir.filePath(QStringLiteral("home"))};
    DatabasePtr local;
    RecordedMessages messages;
};
