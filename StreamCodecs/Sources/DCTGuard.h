#pragma once
// The error handling the DCT filters put around libjpeg: its fatal exit
// jumps back to the guarded call, its messages go nowhere. A longjmp over
// C++ destructors is undefined, so the jump point lives in one small C-style
// function, and every step it runs holds no object with a destructor.
#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

struct DCTErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg's standard manager with the fatal exit and message output replaced.
void DCTInitErrorManager(DCTErrorManager& manager);

// One libjpeg step; `arg` is the step's own plain data.
using DCTStep = void (*)(j_common_ptr info, void* arg);

// Runs the step with the jump point armed; false when libjpeg took its fatal
// exit (the object's err must be a DCTErrorManager).
bool DCTGuarded(j_common_ptr info, DCTStep step, void* arg = nullptr);

// Leaves libjpeg through its fatal exit, from inside one of its callbacks.
[[noreturn]] void DCTAbort(j_common_ptr info);

// Throws 40017 for a colour transform outside -1, 0 and 1.
void DCTCheckTransform(int transform);
