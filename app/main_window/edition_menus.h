#pragma once

#include "common/routines/session.h"

#include <QMap>
#include <QString>

// What the industry edition and the deployment make of the menus and the tool bar.
struct EditionMenus {
    // Menus, menu items and tool-bar buttons the edition shows (true) or hides (false); any
    // other item keeps its design visibility.
    QMap<QString, bool> visible;
    // The help button's caption.
    QString helpButtonCaption;
};

// ApplyEditionMenus: sets the session's EditionCode and EditionName from the edition code
// (0 to 7) and says which items show. Edition 7 keeps the name it finds (empty at start).
EditionMenus ApplyEditionMenus(Session &session, int editionCode);
