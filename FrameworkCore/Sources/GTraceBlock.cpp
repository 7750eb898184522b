/*
 * Brackets a traced block: constructing it writes a "Beginning:" record and raises the trace
 * indent, and destroying it lowers the indent and writes the matching "Ending:" record with the
 * same category, location and text. Neither end does anything when no trace instance exists.
 */
#include "GTraceBlock.h"

#include "GTrace.h"

GTraceBlock::GTraceBlock(const GBuffer& category, const GBuffer& text, const GCodeLocation& location)
    : mCategory(category), mText(text), mLocation(location)
{
    GTrace* trace = GTrace::GetInstance();
    if (!trace)
        return;
    GBuffer message("Beginning:");
    message += mText;
    trace->Trace(mCategory, mLocation, message);
    trace->AddIndent();
}

GTraceBlock::~GTraceBlock()
{
    GTrace* trace = GTrace::GetInstance();
    if (!trace)
        return;
    trace->RemoveIndent();
    GBuffer message("Ending:");
    message += mText;
    try {
        trace->Trace(mCategory, mLocation, message);
    } catch (...) {
        // A destructor must not throw; the record is lost with the log.
    }
}
