/*
 * Starts the shell and programs for paths and web addresses. Each path is first turned from an
 * alias into its target, then handed on in its plain native form, and a failed launch is raised as
 * an exception with its own code. Web addresses are opened only after a check on their scheme and
 * host. Programs are started through CreateProcessW, which OpenInApplication and OpenInFileBrowser
 * use with a quoted path as the argument.
 */
#include "PWin32LaunchSupport.h"

#include <vector>

#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "GString.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32SystemException.h"
#include "PWinExternalProcessImp.h"

using PWin32FileSystemText::FromWide;
using PWin32FileSystemText::ShellPath;
using PWin32FileSystemText::Wide;

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

const int32_t cShellError = 40072;
const int32_t cNotAnApplication = 40053;
const int32_t cNotFound = 40010;

// Only the text is lowered, and only ASCII letters, so the prefix must be given in lower case.
bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// C0 and C1 controls and DEL.
bool HasControlCharacter(const std::u16string& text)
{
    // 0x7F is DEL and 0x80 to 0x9F are the C1 controls.
    for (char16_t c : text)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return true;
    return false;
}

}  // namespace

GPathName PWin32LaunchSupport::ResolveAlias(const GPathName& path)
{
    // A path that is not an alias is returned as it stands.
    return GFileSystem::IsAlias(path) ? GFileSystem::GetAliasTarget(path) : path;
}

void PWin32LaunchSupport::CheckShellAnswer(HINSTANCE answer)
{
    // The shell's calls report success with a value above 32, so 32 and below is taken as failure.
    if (reinterpret_cast<intptr_t>(answer) <= 32)
        throw GSimpleException(cShellError);
}

GString PWin32LaunchSupport::QuotedNativePath(const GPathName& path)
{
    // The path is quoted by the external-process quoting, so a path with blanks stays one
    // argument.
    return FromWide(PWinExternalProcessImp::QuoteArgument(ShellPath(path)).c_str());
}

bool PWin32LaunchSupport::IsWebAddress(const std::u16string& url)
{
    // Any control character rejects the whole address, before the scheme is looked at.
    if (HasControlCharacter(url))
        return false;
    for (const std::u16string scheme : {u"http://", u"https://"}) {
        if (!StartsWithIgnoringCase(url, scheme))
            continue;
        // A host must follow; "http:///x" or "http://\x" name no host.
        const size_t host = scheme.size();
        return host < url.size() && std::u16string(u"/\\?#@: ").find(url[host]) == std::u16string::npos;
    }
    return false;
}

GString PWin32LaunchSupport::GetDisplayName(const GPathName& path)
{
    const std::u16string native = ShellPath(ResolveAlias(path));
    SHFILEINFOW info = {};
    // A zero answer means no display name, and an empty string is returned instead of raising.
    if (!SHGetFileInfoW(native.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME))
        return GString();
    return FromWide(info.szDisplayName);
}

void PWin32LaunchSupport::GetDefaultApplicationFor(const GPathName& document, GPathName& application)
{
    GExceptionLocation location(document);
    const std::u16string native = ShellPath(ResolveAlias(document));
    WCHAR program[MAX_PATH] = {};
    // The program's name is written into a MAX_PATH buffer, and a shell answer of 32 or below
    // raises.
    CheckShellAnswer(FindExecutableW(native.c_str(), nullptr, program));
    application.SetNativePathString(FromWide(program));
}

void PWin32LaunchSupport::OpenInDefaultApplication(const GPathName& document)
{
    GExceptionLocation location(document);
    const std::u16string native = ShellPath(ResolveAlias(document));
    // The desktop window is given as the owner for any message the shell shows.
    CheckShellAnswer(ShellExecuteW(GetDesktopWindow(), u"open", native.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

void PWin32LaunchSupport::OpenURLInDefaultWebBrowser(const GString& url)
{
    const std::u16string text = Wide(url);
    if (!IsWebAddress(text))
        throw GSimpleException(cShellError);
    CheckShellAnswer(ShellExecuteW(nullptr, u"open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

void PWin32LaunchSupport::LaunchApplication(const GPathName& application, bool wait, const GString& arguments)
{
    GExceptionLocation location(application);
    const GPathName program = ResolveAlias(application);
    // Only files the file system takes for programs are started; anything else raises
    // cNotAnApplication.
    if (!GFileSystem::IsApplication(program))
        throw GSimpleException(cNotAnApplication);
    const std::u16string name = Wide(program.GetWin32APIPathString());
    std::vector<WCHAR> line;
    if (!arguments.IsEmpty()) {
        // The command line repeats the program's quoted name before the arguments, as a program
        // reads its own name as the first argument; with no arguments, no line is passed.
        const std::u16string text = u"\"" + name + u"\" " + Wide(arguments);
        line.assign(text.begin(), text.end());
        line.push_back(0);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    const BOOL ok = CreateProcessW(name.c_str(), line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE,
                                   NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started);
    PWin32SystemException::CheckForErrors(ok);
    // The return keeps a failed creation from closing handles that were never filled.
    if (!ok)
        return;
    if (wait)
        WaitForSingleObject(started.hProcess, INFINITE);
    // Both handles are closed before either result is checked, so a failure on the first still
    // closes the second.
    const BOOL threadClosed = CloseHandle(started.hThread);
    const BOOL processClosed = CloseHandle(started.hProcess);
    PWin32SystemException::CheckForErrors(threadClosed);
    PWin32SystemException::CheckForErrors(processClosed);
}

void PWin32LaunchSupport::OpenInApplication(const GPathName& document, const GPathName& application)
{
    const GPathName target = ResolveAlias(document);
    // The leading blank keeps the quoted path apart from the program's name on the command line.
    LaunchApplication(application, false, GString(" ") + QuotedNativePath(target));
}

void PWin32LaunchSupport::OpenInFileBrowser(const GPathName& path)
{
    const GPathName target = ResolveAlias(path);
    GString arguments = QuotedNativePath(target);
    if (GFileSystem::FileExists(target)) {
        // For a file, Explorer is asked to open the folder holding it with the file selected; a
        // folder is opened as it stands.
        arguments = GString("/select,") + arguments;
    } else if (!GFileSystem::FolderExists(target)) {
        GExceptionLocation location(target);
        throw GSimpleException(cNotFound);
    }
    GPathName browser = GFileSystem::GetGlobalSystemFolder();
    browser /= GPathName(GString("explorer.exe"));
    LaunchApplication(browser, false, arguments);
}
