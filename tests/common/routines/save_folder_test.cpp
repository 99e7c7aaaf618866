/*
 * Saves into a temporary folder, then deletes it, to check that the dialog's starting folder
 * follows the last saved file and falls back once that folder is gone.
 */
#include "common/routines/save_folder.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SaveFolder, IsTheFolderLastSavedIntoWhileItExistsElseTheDocumentsFolder)
{
    QTemporaryDir settingsFolder, files;
    // Has to come before the first SaveDialogFolder call, because setPath does not affect
    // QSettings objects that already exist.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    const QString fallback = SaveDialogFolder();
    EXPECT_TRUE(fallback == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ||
                fallback == QDir::homePath());

    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("导出")));
    const QString folder = files.filePath(QStringLiteral("导出"));
    RememberSaveFolder(folder + QStringLiteral("/库存.xlsx"));
    EXPECT_EQ(SaveDialogFolder(), folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(SaveDialogFolder(), fallback);
}

} // namespace
