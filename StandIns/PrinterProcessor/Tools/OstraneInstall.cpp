// ostrane-install: installs an Ostrane for the export plug-in as the printer
// processor's side would, or removes one.
//
//   ostrane-install [--other-password] [--display-name TEXT] NAME JOBOPTIONS PREFS
//   ostrane-install --remove NAME
//
// The package (a ZIP archive with "PrinterFiles/<leaf of JOBOPTIONS>" and
// "Project/Project.prefs", encrypted) goes to the all-users application data
// and is registered under NAME with "IsPlugin" "true". The password is the
// plug-in's own setting, read through the plug-in's function, so that no
// script has to know it; --other-password encrypts with a random one instead,
// to make a package the plug-in cannot open. Neither is ever printed.
#include <QRandomGenerator>
#include <QString>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "GException.h"
#include "GFileSystemBase.h"
#include "GPPRegistry.h"
#include "GPPRegistryEntry.h"
#include "GQStringSupport.h"
#include "GStringSupport.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "PWin32FileSystemImp.h"
#include "ZipArchiver.h"

namespace {

namespace fs = std::filesystem;
using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

// The all-users application data (CSIDL_COMMON_APPDATA).
enum { cAllUsersData = -3 };

const char cUsage[] =
    "usage: ostrane-install [--other-password] [--display-name TEXT] NAME JOBOPTIONS PREFS\n"
    "       ostrane-install --remove NAME\n";

struct Arguments {
    bool remove = false;
    bool otherPassword = false;
    std::string displayName;
    std::vector<std::string> words;
};

bool Parse(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--remove")
            arguments.remove = true;
        else if (word == "--other-password")
            arguments.otherPassword = true;
        else if (word == "--display-name" && i + 1 < argc)
            arguments.displayName = argv[++i];
        else if (word.rfind("--", 0) == 0)
            return false;
        else
            arguments.words.push_back(word);
    }
    if (arguments.remove)
        return arguments.words.size() == 1 && !arguments.otherPassword && arguments.displayName.empty();
    return arguments.words.size() == 3 && !arguments.words[0].empty();
}

GString Text(const std::string& utf8)
{
    return GQStringSupport::ToGString(QString::fromStdString(utf8), true);
}

// A password nobody knows: 24 letters and digits from the system's source.
QString RandomPassword()
{
    static const char cLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QChar(cLetters[QRandomGenerator::system()->bounded(int(sizeof(cLetters) - 1))]);
    return password;
}

// The password as the ZIP layer takes it, cleared when done with.
class Password {
public:
    explicit Password(bool other)
        : mText(other ? RandomPassword() : GQStringSupport::ToQString(GStringSupport::DeScramble(GVPTSaveAsSupport::GetPackageKeySetting())))
    {
    }
    ~Password() { mText.fill(QChar(0)); }
    Password(const Password&) = delete;
    Password& operator=(const Password&) = delete;
    const QString& Text() const { return mText; }

private:
    QString mText;
};

// Writes the package under a temporary name beside its place and renames it
// when whole, so that no half-written package is ever registered. The ZIP
// layer encrypts both entries with the password, as the plug-in's reader
// expects.
bool WritePackage(const std::string& jobOptions, const std::string& prefs, const std::string& package,
                  bool otherPassword)
{
    const std::string partial = package + ".part";
    const Password password(otherPassword);
    bool finished = false;
    {
        // Gone before the password is cleared, so that no copy outlives it.
        Quorvel::ZipArchiver archiver(QString::fromStdString(partial));
        if (archiver.StartWriting(false, password.Text(), 9)) {
            const QString leaf = QString::fromStdString(fs::path(jobOptions).filename().string());
            const bool written =
                archiver.AddFile(QString::fromStdString(jobOptions), QStringLiteral("PrinterFiles/") + leaf) &&
                archiver.AddFile(QString::fromStdString(prefs), QStringLiteral("Project/Project.prefs"));
            finished = archiver.FinishWriting() && written;
        }
    }
    std::error_code error;
    if (finished)
        fs::rename(partial, package, error);
    if (!finished || error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

int Install(const Arguments& arguments)
{
    const GString name = Text(arguments.words[0]);
    const std::string jobOptions = arguments.words[1];
    const std::string prefs = arguments.words[2];
    if (!fs::is_regular_file(jobOptions) || !fs::is_regular_file(prefs)) {
        std::cerr << "ostrane-install: the job options and the preferences must be files" << std::endl;
        return 1;
    }
    GPPRegistry registry;
    GPPRegistryEntry existing;
    if (registry.FindEntry(name, existing)) {
        std::cerr << "ostrane-install: \"" << arguments.words[0] << "\" is installed already" << std::endl;
        return 1;
    }
    const GPathName folder = FileSystem::GetSpecialPath(cAllUsersData) / GPathName("Ostrane") / GPathName("Packages");
    const GPathName package = folder / GPathName(GVPTSaveAsSupport::MakeSafePathComponent(name) + GString(".zip"));
    const std::string packageFile = GQStringSupport::ToQString(package).toStdString();
    std::error_code error;
    fs::create_directories(fs::path(packageFile).parent_path(), error);
    if (fs::exists(packageFile) || !WritePackage(jobOptions, prefs, packageFile, arguments.otherPassword)) {
        std::cerr << "ostrane-install: the package cannot be written at " << packageFile << std::endl;
        return 1;
    }
    GPPRegistryEntry entry;
    entry.mContextFilePath = package;
    entry.mIsPlugin = true;
    entry.mPDFSettings = arguments.displayName.empty() ? name : Text(arguments.displayName);
    entry.mOstraneName = name;
    registry.AddEntry(name, entry);
    std::cout << "installed \"" << arguments.words[0] << "\": " << packageFile << std::endl;
    return 0;
}

int Remove(const Arguments& arguments)
{
    const GString name = Text(arguments.words[0]);
    GPPRegistry registry;
    GPPRegistryEntry entry;
    if (!registry.FindEntry(name, entry) || !registry.RemoveEntry(name)) {
        std::cerr << "ostrane-install: \"" << arguments.words[0] << "\" is not installed" << std::endl;
        return 1;
    }
    if (!entry.mContextFilePath.IsEmpty()) {
        std::error_code error;
        fs::remove(GQStringSupport::ToQString(entry.mContextFilePath).toStdString(), error);
    }
    std::cout << "removed \"" << arguments.words[0] << "\"" << std::endl;
    return 0;
}

int Run(const Arguments& arguments)
{
    try {
        return arguments.remove ? Remove(arguments) : Install(arguments);
    } catch (const GException& e) {
        std::cerr << "ostrane-install: exception " << e.GetExceptionID() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "ostrane-install: " << e.what() << std::endl;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::cerr << cUsage;
        return 2;
    }
    if (!GVPTSupportLayer::Initialize()) {
        std::cerr << "ostrane-install: the plug-in's support layer does not start" << std::endl;
        return 1;
    }
    const int result = Run(arguments);
    GVPTSupportLayer::Finalize();
    return result;
}
