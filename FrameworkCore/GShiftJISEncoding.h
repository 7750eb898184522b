#pragma once

class GPlatformEncoding;

// The shared encoding of code page 932 (Shift-JIS), from the installed
// platform encoding factory; string files that name "ShiftJISEncoding" mean it.
class GShiftJISEncoding {
public:
    // Null without an installed factory. No reference is added.
    static GPlatformEncoding* GetInstance();
};
