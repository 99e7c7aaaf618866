// Quarnet: how QOLN on this computer reaches its database server.
#include "tools/common/tool_start.h"
#include "tools/quarnet/connection_settings_window.h"

int main(int argc, char *argv[])
{
    return RunToolWindow<ConnectionSettingsWindow>(argc, argv, QStringLiteral("Quarnet"));
}
