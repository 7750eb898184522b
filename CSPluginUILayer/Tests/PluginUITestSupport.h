#pragma once
// What the plug-in's UI tests share: the host's main window, the plug-in's
// strings folder (special folder 22) with the catalogues and string files
// copied in, and the interface language of the stand-in.
#include <windows.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ExportTestSupport.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

namespace PluginUITests {

inline HWND MakeHostWindow()
{
    return CreateWindowExW(0, u"HostMainWindow", u"Host", WS_OVERLAPPEDWINDOW, 100, 50, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
}

// Folder 22 as C:/PluginStrings, empty; its POSIX path.
inline std::string MakeStringsFolder()
{
    const GPathName folder("C:/PluginStrings");
    GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(22, folder);
    const std::string posix = ExportTests::PosixOf(folder);
    std::filesystem::remove_all(posix);
    std::filesystem::create_directories(posix);
    return posix;
}

// A built catalogue ("Plugin_deDE.qm", "qt_deDE.qm") into the folder.
inline void CopyCatalogue(const std::string& folder, const char* name)
{
    std::filesystem::copy_file(std::string(CSPU_TRANSLATIONS_FOLDER) + "/" + name, folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

inline void CopyStringFile(const std::string& folder, const char* name)
{
    std::filesystem::copy_file(std::string(CSPU_TEST_TRANSLATIONS_FOLDER) + "/" + name, folder + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Sets STANDIN_LANGUAGE for its scope.
class LanguageScope {
public:
    explicit LanguageScope(const char* tag) { setenv("STANDIN_LANGUAGE", tag, 1); }
    ~LanguageScope() { unsetenv("STANDIN_LANGUAGE"); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

}  // namespace PluginUITests
