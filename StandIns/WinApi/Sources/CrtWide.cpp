// Wide-string functions of the C runtime.
#include <windows.h>

namespace {

unsigned Lower(WCHAR c)
{
    return c >= u'A' && c <= u'Z' ? unsigned(c) + 0x20 : unsigned(c);
}

}  // namespace

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    for (;; ++a, ++b) {
        const unsigned x = Lower(*a), y = Lower(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}
