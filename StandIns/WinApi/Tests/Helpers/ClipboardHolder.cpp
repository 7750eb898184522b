// A second process for the clipboard tests: opens the session's clipboard,
// says so with one byte on its standard output, and keeps it open until its
// standard input ends. Exits with 2 when the clipboard cannot be opened.
#include <windows.h>

#include <unistd.h>

int main()
{
    if (!OpenClipboard(nullptr))
        return 2;
    const char ready = '1';
    if (write(1, &ready, 1) != 1)
        return 3;
    char ignored;
    while (read(0, &ignored, 1) > 0) {
    }
    CloseClipboard();
    return 0;
}
