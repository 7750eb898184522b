// The line end of the dictionary text form, from the platform's conventions.
#include "GDictUtil.h"

#include "GString.h"
#include "PSystem.h"

GString GDictUtil::GetEOLString()
{
    GString eol("");
    if (PSystem::GetLineEndingNeedsCR())
        eol += GString("\r");
    if (PSystem::GetLineEndingNeedsLF())
        eol += GString("\n");
    return eol;
}
