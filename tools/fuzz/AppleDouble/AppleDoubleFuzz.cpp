// The AppleDouble reader over arbitrary companion bytes, directly and as the
// companion of a data file. Nothing may crash, and what is read never
// outgrows the file, whatever offsets and lengths the entries claim.
#include <QFile>
#include <QString>

#include <cstdlib>

#include "AppleDouble.h"
#include "FileExtensionManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sandbox = QString::fromStdString(FuzzSandbox());
    const QString file = sandbox + "/data.bin";
    const QString companion = sandbox + "/._data.bin";
    {
        QFile(file).open(QIODevice::WriteOnly);
        QFile out(companion);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    Quorvel::AppleDouble::MacFileInfo info;
    const bool read = Quorvel::AppleDouble::getMacFileType(companion, &info);
    if (Quorvel::AppleDouble::getMacFileType(companion, nullptr) != read)
        std::abort();
    if (size_t(info.finderInfo.size()) > size || info.type.size() > 4 || info.creator.size() > 4)
        std::abort();

    QString type;
    QString creator;
    if (Quorvel::FileExtensionManager::getFileInfo(file, type, creator) != read ||
        type != info.type || creator != info.creator)
        std::abort();
    return 0;
}
