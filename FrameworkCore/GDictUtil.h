#pragma once
#include <cstdint>

class GString;

// Capacities of GDict and the line end of the dictionary text form.
class GDictUtil {
public:
    // 7 for n <= 7; else the first capacity of the prime table that is >= n;
    // beyond the table its last entry doubled until it is >= n.
    static int32_t GetAllocation(int32_t n);

    // The platform line end as an ASCII GString ("\r\n" on Windows): CR when
    // the platform's line end needs one, then LF when it needs one.
    static GString GetEOLString();
};
