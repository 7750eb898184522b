// Shortcut files: testing, resolving and writing them through the shell's
// link object.
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include "GException.h"
#include "GExceptionLocation.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32Replacement.h"

using namespace PWin32FileSystemText;

namespace {

constexpr int32_t cDirectoryAttribute = 0x10;

// Win32 errors wrapped in an HRESULT keep their whole value; every other
// non-zero result, S_FALSE included, is a generic COM failure.
void ThrowIfFailed(HRESULT result)
{
    if (result == 0)
        return;
    if ((uint32_t(result) & 0x1FFF0000u) == (uint32_t(FACILITY_WIN32) << 16))
        throw PWin32SystemException(int32_t(result));
    throw GSimpleException(40071);
}

// Releases the interfaces on every way out.
struct LinkObjects {
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    ~LinkObjects()
    {
        if (file)
            file->Release();
        if (link)
            link->Release();
    }
    HRESULT Create()
    {
        return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link));
    }
    HRESULT QueryFile()
    {
        return link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    }
};

// Saves the link object's shortcut as the file path.
void SaveLink(IPersistFile& file, const GPathName& path)
{
    const std::u16string text = ApiPath(path);
    ThrowIfFailed(file.Save(text.c_str(), TRUE));
}

bool HasLinkExtension(const GPathName& path)
{
    return path.GetExtension() == GString("lnk");
}

// The shell's answer for a path too long for it, found through the file
// system: the shell marks a file as a link by its type, which the ".lnk"
// extension gives, and never a folder. A path that names nothing fails as the
// shell's call would.
bool IsLinkFile(const GPathName& path)
{
    const DWORD attributes = GetFileAttributesW(ApiPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw GSimpleException(40072);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool PWin32FileSystemImp::IsAliasWithAttributes(const GPathName& path, int32_t attributes)
{
    if (attributes == cDirectoryAttribute || !HasLinkExtension(path))
        return false;
    const std::u16string text = ShellPath(path);
    if (!ShellTakes(text))
        return IsLinkFile(path);
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(text.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES))
        throw GSimpleException(40072);
    return (info.dwAttributes & SFGAO_LINK) != 0;
}

bool PWin32FileSystemImp::IsAlias(const GPathName& path)
{
    GExceptionLocation location(path);
    const std::u16string text = ApiPath(path);
    const DWORD attributes = GetFileAttributesW(text.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // Locked system files (pagefile.sys) refuse even their attributes.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
            path.GetExtension() == GString("sys"))
            return false;
        ThrowIfError(code);
        return false;
    }
    return IsAliasWithAttributes(path, int32_t(attributes));
}

void PWin32FileSystemImp::GetAliasTarget(const GPathName& alias, GPathName& target)
{
    GExceptionLocation location(alias);
    LinkObjects objects;
    ThrowIfFailed(objects.Create());
    HRESULT result = objects.QueryFile();
    const std::u16string text = ApiPath(alias);
    if (result == S_OK)
        result = objects.file->Load(text.c_str(), STGM_READ);
    if (result == S_OK)
        result = objects.link->Resolve(GetDesktopWindow(), SLR_NO_UI | SLR_ANY_MATCH);
    std::u16string buffer(cPathBufferLength, u'\0');
    if (result == S_OK)
        result = objects.link->GetPath(buffer.data(), int(cPathBufferLength), nullptr, 0);
    ThrowIfFailed(result);
    target.SetNativePathString(FromWide(buffer.c_str()));
}

bool PWin32FileSystemImp::AliasHasTarget(const GPathName& alias, GPathName& target)
{
    try {
        GetAliasTarget(alias, target);
        return !target.IsEmpty();
    } catch (const GException&) {
        return false;
    }
}

void PWin32FileSystemImp::CreateAlias(GPathName& alias, const GPathName& target,
                                      const GString& description)
{
    GExceptionLocation location(40078, alias, target);
    if (!HasLinkExtension(alias))
        alias.ReplaceLeaf(alias.GetLeaf() + GString(".lnk"));
    LinkObjects objects;
    ThrowIfFailed(objects.Create());
    const std::u16string targetText = ApiPath(target);
    const std::u16string descriptionText = Wide(description);
    objects.link->SetPath(targetText.c_str());
    objects.link->SetDescription(descriptionText.c_str());
    ThrowIfFailed(objects.QueryFile());
    // Saving over a hidden or system file keeps it so, as a save in place
    // does; through a symbolic link, the file it leads to is saved.
    const DWORD kept = HiddenOrSystem(alias);
    try {
        PWin32Replacement::ReplaceStore(alias, [&](const GPathName& beside) {
            SaveLink(*objects.file, beside);
            if (kept)
                SetFileAttribute(beside, int32_t(kept), true, false);
        });
    } catch (const PWin32SystemException& e) {
        // The file steps around the save fail as the save itself does: with
        // the Windows code as an HRESULT.
        const int32_t code = e.GetSystemErrorCode();
        if (code > 0 && code <= 0xFFFF)
            ThrowIfFailed(HRESULT_FROM_WIN32(DWORD(code)));
        throw;
    }
}

GPathName PWin32FileSystemImp::ResolveAlias(const GPathName& path)
{
    if (!IsAlias(path))
        return path;
    GPathName target;
    GetAliasTarget(path, target);
    return target;
}

void PWin32FileSystemImp::CopyAlias(const GPathName& from, const GPathName& to)
{
    LinkObjects objects;
    ThrowIfFailed(objects.Create());
    const std::u16string fromText = ApiPath(from);
    HRESULT result = objects.QueryFile();
    if (result == S_OK)
        result = objects.file->Load(fromText.c_str(), STGM_READ);
    ThrowIfFailed(result);
    // A read-only shortcut is replaced as well; it stays read-only when the
    // copy fails.
    const DWORD present = GetFileAttributesW(ApiPath(to).c_str());
    const bool locked = present != INVALID_FILE_ATTRIBUTES && (present & FILE_ATTRIBUTE_READONLY);
    if (locked)
        SetFileAttribute(to, FILE_ATTRIBUTE_READONLY, false, false);
    try {
        PWin32Replacement::ReplaceFile(to, [&](const GPathName& beside) { SaveLink(*objects.file, beside); });
    } catch (...) {
        if (locked)
            SetFileAttribute(to, FILE_ATTRIBUTE_READONLY, true, false);
        throw;
    }
}
