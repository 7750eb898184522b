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
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <zip.h>
#include <zlib.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "GBQCEncode.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GPPRegistry.h"
#include "GPPRegistryEntry.h"
#include "GQStringSupport.h"
#include "GStringSupport.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "PWin32FileSystemImp.h"
#include "ZipTraditionalCipher.h"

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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data deflated raw at the best level.
bool Deflate(const std::string& data, std::string& out)
{
    z_stream stream = {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.assign(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

// One deflated entry encrypted with the traditional cipher: the 12-byte
// header (eleven random bytes and the CRC's high byte, the check the
// plug-in's reader makes) and the data, written raw through minizip, whose
// own encryption is not used.
bool AddEntry(zipFile archive, const std::string& name, const std::string& data, const QByteArray& password)
{
    const uLong crc = crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    std::string body;
    if (!Deflate(data, body))
        return false;
    std::string sealed(Quorvel::ZipTraditionalCipher::cHeaderSize, '\0');
    for (int i = 0; i + 1 < Quorvel::ZipTraditionalCipher::cHeaderSize; ++i)
        sealed[size_t(i)] = char(QRandomGenerator::system()->bounded(256));
    sealed.back() = char(crc >> 24);
    sealed += body;
    Quorvel::ZipTraditionalCipher cipher(password);
    cipher.Encrypt(&sealed[0], int64_t(sealed.size()));
    zip_fileinfo info = {};
    const int cEncrypted = 1;
    if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 20, cEncrypted,
                                0) != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(archive, sealed.data(), unsigned(sealed.size())) == ZIP_OK;
    return zipCloseFileInZipRaw64(archive, data.size(), crc) == ZIP_OK && written;
}

// Writes the package under a temporary name beside its place and renames it
// when whole, so that no half-written package is ever registered.
bool WritePackage(const std::string& jobOptions, const std::string& prefs, const std::string& package,
                  bool otherPassword)
{
    const std::string partial = package + ".part";
    const Password password(otherPassword);
    // The bytes the plug-in's reader makes of the password: the system's code page.
    QByteArray bytes = GBQCEncode::toLocalText(password.Text());
    bool finished = false;
    if (zipFile archive = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE)) {
        const bool written =
            AddEntry(archive, "PrinterFiles/" + fs::path(jobOptions).filename().string(), ReadAll(jobOptions), bytes) &&
            AddEntry(archive, "Project/Project.prefs", ReadAll(prefs), bytes);
        finished = zipClose(archive, nullptr) == ZIP_OK && written;
    }
    bytes.fill('\0');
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
