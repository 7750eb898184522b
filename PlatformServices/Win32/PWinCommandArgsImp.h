#pragma once
#include "GCommandArgsImp.h"

// The Windows source of command-line arguments: the process's own command
// line split by the system's rules, or given UTF-16 texts.
class PWinCommandArgsImp : public GCommandArgsImp {
public:
    explicit PWinCommandArgsImp(bool processEscapes);
    // count zero-terminated texts (none when count <= 0).
    PWinCommandArgsImp(int count, const char16_t** arguments, bool processEscapes);
};
