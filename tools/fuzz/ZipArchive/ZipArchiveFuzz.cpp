// The ZIP reader over arbitrary archive bytes: the walk, the names and both
// extractions (with and without a password) into a folder of the sandbox.
// Nothing may crash, leak or loop, and nothing may appear outside the
// destination folder.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>

#include "FuzzSupport.h"
#include "ZipArchive.h"
#include "ZipLimits.h"

namespace {

const QDir::Filters kEverything =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Small limits keep each input quick; the checks they drive are the same.
void LowerLimits()
{
    Quorvel::ZipLimits& limits = Quorvel::ZipLimits::GetInstance();
    limits.SetMemoryEntrySize(4 << 20);
    limits.SetDiskEntrySize(4 << 20);
    limits.SetEntryCount(4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sandbox = QString::fromStdString(FuzzSandbox());
    static const bool lowered = (LowerLimits(), true);
    (void)lowered;

    const QString root = sandbox + "/zip";
    const QString destination = root + "/dest/inner";
    QDir(root).removeRecursively();
    QDir().mkpath(destination);
    static const QStringList sandboxListing = QDir(sandbox).entryList(kEverything);
    const QString path = root + "/input.zip";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    {
        Quorvel::ZipArchive archive(path);
        const QStringList names = archive.FileNames();
        int walked = 0;
        for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
            if (archive.CurrentIndex() != walked++)
                std::abort();
            archive.CurrentFileName();
            archive.ExtractCurrent(destination, QStringLiteral("Pa55-word"));
            archive.ExtractCurrent(destination, QString());
            archive.ExtractCurrentToMemory(QStringLiteral("Pa55-word"));
            archive.ExtractCurrentToMemory(QString());
        }
        if (walked != names.size())
            std::abort();
    }

    // Whatever the names said, everything made lies below the destination.
    if (QDir(root).entryList(kEverything) != QStringList({"dest", "input.zip"}) ||
        QDir(root + "/dest").entryList(kEverything) != QStringList({"inner"}) ||
        QDir(sandbox).entryList(kEverything) != sandboxListing)
        std::abort();
    return 0;
}
