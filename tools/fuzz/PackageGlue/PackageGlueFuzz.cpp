// The Ostrane package glue over arbitrary packages. The first byte says what
// the rest is: (even) the package file itself, or (odd) the pieces of a
// package that the target packs with the package password: the job-options
// entry's name and bytes and the project preferences' text (sent as UTF-16
// or UTF-8 with its mark, or as the 8-bit bytes themselves), in either order.
// Both unpackings end without an exception; whatever they write lies in a new
// folder of the temporary folder; a job-options path they give lies in that
// folder and, when it is a file, holds an entry's data. A package of pieces
// unpacks its job options when their name is a plain one, and merges exactly
// the preferences that the memory module reads from the text.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "FuzzFolders.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GPrefMemoryModule.h"
#include "GQStringSupport.h"
#include "GStringSupport.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "PWin32FileSystemImp.h"
#include "ZipArchive.h"
#include "ZipArchiver.h"
#include "ZipLimits.h"

namespace {


QString Password()
{
    return GQStringSupport::ToQString(GStringSupport::DeScramble(GVPTSaveAsSupport::GetPackageKeySetting()));
}

QSet<QByteArray> EntryData(const QString& package)
{
    QSet<QByteArray> data;
    Quorvel::ZipArchive archive(package);
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next())
        data.insert(archive.ExtractCurrentToMemory(Password()));
    return data;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Pieces {
    QString jobName;
    QByteArray jobBytes;
    GString prefsText;
    QByteArray prefsBytes;
};

// Name length, name (UTF-8), job-options length (two bytes), job options,
// then the preferences' text.
Pieces Split(FuzzInput& input, uint8_t steer)
{
    Pieces p;
    const size_t nameLength = std::min<size_t>(input.TakeByte(), input.RestSize());
    p.jobName = QString::fromUtf8(reinterpret_cast<const char*>(input.Rest()), int(nameLength));
    FuzzInput rest(input.Rest() + nameLength, input.RestSize() - nameLength);
    const size_t jobLength = std::min<size_t>(size_t(rest.TakeInRange(0, 65535)), rest.RestSize());
    p.jobBytes = QByteArray(reinterpret_cast<const char*>(rest.Rest()), int(jobLength));
    const QByteArray text(reinterpret_cast<const char*>(rest.Rest() + jobLength), int(rest.RestSize() - jobLength));
    p.prefsText = GString(reinterpret_cast<const uint8_t*>(text.data()), text.size(), GUTF8Encoding::GetInstance(), true);
    switch ((steer >> 1) % 3) {
    case 0: {
        const GBuffer units = p.prefsText.GetBuffer(GUnicodeEncoding::GetInstance());
        p.prefsBytes = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(units.GetPtr()), units.GetLength());
        break;
    }
    case 1: p.prefsBytes = QByteArray("\xEF\xBB\xBF", 3) + text; break;
    default: p.prefsBytes = text; p.prefsText = GString(); break;  // no model for 8-bit text
    }
    return p;
}

bool Pack(const QString& stage, const QString& package, const Pieces& p, bool prefsFirst)
{
    QDir().mkpath(stage);
    if (!WriteFile(stage + "/job", p.jobBytes) || !WriteFile(stage + "/prefs", p.prefsBytes))
        std::abort();
    Quorvel::ZipArchiver archiver(package);
    if (!archiver.StartWriting(false, Password(), 6))
        return false;
    const QString jobEntry = QStringLiteral("PrinterFiles/") + p.jobName;
    if (prefsFirst)
        archiver.AddFile(stage + "/prefs", QStringLiteral("Project/Project.prefs"));
    archiver.AddFile(stage + "/job", jobEntry);
    if (!prefsFirst)
        archiver.AddFile(stage + "/prefs", QStringLiteral("Project/Project.prefs"));
    const bool finished = archiver.FinishWriting();
    QDir(stage).removeRecursively();
    return finished;
}

// A job-options path in a folder of the temporary folder, holding an entry's
// data when it is a file.
void CheckJobOptions(const GPathName& jobOptions, const QString& temporary, const QSet<QByteArray>& data)
{
    const QString path = GQStringSupport::ToQString(jobOptions);
    const QString inside = QDir::cleanPath(path);
    if (!inside.startsWith(temporary + "/") || inside.mid(temporary.size() + 1).count('/') < 1)
        std::abort();
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        std::abort();
    QFile file(path);
    if (info.isFile() && (!file.open(QIODevice::ReadOnly) || !data.contains(file.readAll())))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sandbox = QString::fromStdString(FuzzSandbox());
    static const bool started = [] {
        Quorvel::ZipLimits& limits = Quorvel::ZipLimits::GetInstance();
        limits.SetMemoryEntrySize(4 << 20);
        limits.SetDiskEntrySize(4 << 20);
        limits.SetEntryCount(4096);
        return GVPTSupportLayer::Initialize();
    }();
    if (!started)
        std::abort();
    static const QString temporary = QDir::cleanPath(GQStringSupport::ToQString(GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(-2)));
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const QString root = sandbox + "/glue";
    QDir(root).removeRecursively();
    QDir(temporary).removeRecursively();
    QDir().mkpath(root);
    QDir().mkpath(temporary);
    const QString package = root + "/package.zip";
    Pieces pieces;
    if (steer & 1) {
        pieces = Split(input, steer);
        if (!Pack(root + "/stage", package, pieces, steer & 0x80))
            return 0;
    } else if (!WriteFile(package, QByteArray(reinterpret_cast<const char*>(input.Rest()), int(input.RestSize())))) {
        std::abort();
    }
    const GPathName packagePath = GQStringSupport::ToGPathName(package, true);
    const std::map<QString, qint64> before = FuzzListing(sandbox);
    const QSet<QByteArray> entryData = EntryData(package);

    try {
        GPathName jobOptions;
        if (GVPTSaveAsSupport::ExtractJobOptions(packagePath, jobOptions))
            CheckJobOptions(jobOptions, temporary, entryData);
        GPathName unpacked;
        GPrefMemoryModule settings;
        const bool both = GVPTSaveAsSupport::UnpackPackage(packagePath, unpacked, &settings);
        if (!unpacked.IsEmpty())
            CheckJobOptions(unpacked, temporary, entryData);
        const bool plainName = !pieces.jobName.isEmpty() && !pieces.jobName.contains(QRegExp("[/\\\\:*?\"<>|\\x00-\\x1F]")) &&
                               pieces.jobName != "." && pieces.jobName != "..";
        if ((steer & 1) && plainName && !pieces.prefsBytes.isEmpty() && !both)
            std::abort();
        if ((steer & 1) && !pieces.prefsText.IsEmpty() && FuzzContentsOf(settings) != FuzzContentsOf(GPrefMemoryModule(pieces.prefsText)))
            std::abort();
    } catch (const GException&) {
        std::abort();
    }
    for (const auto& entry : FuzzListing(sandbox))
        if (!entry.first.startsWith(temporary + "/") && (before.count(entry.first) == 0 || before.at(entry.first) != entry.second))
            std::abort();
    return 0;
}
