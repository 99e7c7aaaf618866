/*
 * Works out which menus and buttons an edition shows or hides, and records the edition's code and
 * name in the session. Items without an entry in the result are not decided here. Later steps
 * overwrite earlier ones, so their order matters.
 */
#include "app/main_window/edition_menus.h"

#include "common/routines/connection_rules.h"
#include "common/routines/editions.h"

#include <initializer_list>

namespace {

void setVisible(EditionMenus &menus, std::initializer_list<const char *> items, bool visible)
{
    for (const char *item : items)
        menus.visible.insert(QString::fromLatin1(item), visible);
}

} // namespace

EditionMenus ApplyEditionMenus(Session &session, int editionCode)
{
    EditionMenus menus;
    menus.helpButtonCaption = QStringLiteral("操作帮助");
    session.EditionCode = editionCode;
    // The steps run in this order; a later one wins over an earlier one.
    setVisible(menus, {"A13"}, false);
    // Edition 7 keeps the name it finds (empty at start).
    if (editionCode != 7 && !EditionNameOf(editionCode).isEmpty())
        session.EditionName = EditionNameOf(editionCode);
    // Edition 0 gets no entry for A11.
    if (editionCode != 0)
        setVisible(menus, {"A11"}, false);
    switch (editionCode) {
    case 1:
    case 4:
    case 5:
    case 7:
        setVisible(menus, {"b2", "b4", "A12", "A8", "A11"}, false);
        setVisible(menus, {"A9"}, true);
        // A13 was set to false at the start; for edition 5 this turns it back to true.
        if (editionCode == 5)
            setVisible(menus, {"A13"}, true);
        break;
    case 2:
        setVisible(menus, {"b2", "b4", "b10", "A8", "A11"}, false);
        break;
    case 3:
        setVisible(menus, {"b2"}, false);
        break;
    case 6:
        setVisible(menus, {"b2", "A12", "A11", "k6_8", "k6_10", "k9_1", "k9_2"}, false);
        break;
    default:
        break;
    }
    // Applies to any edition, on top of its own settings.
    if (session.DeploymentType == Internet) {
        setVisible(menus, {"MenuItem37"}, false);
        menus.helpButtonCaption = QStringLiteral("刷新总部数据");
    }
    // Comes last so that edition 0 ends with A13 true despite the first step.
    if (editionCode == 0)
        setVisible(menus, {"A12", "A13"}, true);
    return menus;
}
