// A second process for the file-handler tests: opens the Windows path it is
// given for reading without sharing it, tells so with one byte and keeps the
// handle until its standard input ends; a refused open ends it at once.
#include <windows.h>

#include <unistd.h>

#include "StandIn.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::u16string path = StandIn::ToUtf16(argv[1]);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const char held = '1';
    if (write(STDOUT_FILENO, &held, 1) != 1)
        return 3;
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    CloseHandle(file);
    return 0;
}
