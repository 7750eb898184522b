#pragma once

// The kit's hover help: a listener that the kit's start makes and its last
// stop deletes.
//
// Completed by the hover help and the disclosable help pane: until then Start
// and Stop make and delete nothing.
class GQUIHelpHandler {
public:
    GQUIHelpHandler() = delete;

    // Makes the listener unless one exists.
    static void Start();
    // Deletes the listener.
    static void Stop();
};
