#pragma once
#include <QString>
#include <QtGlobal>

// BasicQt's own entry to the system queries, for its sources only: each
// forwards to the GBQCSystem function of the same name and adds nothing.
namespace BasicQtSystem {

QString GetWindowsSpecialFolder(int csidl);
QString GetApplicationsFolder();
QString GetOSFolder();
QString GetSystemFolder();
QString GetFontsFolder();
QString GetAppDataPath();
QString GetCommonAppDataPath();
QString GetMyDocumentsPath();
void GetMemoryInfo(quint64& workingSet, quint64& pageFile);
qint64 GetPid();
bool Supports64bit();

}  // namespace BasicQtSystem
