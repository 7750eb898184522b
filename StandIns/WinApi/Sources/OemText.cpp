// The OEM-to-Unicode calls of the window functions, over the code-page
// conversion of CP_OEMCP.
#include <windows.h>

#include <climits>
#include <cstring>

#include "StandIn.h"

namespace {

BOOL ConvertOem(LPCSTR source, LPWSTR destination, size_t count)
{
    if (!source || !destination || count > size_t(INT_MAX))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (count == 0)
        return TRUE;
    // The conversion itself refuses overlapping buffers.
    return MultiByteToWideChar(CP_OEMCP, 0, source, int(count), destination, int(count)) > 0;
}

}  // namespace

BOOL OemToCharW(LPCSTR source, LPWSTR destination)
{
    if (!source)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    return ConvertOem(source, destination, std::strlen(source) + 1);
}

BOOL OemToCharBuffW(LPCSTR source, LPWSTR destination, DWORD length)
{
    return ConvertOem(source, destination, length);
}
