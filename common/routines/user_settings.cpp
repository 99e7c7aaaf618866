/*
 * Builds a new QSettings object for each call; the caller owns it, and destroying it writes
 * pending changes.
 */
#include "common/routines/user_settings.h"

#include <QCoreApplication>

std::unique_ptr<QSettings> UserSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}
