// The shell folders and the temporary folder, laid out under drive C: as on
// Windows 7 and made on first use.
#include <windows.h>
#include <shlobj.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "StandInFiles.h"

namespace {

struct FolderRow {
    int csidl;
    bool inProfile;  // below C:\Users\<logon>
    const char16_t* path;
};

const FolderRow kFolders[] = {
    {CSIDL_DESKTOP, true, u"Desktop"},
    {CSIDL_PROGRAMS, true, u"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {CSIDL_PERSONAL, true, u"Documents"},
    {CSIDL_STARTUP, true, u"AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {CSIDL_DESKTOPDIRECTORY, true, u"Desktop"},
    {CSIDL_FONTS, false, u"Windows\\Fonts"},
    {CSIDL_APPDATA, true, u"AppData\\Roaming"},
    {CSIDL_LOCAL_APPDATA, true, u"AppData\\Local"},
    {CSIDL_COMMON_APPDATA, false, u"ProgramData"},
    {CSIDL_WINDOWS, false, u"Windows"},
    {CSIDL_SYSTEM, false, u"Windows\\System32"},
    {CSIDL_PROGRAM_FILES, false, u"Program Files"},
    {CSIDL_PROFILE, true, u""},
    {CSIDL_PROGRAM_FILESX86, false, u"Program Files (x86)"},
};

std::u16string ProfileFolder()
{
    return u"Users\\" + StandIn::ToUtf16(StandIn::LogonName());
}

// Makes a folder below drive C: and its missing parents; the profile and
// the temporary folder are made private to the user.
void MakeFolders(const std::u16string& belowDriveC, const std::u16string& privateFolder)
{
    const std::u16string profile = ProfileFolder();
    std::u16string partial;
    size_t start = 0;
    mkdir(StandIn::Root().c_str(), 0700);
    mkdir(StandIn::DriveCFolder().c_str(), 0755);
    while (start <= belowDriveC.size()) {
        const size_t end = std::min(belowDriveC.find(u'\\', start), belowDriveC.size());
        partial = belowDriveC.substr(0, end);
        start = end + 1;
        if (partial.empty())
            continue;
        const std::string posix = StandIn::DriveCFolder() + "/" + [&] {
            std::string text = StandIn::ToUtf8(partial);
            for (char& c : text)
                if (c == '\\')
                    c = '/';
            return text;
        }();
        const mode_t mode = partial == profile || partial == privateFolder ? 0700 : 0755;
        if (mkdir(posix.c_str(), mode) == 0) {
            StandIn::FileStatus status;
            if (StandIn::StatPath(posix, status))
                StandIn::NoteCreated(status, 0);
        }
    }
}

}  // namespace

namespace StandIn {

bool SpecialFolder(int csidl, std::u16string& windowsPath)
{
    for (const FolderRow& row : kFolders) {
        if (row.csidl != csidl)
            continue;
        std::u16string below = row.inProfile ? ProfileFolder() : std::u16string();
        if (*row.path)
            below += (below.empty() ? u"" : u"\\") + std::u16string(row.path);
        MakeFolders(below, std::u16string());
        windowsPath = u"C:\\" + below;
        return true;
    }
    return false;
}

std::u16string TemporaryFolder()
{
    const std::u16string below = ProfileFolder() + u"\\AppData\\Local\\Temp";
    MakeFolders(below, below);
    return u"C:\\" + below;
}

}  // namespace StandIn

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    std::u16string found;
    if (!StandIn::SpecialFolder(folder & ~CSIDL_FLAG_MASK, found))
        return E_INVALIDARG;
    if (found.size() >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(path, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
    return S_OK;
}
