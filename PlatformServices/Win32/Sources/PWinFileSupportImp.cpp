#include "PWinFileSupportImp.h"

#include <vector>

#include <windows.h>
#include <winternl.h>

#include "GForkBase.h"
#include "GString.h"
#include "GTable.h"
#include "PWin32FileSystemText.h"
#include "PWinForkImp.h"
#include "PWinStreamInformation.h"

namespace {

typedef NTSTATUS(NTAPI* QueryInformationFile)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

enum : ULONG {
    cFirstBufferSize = 64,
    // The list of a file's streams never needs this much; a system that
    // keeps asking for more is not followed further.
    cLargestBufferSize = 64u << 20,
};

const char cUnnamedDataStream[] = "::$DATA";

QueryInformationFile LookUpQuery()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll)
        return nullptr;
    return reinterpret_cast<QueryInformationFile>(GetProcAddress(ntdll, "NtQueryInformationFile"));
}

// The stream names of an open file; none when the query fails.
void QueryStreamNames(QueryInformationFile query, HANDLE file, GTable<GString>& names)
{
    std::vector<unsigned char> buffer(cFirstBufferSize);
    IO_STATUS_BLOCK status{};
    NTSTATUS result = query(file, &status, buffer.data(), ULONG(buffer.size()), FileStreamInformation);
    while ((result == STATUS_BUFFER_OVERFLOW || result == STATUS_INFO_LENGTH_MISMATCH) &&
           buffer.size() < cLargestBufferSize) {
        buffer.assign(buffer.size() * 2, 0);
        status = IO_STATUS_BLOCK{};
        result = query(file, &status, buffer.data(), ULONG(buffer.size()), FileStreamInformation);
    }
    if (result != STATUS_SUCCESS || status.Information == 0)
        return;
    const size_t returned = status.Information < buffer.size() ? size_t(status.Information) : buffer.size();
    PWinStreamInformation::ReadStreamNames(buffer.data(), returned, names);
}

}  // namespace

void PWinFileSupportImp::CreateForks(const GPathName& file, GTable<GForkBase<PWinForkImp>*>& forks)
{
    forks.Append(new GForkBase<PWinForkImp>(file));
    const QueryInformationFile query = LookUpQuery();
    if (!query)
        return;
    const std::u16string path = PWin32FileSystemText::ApiPath(file);
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    GTable<GString> names;
    QueryStreamNames(query, handle, names);
    CloseHandle(handle);
    const GString unnamed(cUnnamedDataStream);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        if (names[i] == unnamed)
            continue;
        PWinForkImp fork;
        fork.SetForkName(names[i]);
        forks.Append(new GForkBase<PWinForkImp>(file, fork));
    }
}
