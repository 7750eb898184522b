#include "GVPTSaveAsSupport.h"

#include <QByteArray>
#include <QString>

#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GFileSystemBase.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GQStringSupport.h"
#include "GStringSupport.h"
#include "GUTF8Encoding.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"
#include "ZipArchive.h"

namespace {

using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

enum { cTemporaryFolder = -2 };

const char cJobOptionsMarker[] = "PrinterFiles/";
const char cProjectSettings[] = "Project/Project.prefs";

// The default of the package password's setting, in its scrambled form: the
// one place that holds it.
const char cDefaultPackageKey[] = "e211db35de393e131b37e1e02a373718420c39de>";

// The password as the ZIP layer takes it; cleared as soon as the archive is
// done with, so that it lives no longer than the unpacking.
class PackagePassword {
public:
    explicit PackagePassword(const GString& password) : mText(GQStringSupport::ToQString(password)) {}
    ~PackagePassword() { mText.fill(QChar(0)); }
    PackagePassword(const PackagePassword&) = delete;
    PackagePassword& operator=(const PackagePassword&) = delete;
    const QString& Text() const { return mText; }

private:
    QString mText;
};

bool IsJobOptionsEntry(const QString& name)
{
    return name.contains(QLatin1String(cJobOptionsMarker), Qt::CaseSensitive);
}

// The extracted entry's path, refused when it would not lie inside the
// folder (the ZIP layer refuses such names already).
bool JoinInside(const GPathName& folder, const QString& entryName, GPathName& path)
{
    const GPathName joined = folder / GPathName(GQStringSupport::ToGString(entryName, true));
    if (joined == folder || !joined.StartsWith(folder))
        return false;
    path = joined;
    return true;
}

// The project preferences' bytes, in whatever encoding they came, merged
// into the caller's module. The encoding guess knows the UTF-16 marks only: a
// UTF-8 mark would be read as three WinAnsi characters before "#BEGINPREFS"
// and lose every setting, so such text is taken as the UTF-8 it says it is.
void MergeSettings(const QByteArray& bytes, GPrefModule* settings)
{
    GBuffer buffer = GQStringSupport::ToGBuffer(bytes);
    GBufferSupport::SwapLittleEndian(buffer);
    GString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = GString(buffer.GetSubBuffer(3, buffer.GetLength() - 3), GUTF8Encoding::GetInstance(), true);
    else
        GStringSupport::AssignEncoding(buffer, text);
    GPrefMemoryModule module(text);
    module.FlushPrefs();
    if (settings)
        settings->UpdateWith(&module);
}

}  // namespace

GString GVPTSaveAsSupport::GetPackageKeySetting()
{
    const GString& stored = GPreferences::Get(GBuffer("CSPluginUI"), GBuffer("PackageKey"));
    return stored.IsEmpty() ? GString(cDefaultPackageKey) : stored;
}

GString GVPTSaveAsSupport::GetPackagePassword()
{
    return GStringSupport::DeScramble(GetPackageKeySetting());
}

GPathName GVPTSaveAsSupport::MakeUniqueTempFolder()
{
    GPathName folder;
    FileSystem::CreateUniqueFolder(FileSystem::GetSpecialPath(cTemporaryFolder) / GPathName("XXXXX"), folder);
    return folder;
}

bool GVPTSaveAsSupport::ExtractJobOptions(const GPathName& package, GPathName& jobOptions)
{
    const GPathName folder = MakeUniqueTempFolder();
    const PackagePassword password(GetPackagePassword());
    Quorvel::ZipArchive archive(GQStringSupport::ToQString(package));
    if (archive.StartIterate() == 0 || archive.AtEnd())
        return false;
    const QString target = GQStringSupport::ToQString(folder);
    bool extracted = false;
    QString name;
    for (bool more = true; more && !extracted && !archive.AtEnd(); more = archive.Next()) {
        const QString current = archive.CurrentFileName();
        if (!IsJobOptionsEntry(current))
            continue;
        name = current;
        extracted = archive.ExtractCurrent(target, password.Text());
    }
    return extracted && JoinInside(folder, name, jobOptions);
}

bool GVPTSaveAsSupport::UnpackPackage(const GPathName& package, GPathName& jobOptions, GPrefModule* settings)
{
    const GPathName folder = MakeUniqueTempFolder();
    const PackagePassword password(GetPackagePassword());
    Quorvel::ZipArchive archive(GQStringSupport::ToQString(package));
    if (archive.StartIterate() < 1 || archive.AtEnd())
        return false;
    const QString target = GQStringSupport::ToQString(folder);
    bool extracted = false;
    QString name;
    QByteArray settingsBytes;
    for (bool more = true; more && !(extracted && !settingsBytes.isEmpty()) && !archive.AtEnd();
         more = archive.Next()) {
        const QString current = archive.CurrentFileName();
        if (current == QLatin1String(cProjectSettings)) {
            settingsBytes = archive.ExtractCurrentToMemory(password.Text());
        } else if (IsJobOptionsEntry(current)) {
            name = current;
            extracted = archive.ExtractCurrent(target, password.Text());
        }
    }
    const bool jobOptionsHad = extracted && JoinInside(folder, name, jobOptions);
    if (!settingsBytes.isEmpty())
        MergeSettings(settingsBytes, settings);
    return jobOptionsHad && !settingsBytes.isEmpty();
}

bool GVPTSaveAsSupport::ExtractJobOptionsFor(const GString& name, GPathName& jobOptions)
{
    GPathName package;
    return GetPackagePath(name, package) && ExtractJobOptions(package, jobOptions);
}

bool GVPTSaveAsSupport::UnpackPackageFor(const GString& name, GPathName& jobOptions, GPrefModule* settings)
{
    GPathName package;
    return GetPackagePath(name, package) && UnpackPackage(package, jobOptions, settings);
}

GPathName GVPTSaveAsSupport::GetUserTempFolder()
{
    GString logon;
    PSystem::GetLogonName(logon);
    return FileSystem::GetSpecialPath(cTemporaryFolder) / GPathName(logon);
}

GPathName GVPTSaveAsSupport::OutputFile(const GString& leaf)
{
    return GPathName(MakeSafePathComponent(leaf) + GString(".pdf"));
}

// The new folder is this call's own: no other export chooses a name in it.
GPathName GVPTSaveAsSupport::InNewSubfolder(const GPathName& folder, const GPathName& file)
{
    GPathName unique;
    FileSystem::CreateUniqueFolder(folder / GPathName("XXXXX"), unique);
    return unique / file;
}

void GVPTSaveAsSupport::MakeOutputPath(const GPathName& folder, const GString& leaf, GPathName& output)
{
    if (!FileSystem::TryFolderExists(folder))
        FileSystem::CreateFolder(folder);
    const GPathName file = OutputFile(leaf);
    output = folder / file;
    if (FileSystem::FileExists(output))
        output = InNewSubfolder(folder, file);
}

bool GVPTSaveAsSupport::MakeOutputPathAfterClash(const GPathName& folder, const GString& leaf, GPathName& output)
{
    if (!FileSystem::FileExists(output))
        return false;
    output = InNewSubfolder(folder, OutputFile(leaf));
    return true;
}
