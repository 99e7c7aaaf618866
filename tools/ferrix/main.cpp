// Ferrix: switches the industry edition of an installation.
#include "tools/common/tool_start.h"
#include "tools/ferrix/edition_switch_window.h"

int main(int argc, char *argv[])
{
    return RunToolWindow<EditionSwitchWindow>(argc, argv, QStringLiteral("Ferrix"));
}
