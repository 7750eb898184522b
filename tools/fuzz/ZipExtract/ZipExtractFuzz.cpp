// Whole-archive extraction over arbitrary archive bytes, the way the first
// byte picks: ZipHelper::extractFiles with the archive's folders, flattened,
// or for a list of names; the extraction thread, whose errors are answered
// by skipping, stopping or undoing; or the first entry whose name matches a
// pattern, read into memory; with or without the password, and with or
// without a link in the destination that leads outside. Nothing may crash,
// leak or loop; nothing is made or changed outside the destination, nor is a
// link made in it; every file extracted holds the data of an entry; names
// land where their form says; an undone extraction leaves the destination
// empty; and the first match is the first matching entry's data.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "FuzzFolders.h"
#include "FuzzSupport.h"
#include "UnzipThread.h"
#include "ZipArchive.h"
#include "ZipHelper.h"
#include "ZipLimits.h"

namespace {

const QString cPassword = QStringLiteral("Pa55-word");

enum Mode { cWithFolders, cFlattened, cNamed, cThread, cFirstMatch, cModes };

// The data of every entry that reads, with and without the password.
QSet<QByteArray> EntryData(const QString& path, QStringList& names)
{
    QSet<QByteArray> data;
    Quorvel::ZipArchive archive(path);
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next()) {
        names.append(archive.CurrentFileName());
        data.insert(archive.ExtractCurrentToMemory(cPassword));
        data.insert(archive.ExtractCurrentToMemory(QString()));
    }
    return data;
}

QByteArray FirstMatch(const QString& path, const QRegExp& pattern, const QString& password)
{
    Quorvel::ZipArchive archive(path);
    for (archive.StartIterate(); !archive.AtEnd(); archive.Next())
        if (pattern.exactMatch(archive.CurrentFileName()))
            return archive.ExtractCurrentToMemory(password);
    return QByteArray();
}

// Runs the thread to its end, answering every error with `answer` (a first
// "try again" is followed by a skip); checks the order of the signals.
void RunThread(const QString& path, const QString& destination, int answer)
{
    Quorvel::UnzipThread thread(path, destination);
    int announced = -1, last = -1;
    bool done = false, retried = false;
    QObject::connect(&thread, &Quorvel::UnzipThread::InitProgress, [&](int count) {
        if (announced != -1 || done || count < 0)
            std::abort();
        announced = count;
    });
    QObject::connect(&thread, &Quorvel::UnzipThread::Progress, [&](int index, const QString&) {
        if (announced < 0 || done || index < 0 || index < last)
            std::abort();
        last = index;
    });
    QObject::connect(&thread, &Quorvel::UnzipThread::DoneProgress, [&] { done = true; });
    QObject::connect(
        &thread, &Quorvel::UnzipThread::NotifyError, &thread,
        [&](const QString&) {
            const int given = answer == 1 && retried ? Quorvel::UnzipThread::cSkip : answer;
            retried = true;
            thread.Answer(given);
        },
        Qt::DirectConnection);
    thread.start();
    thread.wait();
    if (!done)
        std::abort();
}

[[noreturn]] void Fail(const char* what, const QString& path = QString())
{
    std::fprintf(stderr, "ZipExtract: %s %s\n", what, path.toLocal8Bit().constData());
    std::abort();
}

bool UnderDepth(const std::map<QString, qint64>& listing, const QString& root, int depth)
{
    for (const auto& entry : listing)
        if (entry.first.mid(root.size() + 1).count('/') >= depth)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sandbox = QString::fromStdString(FuzzSandbox());
    static const bool lowered = [] {
        Quorvel::ZipLimits& limits = Quorvel::ZipLimits::GetInstance();
        limits.SetMemoryEntrySize(4 << 20);
        limits.SetDiskEntrySize(4 << 20);
        limits.SetEntryCount(4096);
        return true;
    }();
    (void)lowered;
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const Mode mode = Mode(steer % cModes);
    const bool usePassword = steer & 0x10;
    const bool link = steer & 0x20;

    const QString root = sandbox + "/zip";
    const QString destination = root + "/dest";
    QDir(root).removeRecursively();
    QDir().mkpath(destination);
    QDir().mkpath(root + "/outside");
    if (link && !QFile::link(root + "/outside", destination + "/link"))
        std::abort();
    const QString path = root + "/input.zip";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(input.Rest()), qint64(input.RestSize())) != qint64(input.RestSize()))
            std::abort();
    }
    const std::map<QString, qint64> before = FuzzListing(sandbox);
    QStringList names;
    const QSet<QByteArray> entryData = EntryData(path, names);

    switch (mode) {
    case cWithFolders:
        ZipHelper::extractFiles(path, destination, usePassword, cPassword, false);
        break;
    case cFlattened:
        ZipHelper::extractFiles(path, destination, usePassword, cPassword, true);
        break;
    case cNamed: {
        QStringList wanted = {QStringLiteral("missing.txt")};
        for (const QString& name : names.mid(0, 3))
            wanted.append(name.section('/', -1).toUpper());
        ZipHelper::extractFiles(path, wanted, destination, usePassword, cPassword);
        break;
    }
    case cThread:
        RunThread(path, destination, 1 + (steer >> 6));
        break;
    default: {
        const QRegExp pattern(steer & 0x40 ? QStringLiteral("*.txt") : QStringLiteral("*/*"), Qt::CaseSensitive,
                              QRegExp::Wildcard);
        const QString password = usePassword ? cPassword : QString();
        if (Quorvel::ZipArchive(path).ExtractFirstMatchToMemory(pattern, password) != FirstMatch(path, pattern, password))
            std::abort();
        break;
    }
    }

    // Outside the destination nothing changed; inside it no link was made and
    // every file holds an entry's data.
    std::map<QString, qint64> after = FuzzListing(sandbox), made;
    for (auto it = after.begin(); it != after.end();) {
        if (it->first.startsWith(destination + "/")) {
            made.insert(*it);
            it = after.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& entry : before)
        if (!entry.first.startsWith(destination + "/") && (!after.count(entry.first) || after.at(entry.first) != entry.second))
            Fail("changed outside the destination:", entry.first);
    for (const auto& entry : after)
        if (!before.count(entry.first))
            Fail("made outside the destination:", entry.first);
    for (const auto& entry : made) {
        if (entry.second == -2 && entry.first != destination + "/link")
            Fail("link made:", entry.first);
        if (entry.second >= 0) {
            QFile file(entry.first);
            if (!file.open(QIODevice::ReadOnly) || !entryData.contains(file.readAll()))
                Fail("no entry's data:", entry.first);
        }
    }
    const size_t kept = link ? 1 : 0;
    if ((mode == cNamed && !UnderDepth(made, destination, 1)) || (mode == cFlattened && !UnderDepth(made, destination, 2)))
        Fail("too deep below the destination");
    if (mode == cThread && (steer >> 6) + 1 == Quorvel::UnzipThread::cRollBackAndStop && made.size() != kept)
        Fail("left after undoing:", made.rbegin()->first);
    return 0;
}
