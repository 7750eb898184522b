// The lead bytes of the double-byte code pages, from the same tables the
// conversions use, so that a byte scanner and the conversion agree.
#include <windows.h>

#include "CodePageTable.h"
#include "StandIn.h"

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        codePage = GetACP();
        break;
    case CP_OEMCP:
        codePage = GetOEMCP();
        break;
    case CP_MACCP:
        codePage = 10000;
        break;
    default:
        break;
    }
    if (codePage == CP_UTF8 || codePage == CP_UTF7)
        return FALSE;
    const StandIn::CodePageTable* table = StandIn::CodePageTable::Find(codePage);
    if (!table)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    return table->IsLeadByte(testChar) ? TRUE : FALSE;
}
