#pragma once
#include "GString.h"
#include "GTable.h"

class GCommandArgsImp;

// A program's command-line arguments as cleaned UTF-16 texts (see
// GCommandArgsImp::ProcessArgs): empty ones dropped, enclosing double quotes
// removed, escapes replaced when asked for.
class GCommandArgs {
public:
    // Ignores argc and argv: the arguments come from the process's own
    // command line, split by the platform's rules, the program path first.
    GCommandArgs(int argc, const char** argv, bool processEscapes);
    // The argc zero-terminated UTF-16 texts of argv.
    GCommandArgs(int argc, const char16_t** argv, bool processEscapes);
    ~GCommandArgs();
    GCommandArgs(const GCommandArgs&) = delete;
    GCommandArgs& operator=(const GCommandArgs&) = delete;

    const GTable<GString>& Get() const;

private:
    GCommandArgsImp* mImp;
};
