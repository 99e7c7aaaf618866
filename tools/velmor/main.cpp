// Velmor: the reseller's details, logo and deployment type of an installation.
#include "tools/common/tool_start.h"
#include "tools/velmor/reseller_details_window.h"

int main(int argc, char *argv[])
{
    return RunToolWindow<ResellerDetailsWindow>(argc, argv, QStringLiteral("Velmor"));
}
