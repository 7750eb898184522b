#pragma once
#include "GBuffer.h"
#include "GCodeLocation.h"

// A traced block: its start writes "Beginning:" and the text, then indents
// the log one level; its end takes the level away and writes "Ending:" and
// the text, both under the block's category and location. Nothing happens
// while no trace is installed. The end never raises: a log that cannot be
// opened there is passed over.
class GTraceBlock {
public:
    GTraceBlock(const GBuffer& category, const GBuffer& text, const GCodeLocation& location);
    ~GTraceBlock();

private:
    GBuffer mCategory;
    GBuffer mText;
    GCodeLocation mLocation;
};
