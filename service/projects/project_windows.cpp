/*
 * Registers the project and web contract windows, giving the registry a factory for each that
 * builds it from a WindowContext.
 */
#include "service/projects/project_windows.h"

#include "common/ui/window_registry.h"
#include "service/projects/project_window.h"
#include "service/projects/web_contract_window.h"

void RegisterServiceProjectWindows(WindowRegistry &windows)
{
    windows.add<TZswapfrm>([](const WindowContext &c) { return new TZswapfrm(c); });
    windows.add<Tzkjhlfrm>([](const WindowContext &c) { return new Tzkjhlfrm(c); });
}
