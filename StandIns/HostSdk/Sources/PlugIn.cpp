/*
 * Keeps the plug-in's ID and name, storing a null name as empty.
 */
#include "PlugIn.h"

PlugIn::PlugIn(ClassID plugInID, const char* name) : fID(plugInID), fName(name != nullptr ? name : "")
{
}

PlugIn::~PlugIn() = default;
