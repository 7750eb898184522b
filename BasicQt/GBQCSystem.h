#pragma once
#include <QString>
#include <QtGlobal>

// System queries in Qt types. Folders come back as Qt-side paths: through the
// path seam (GBQCNativePath::fromWin32), so here a folder under drive C: is
// its POSIX path; on Windows the path with backslashes.
namespace GBQCSystem {

// The shell folder of a CSIDL value (the folder made when missing); an empty,
// non-null text when the shell has none.
QString GetWindowsSpecialFolder(int csidl);
QString GetApplicationsFolder();
QString GetOSFolder();
QString GetSystemFolder();
QString GetFontsFolder();
QString GetAppDataPath();
QString GetCommonAppDataPath();
// The user's documents folder; a null text when the shell has none.
QString GetMyDocumentsPath();

// The process's working set and page-file usage in bytes; both 0 when they
// cannot be had.
void GetMemoryInfo(quint64& workingSet, quint64& pageFile);
qint64 GetPid();
// Whether this is a 32-bit process under 64-bit Windows; false when the
// system cannot tell.
bool Supports64bit();

}  // namespace GBQCSystem
