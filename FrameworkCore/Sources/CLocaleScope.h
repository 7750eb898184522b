#pragma once
#include <clocale>
#include <locale.h>

// Switches the calling thread to the "C" locale for a scope, so that the C
// library reads and writes a decimal point whatever the process locale.
// Other threads keep theirs.
class CLocaleScope {
public:
    CLocaleScope() : mPrevious(uselocale(Locale())) {}
    ~CLocaleScope() { uselocale(mPrevious); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t Locale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t mPrevious;
};
