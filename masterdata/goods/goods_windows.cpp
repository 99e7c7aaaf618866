#include "masterdata/goods/goods_windows.h"

#include "core/ui/window_registry.h"
#include "masterdata/goods/goods_register_window.h"

void RegisterGoodsWindows(WindowRegistry &windows)
{
    windows.add<Tproglfrm>([](const WindowContext &c) { return new Tproglfrm(c); });
}
