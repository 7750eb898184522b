#pragma once

// Switches the process to a locale whose decimal separator is a comma
// (de_DE.UTF-8, built into the sandbox with localedef), so tests can show that
// number text does not depend on the process locale. False when the locale
// cannot be built or does not use a comma.
bool UseDecimalCommaLocale();

// Puts the process back into the "C" locale at scope end.
class CLocaleRestorer {
public:
    CLocaleRestorer() = default;
    ~CLocaleRestorer();
    CLocaleRestorer(const CLocaleRestorer&) = delete;
    CLocaleRestorer& operator=(const CLocaleRestorer&) = delete;
};
