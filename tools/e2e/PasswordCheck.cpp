// Tells whether any file below a folder holds the package password, as UTF-8
// or as UTF-16 little-endian text, without ever printing it: the password is
// read through the plug-in's own setting under the same STANDIN_ROOT, so the
// checking scripts never hold it.
//
//   password-check FOLDER...
//
// Exit 0 when no file holds it; 1, naming each file that does; 2 for wrong
// arguments or when there is no password to look for.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "GQStringSupport.h"
#include "GStringSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The forms the password could take in a file.
struct Needles {
    std::string utf8;
    std::string utf16;
    ~Needles()
    {
        std::fill(utf8.begin(), utf8.end(), '\0');
        std::fill(utf16.begin(), utf16.end(), '\0');
    }
};

bool Holds(const std::string& bytes, const Needles& needles)
{
    return bytes.find(needles.utf8) != std::string::npos || bytes.find(needles.utf16) != std::string::npos;
}

int Check(int argc, char** argv)
{
    Needles needles;
    {
        QString password = GQStringSupport::ToQString(GStringSupport::DeScramble(GVPTSaveAsSupport::GetPackageKeySetting()));
        needles.utf8 = password.toStdString();
        needles.utf16.assign(reinterpret_cast<const char*>(password.utf16()), size_t(password.size()) * 2);
        password.fill(QChar(0));
    }
    if (needles.utf8.empty()) {
        std::cerr << "password-check: no password to look for" << std::endl;
        return 2;
    }
    int result = 0;
    size_t checked = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(argv[i], error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error))
                continue;
            ++checked;
            if (Holds(ReadAll(it->path()), needles)) {
                std::cout << "holds the password: " << it->path().string() << std::endl;
                result = 1;
            }
        }
        if (error) {
            std::cerr << "password-check: cannot read " << argv[i] << std::endl;
            return 2;
        }
    }
    std::cout << "files checked: " << checked << std::endl;
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: password-check FOLDER..." << std::endl;
        return 2;
    }
    if (!GVPTSupportLayer::Initialize())
        return 2;
    int result = 2;
    try {
        result = Check(argc, argv);
    } catch (...) {
        std::cerr << "password-check: failed" << std::endl;
    }
    GVPTSupportLayer::Finalize();
    return result;
}
