#pragma once

#include "common/ui/window_registry.h"

// The windows of the partners and the organisation, for the main window's commands.
void RegisterOrganisationWindows(WindowRegistry &windows);
