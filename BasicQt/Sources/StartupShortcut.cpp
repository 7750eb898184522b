#include "StartupShortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "GBQCEncode.h"
#include "GBQCNativePath.h"

namespace {

std::u16string Wide(const QString& text)
{
    return text.toStdU16String();
}

// Characters that the command interpreter never reads as anything but part
// of a name.
bool IsPlain(const QString& text)
{
    for (const QChar c : text)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'_' && c != u'-' && c != u'\\' && c != u':')
            return false;
    return true;
}

// Inside quotes too, the interpreter ends the quoted text at a double quote
// and expands "%...%".
bool CanBeQuoted(const QString& text)
{
    return !text.contains(u'"') && !text.contains(u'%');
}

QString ChangeFolderArgument(const QString& folder)
{
    return IsPlain(folder) ? folder : u'"' + folder + u'"';
}

// "start" takes a first quoted argument as the window title: an empty title
// goes before a quoted program.
QString StartArgument(const QString& program)
{
    return IsPlain(program) ? program : QLatin1String("\"\" \"") + program + u'"';
}

// The command interpreter in the system folder, or an empty text.
std::u16string CommandInterpreter()
{
    WCHAR systemFolder[MAX_PATH];
    const UINT folderLength = GetSystemDirectoryW(systemFolder, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH)
        return std::u16string();
    WCHAR interpreter[MAX_PATH];
    const DWORD length = SearchPathW(systemFolder, u"cmd", u".exe", MAX_PATH, interpreter, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return std::u16string();
    return std::u16string(interpreter, length);
}

bool SaveShortcut(IShellLinkW* link, const std::u16string& interpreter, const QString& name,
                  const QString& folder, const QString& shortcutPath)
{
    const QString nativeFolder = GBQCNativePath::toWin32(folder);
    const QString program = name + QLatin1String(".exe");
    link->SetPath(interpreter.c_str());
    link->SetArguments(Wide(QLatin1String("/C cd ") + ChangeFolderArgument(nativeFolder) +
                            QLatin1String(" && start ") + StartArgument(program))
                           .c_str());
    link->SetDescription(Wide(name).c_str());
    link->SetIconLocation(Wide(nativeFolder + u'\\' + program).c_str(), 0);
    link->SetShowCmd(SW_SHOWMINNOACTIVE);
    link->SetWorkingDirectory(Wide(nativeFolder).c_str());
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        return false;
    const bool saved =
        SUCCEEDED(file->Save(Wide(GBQCNativePath::toWin32(shortcutPath)).c_str(), TRUE));
    file->Release();
    return saved;
}

}  // namespace

namespace Quorvel {

QString getStartupFolderPath()
{
    WCHAR path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QString();
    return GBQCNativePath::fromWin32(GBQCEncode::fromUtf16(path, -1));
}

bool createStartupShortcut(const QString& name, const QString& folder, const QString& shortcutPath)
{
    if (!CanBeQuoted(name) || !CanBeQuoted(folder))
        return false;
    const std::u16string interpreter = CommandInterpreter();
    if (interpreter.empty() || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return false;
    bool saved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        saved = SaveShortcut(link, interpreter, name, folder, shortcutPath);
        link->Release();
    }
    CoUninitialize();
    return saved;
}

}  // namespace Quorvel
