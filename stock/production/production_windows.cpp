/*
 * Registers a factory for each of the three production windows, so that the registry can build one
 * from a WindowContext when it is wanted; each call makes a new window.
 */
#include "stock/production/production_windows.h"

#include "common/ui/window_registry.h"
#include "stock/production/material_budget_window.h"
#include "stock/production/production_formula_window.h"
#include "stock/production/production_order_window.h"

void RegisterProductionWindows(WindowRegistry &windows)
{
    windows.add<TCppffrm>([](const WindowContext &c) { return new TCppffrm(c); });
    windows.add<Tscpljsfrm>([](const WindowContext &c) { return new Tscpljsfrm(c); });
    windows.add<Tgcgllsfrm>([](const WindowContext &c) { return new Tgcgllsfrm(c); });
}
