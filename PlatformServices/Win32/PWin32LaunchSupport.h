#pragma once
#include <string>

#include <windows.h>

class GPathName;
class GString;

// The shell operations of GLaunchSupport on Windows. A path that is an alias
// (a shell link) is replaced by its target first; paths reach the shell in
// their native form. A shell answer of 32 or less raises 40072, a failed
// process start the system error (40073); the path being worked on is the
// exception's location.
//
// Paths put on a command line are quoted by the rules that split it again, so
// that each reaches the program as exactly one argument, also a path with a
// double quote or one ending in a backslash ("C:\").
class PWin32LaunchSupport {
public:
    // SHGetFileInfoW's display name; empty when the shell has none.
    static GString GetDisplayName(const GPathName& path);
    // FindExecutableW: the program the document's association names.
    static void GetDefaultApplicationFor(const GPathName& document, GPathName& application);
    // ShellExecuteW "open" with the desktop window as owner.
    static void OpenInDefaultApplication(const GPathName& document);
    // ShellExecuteW "open" without an owner. Only an absolute "http" or
    // "https" address with a host and without control characters is handed
    // on; anything else raises 40072 without calling the shell, as a "web
    // address" that names a program or file would start it.
    static void OpenURLInDefaultWebBrowser(const GString& url);
    // Starts the program with CreateProcessW; raises 40053 for something that
    // is not a program. The command line is none for empty `arguments`, else
    // the quoted program name, a blank and `arguments`. With `wait` returns
    // once the program ended.
    static void LaunchApplication(const GPathName& application, bool wait, const GString& arguments);
    // The program started with a blank and the quoted document.
    static void OpenInApplication(const GPathName& document, const GPathName& application);
    // "explorer.exe" in the Windows folder with the quoted folder, or
    // "/select," and the quoted file; 40010 when nothing is at the path.
    static void OpenInFileBrowser(const GPathName& path);

private:
    // Whether the address is one OpenURLInDefaultWebBrowser hands on.
    static bool IsWebAddress(const std::u16string& url);
    static GPathName ResolveAlias(const GPathName& path);
    static void CheckShellAnswer(HINSTANCE answer);
    static GString QuotedNativePath(const GPathName& path);
};
