#pragma once

class GPathName;
class GString;

// Hands documents, folders, programs and web addresses to the shell. Every
// operation that takes a path refuses a relative one (40068) before anything
// is started, then calls the platform's operation of the same name
// (PWin32LaunchSupport).
class GLaunchSupport {
public:
    // The name the shell shows for the item; empty when it has none.
    static GString GetDisplayName(const GPathName& path);
    static void GetDefaultApplicationFor(const GPathName& document, GPathName& application);
    static void OpenInDefaultApplication(const GPathName& document);
    // Opens the folder, or the folder of a file with the file selected.
    static void OpenInFileBrowser(const GPathName& path);
    // True after a successful OpenInFileBrowser; false when it (or the path
    // check) raised a framework exception.
    static bool TryOpenInFileBrowser(const GPathName& path);
    // Starts the program without arguments; with `wait` returns once it ended.
    static void LaunchApplication(const GPathName& application, bool wait);
    static void OpenInApplication(const GPathName& document, const GPathName& application);
    // No path check: the address is checked by the platform's operation.
    static void OpenURLInDefaultWebBrowser(const GString& url);

private:
    static void ThrowIfRelative(const GPathName& path);
};
