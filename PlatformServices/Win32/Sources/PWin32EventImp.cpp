#include "PWin32EventImp.h"

#include "PWin32SystemException.h"

PWin32EventImp::PWin32EventImp() : mEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    PWin32SystemException::CheckHandle(mEvent);
}

PWin32EventImp::~PWin32EventImp()
{
    if (mEvent)
        CloseHandle(mEvent);
}

void PWin32EventImp::Set()
{
    PWin32SystemException::CheckForErrors(SetEvent(mEvent));
}

void PWin32EventImp::Reset()
{
    PWin32SystemException::CheckForErrors(ResetEvent(mEvent));
}

DWORD PWin32EventImp::Milliseconds(double seconds)
{
    const double milliseconds = seconds * 1000.0;
    if (!(milliseconds >= 1.0))
        return 0;
    // INFINITE itself would turn a long wait into one without end.
    if (milliseconds >= double(INFINITE - 1))
        return INFINITE - 1;
    return DWORD(milliseconds);
}

bool PWin32EventImp::Wait(double seconds)
{
    const DWORD result = WaitForSingleObject(mEvent, Milliseconds(seconds));
    if (result == WAIT_OBJECT_0)
        return true;
    if (result == WAIT_TIMEOUT)
        return false;
    throw PWin32SystemException(int32_t(GetLastError()));
}
