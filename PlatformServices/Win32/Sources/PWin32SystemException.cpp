#include "PWin32SystemException.h"

#include "GString.h"
#include "GStringPool.h"
#include "GUnicodeEncoding.h"

namespace {

const DWORD cEnglishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const DWORD cUserDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
const DWORD cSystemDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);

// The system's text for the code in one language; false with the call's error.
bool SystemText(int32_t errorCode, DWORD language, GString& text, DWORD& error)
{
    LPWSTR message = nullptr;
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, DWORD(errorCode), language, reinterpret_cast<LPWSTR>(&message),
                                  0, nullptr);
    if (length == 0) {
        error = GetLastError();
        return false;
    }
    while (length > 0 && (message[length - 1] == u'\r' || message[length - 1] == u'\n'))
        --length;
    text.Set(reinterpret_cast<const unsigned char*>(message), int32_t(2 * length), GUnicodeEncoding::GetInstance(),
             true);
    LocalFree(message);
    return true;
}

}  // namespace

PWin32SystemException::PWin32SystemException(int32_t errorCode) : GException(cID), mErrorCode(errorCode)
{
}

void PWin32SystemException::CheckForErrors(int64_t result)
{
    if (result != 0)
        return;
    const DWORD error = GetLastError();
    if (error != 0)
        throw PWin32SystemException(int32_t(error));
}

void PWin32SystemException::CheckHandle(HANDLE handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        return;
    const DWORD error = GetLastError();
    if (error != 0)
        throw PWin32SystemException(int32_t(error));
}

GLngString PWin32SystemException::GetLngDescription() const
{
    GString language;
    GStringPool::GetLanguage(language);
    return GLngString(DescribeError(mErrorCode, language == GString("enUS")));
}

GString PWin32SystemException::DescribeError(int32_t errorCode, bool english)
{
    const DWORD englishChain[] = {cEnglishUS, cUserDefault, cSystemDefault};
    const DWORD otherChain[] = {cUserDefault, cSystemDefault};
    const DWORD* chain = english ? englishChain : otherChain;
    const int count = english ? 3 : 2;
    GString text;
    DWORD error = 0;
    for (int i = 0; i < count; ++i)
        if (SystemText(errorCode, chain[i], text, error))
            return text;
    GString failure("Get system error string for error code %1 failed with error code %2");
    failure.SubstituteParams(GString(errorCode), GString(int64_t(error)));
    return failure;
}
