#pragma once

#include <QFileDevice>
#include <QString>

// The files and folders of an installation hold every operator's password hash and all
// business data: they are for the user who runs the programs only, whatever the umask.
inline constexpr QFileDevice::Permissions OwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder and its missing parents, each one made readable by its owner only (0700).
// Folders that exist already are left as they are. False when the folder cannot be made.
bool MakeOwnerOnlyFolder(const QString &path);

// Takes the group's and others' rights from the folder and everything in it (an installation
// made under a lax umask by an older version). Owner rights are never added: a file its owner
// made unreadable stays unreadable. Symbolic links and what they point to are left alone.
void RestrictToOwner(const QString &folder);
