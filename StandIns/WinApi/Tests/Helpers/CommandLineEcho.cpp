// A second process for the command-line tests: writes its own command line
// (GetCommandLineW) as UTF-8 on one line, then each argument that
// CommandLineToArgvW gives back for it on a line of its own.
#include <windows.h>

#include <iostream>

#include "StandIn.h"

int main()
{
    const LPWSTR line = GetCommandLineW();
    std::cout << StandIn::ToUtf8(line) << '\n';
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(line, &count);
    if (!arguments)
        return 1;
    for (int i = 0; i < count; ++i)
        std::cout << StandIn::ToUtf8(arguments[i]) << '\n';
    LocalFree(arguments);
    return 0;
}
