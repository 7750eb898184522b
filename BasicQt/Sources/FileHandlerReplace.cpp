#include "FileHandlerReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <chrono>

#include "FileHandler.h"
#include "FileHandlerPrimitives.h"
#include "FileHandlerSupport.h"
#include "GBQCFileName.h"

namespace Quorvel {

using namespace FileHandlerSupport;

namespace {

// Names already taken before one is free are not failures, but not endless.
const int kNameTries = 100;
// Both limits of a name: 255 UTF-16 units (Windows), 255 bytes (POSIX).
const int kNameLimit = 255;

thread_local FileHandlerReplace::MoveScope* tInnermostScope = nullptr;

// The clock's nanoseconds and the thread: unlike the temporary names' seed
// (the local time of day), no time zone is looked up on every replace. Two
// replaces that pick one name still get two: the rename never replaces.
uint32_t AsideSeed()
{
    const auto ticks = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto thread = uint64_t(reinterpret_cast<quintptr>(QThread::currentThread()));
    return uint32_t(ticks ^ (ticks >> 32) ^ thread ^ (thread >> 32));
}

// ".~old_" + hexadecimal + "~" + as much of `name` as fits the name limits,
// never cutting a character in two.
QString AsideName(const QString& name)
{
    return GBQCFileName::leftWithin(kAsidePrefix + RandomSuffix() + u'~' + name, kNameLimit);
}

}  // namespace

FileHandlerReplace::FileHandlerReplace(FileHandler& handler, const char* operation)
    : mHandler(handler), mOperation(operation)
{
}

FileHandlerReplace::~FileHandlerReplace()
{
    Restore(mHandler, mOperation, mAsides);
}

// The existence tests of the target and its companion are all that a replace
// onto a free name (every file of a new tree) costs.
//
// A companion is set aside even when its entry is missing: a call cut short
// after it set the entry aside leaves the companion at its name, and a new
// entry put beside it would pair with it. Its kind is then the new entry's,
// which it is treated as having belonged to.
bool FileHandlerReplace::MoveAside(const QString& target, const QString& source)
{
    mSource = source;
    const QFileInfo info(target);
    const bool exists = ExistsOrIsLink(info);
    const QFileInfo companion = CompanionOf(target);
    const bool hasCompanion = !IsCompanionName(info.fileName()) && ExistsOrIsLink(companion) &&
                              !SameEntry(companion.absoluteFilePath(), source);
    if (!exists && !hasCompanion)
        return true;
    SeedThreadRandom(AsideSeed());
    const bool folder = IsFolder(exists ? info : QFileInfo(source));
    if (exists && !SetAside(info.absoluteFilePath(), folder, false, false))
        return false;
    if (hasCompanion)
        SetAside(companion.absoluteFilePath(), false, true, folder);
    return true;
}

// The rename refuses a name already taken (it never replaces); a failure
// with the chosen name found taken is no failure of the rename itself: the
// next name is tried.
bool FileHandlerReplace::SetAside(const QString& path, bool folder, bool companion,
                                  bool keptByRemoval)
{
    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    const QFileInfo info(path);
    const QDir parent = info.absoluteDir();
    const QString name = info.fileName();
    QString chosen;
    const auto rename = [&] {
        for (int tries = 0; tries < kNameTries; ++tries) {
            chosen = AsideName(name);
            if (primitives.rename(parent, name, chosen))
                return true;
            if (!ExistsOrIsLink(QFileInfo(parent, chosen)))
                return false;
        }
        return false;
    };
    if (!mHandler.renameWithRetries(path, parent.absolutePath(), kRemoveInterval,
                                    folder ? "folder" : "file", mOperation, rename))
        return false;
    mAsides.push_back({path, parent.absoluteFilePath(chosen), companion, keptByRemoval});
    return true;
}

void FileHandlerReplace::Finish()
{
    for (MoveScope* scope = tInnermostScope; scope; scope = scope->mOuter) {
        if (!mSource.isEmpty() && scope->mSource == mSource) {
            scope->mAsides.insert(scope->mAsides.end(), mAsides.begin(), mAsides.end());
            mAsides.clear();
            return;
        }
    }
    Drop(mHandler, mOperation, mAsides);
}

void FileHandlerReplace::Drop(FileHandler& handler, const char* operation,
                              std::vector<Aside>& asides)
{
    for (const Aside& aside : asides) {
        if (aside.keptByRemoval && !ExistsOrIsLink(QFileInfo(aside.original)))
            MoveBack(handler, operation, aside);
        else
            handler.remove(aside.aside, true);
    }
    asides.clear();
}

// The last set aside goes back first: a file's companion before the file.
void FileHandlerReplace::Restore(FileHandler& handler, const char* operation,
                                 std::vector<Aside>& asides)
{
    for (auto aside = asides.rbegin(); aside != asides.rend(); ++aside) {
        if (aside->companion && ExistsOrIsLink(QFileInfo(aside->original)))
            handler.remove(aside->original, true);
        MoveBack(handler, operation, *aside);
    }
    asides.clear();
}

bool FileHandlerReplace::MoveBack(FileHandler& handler, const char* operation,
                                  const Aside& aside)
{
    const QFileInfo original(aside.original);
    const QDir folder = original.absoluteDir();
    const QString folderPath = folder.absolutePath();
    handler.LockFolder(folderPath);
    const bool moved = FileHandlerPrimitives::Current().rename(
        folder, QFileInfo(aside.aside).fileName(), original.fileName());
    handler.UnlockFolder(folderPath);
    if (!moved)
        handler.LogAssert(QStringLiteral("Can't put back the replaced entry, it stays at: ") +
                              aside.aside,
                          Location(operation));
    return moved;
}

FileHandlerReplace::MoveScope::MoveScope(FileHandler& handler, const char* operation,
                                         const QString& source)
    : mHandler(handler), mOperation(operation), mSource(source), mOuter(tInnermostScope)
{
    tInnermostScope = this;
}

FileHandlerReplace::MoveScope::~MoveScope()
{
    Restore(mHandler, mOperation, mAsides);
    tInnermostScope = mOuter;
}

void FileHandlerReplace::MoveScope::Finish()
{
    Drop(mHandler, mOperation, mAsides);
}

}  // namespace Quorvel
