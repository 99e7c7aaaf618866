/*
 * Registers a factory for each of three goods windows, which builds the window from the context it
 * is given.
 */
#include "masterdata/goods/goods_windows.h"

#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods/goods_lookup_window.h"
#include "masterdata/goods/goods_picture_catalogue_window.h"
#include "masterdata/goods/goods_register_window.h"

void RegisterGoodsWindows(WindowRegistry &windows)
{
    windows.add<Tproglfrm>([](const WindowContext &c) { return new Tproglfrm(c); });
    // The callback holds a reference to commands, so that object must outlive the window.
    windows.add<Tgndhfrm>([](const WindowContext &c) {
        return new Tgndhfrm(c.session, c.dm, c.messages,
                            [&commands = c.commands] { commands.run(QStringLiteral("k2_3")); });
    });
    windows.add<TYprophotofrm>([](const WindowContext &c) {
        return new TYprophotofrm(c.session, c.dm, c.messages, &c.report);
    });
}
