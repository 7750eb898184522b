// A second process for the file tests: it opens, locks, reads and deletes
// files through the stand-in on commands read line by line from its
// standard input, answers each with a line "<result> <last error>", and
// keeps its handles open until told to close them or until it ends.
//
//   open <slot> <access, hex> <share> <disposition> <Windows path>
//   close <slot>
//   lock <slot> <offset> <length>      unlock <slot> <offset> <length>
//   read <slot> <count>                (answers the bytes read as a third field)
//   attributes <Windows path>          (answers the attributes as the result)
//   delete <Windows path>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StandIn.h"

namespace {

std::map<int, HANDLE> gHandles;

std::u16string RestAsPath(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return StandIn::ToUtf16(rest);
}

void Answer(unsigned long long result, const std::string& extra = std::string())
{
    std::cout << result << ' ' << GetLastError() << extra << std::endl;
}

HANDLE Slot(int slot)
{
    const auto found = gHandles.find(slot);
    return found == gHandles.end() ? INVALID_HANDLE_VALUE : found->second;
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        SetLastError(0);
        if (command == "open") {
            int slot;
            DWORD access, share, disposition;
            in >> slot >> std::hex >> access >> std::dec >> share >> disposition;
            const std::u16string path = RestAsPath(in);
            const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                gHandles[slot] = handle;
            Answer(handle != INVALID_HANDLE_VALUE);
        } else if (command == "close") {
            int slot;
            in >> slot;
            const BOOL closed = CloseHandle(Slot(slot));
            gHandles.erase(slot);
            Answer(closed);
        } else if (command == "lock" || command == "unlock") {
            int slot;
            unsigned long long offset, length;
            in >> slot >> offset >> length;
            const DWORD ol = DWORD(offset), oh = DWORD(offset >> 32);
            const DWORD ll = DWORD(length), lh = DWORD(length >> 32);
            Answer(command == "lock" ? LockFile(Slot(slot), ol, oh, ll, lh)
                                     : UnlockFile(Slot(slot), ol, oh, ll, lh));
        } else if (command == "read") {
            int slot;
            DWORD count;
            in >> slot >> count;
            std::vector<char> buffer(count ? count : 1);
            DWORD got = 0;
            const BOOL read = ReadFile(Slot(slot), buffer.data(), count, &got, nullptr);
            Answer(read, " " + std::to_string(got));
        } else if (command == "attributes") {
            Answer(GetFileAttributesW(RestAsPath(in).c_str()));
        } else if (command == "delete") {
            Answer(DeleteFileW(RestAsPath(in).c_str()));
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "? 0" << std::endl;
        }
    }
    for (const auto& entry : gHandles)
        CloseHandle(entry.second);
    return 0;
}
