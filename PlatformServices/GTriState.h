#pragma once
#include <cstdint>

// The state of something read on first need: not read yet, read, or failed
// for good (a failed read is not tried again).
enum GTriState : int32_t {
    eTriStateFailed = 0,
    eTriStateUnread = 1,
    eTriStateRead = 2,
};
