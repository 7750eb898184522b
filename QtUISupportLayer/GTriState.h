#pragma once
#include <cstdint>

// A remembered answer to a preference alert.
enum GTriState : int32_t {
    cTriStateNo = 0,   // remembered "no": the alert answers false unseen
    cTriStateAsk = 1,  // the alert is shown
    cTriStateYes = 2   // remembered "yes": the alert answers true unseen
};
