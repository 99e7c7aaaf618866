// Tessel: the account-set platform of an installation.
#include "tools/common/tool_start.h"
#include "tools/tessel/account_set_platform_window.h"

int main(int argc, char *argv[])
{
    return RunToolWindow<AccountSetPlatformWindow>(argc, argv, QStringLiteral("Tessel"));
}
