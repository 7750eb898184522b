#pragma once
// Rules and small helpers that the FileHandler's operations share.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>

namespace Quorvel {
namespace FileHandlerSupport {

// Hidden names: copies are built under kHiddenPrefix + name, folders being
// removed are renamed to kHiddenPrefix + kDeletedMark + ... An entry being
// replaced waits under kAsidePrefix + ... (FileHandlerReplace), a name no
// hidden name can be, since the handler removes stale hidden entries.
extern const QString kHiddenPrefix;
extern const QString kDeletedMark;
extern const QString kAsidePrefix;
// AppleDouble companions: "._" + the name, next to it.
extern const QString kCompanionPrefix;

// Retries: a removal (or the rename aside that stands for one) 20 times
// 500 ms apart, a rename on one volume 20 times 1000 ms apart.
constexpr int kRemoveAttempts = 20;
constexpr int kRemoveInterval = 500;
constexpr int kRenameAttempts = 20;
constexpr int kRenameInterval = 1000;

// "FileHandler::" + operation.
QString Location(const char* operation);

// A name of a companion has no companion of its own (case-sensitive test).
bool IsCompanionName(const QString& fileName);
// The companion of a path: "._" + its file name in its own absolute folder.
QFileInfo CompanionOf(const QString& path);
// Whether `path` has a companion: its name is not a companion's and its
// companion exists.
bool HasCompanion(const QString& path);
// The companion's path for a destination: "._" + the destination's file name
// in the destination's folder.
QString CompanionPathFor(const QString& destination);

// A folder as the operations mean it: a folder that is not a symbolic link.
bool IsFolder(const QFileInfo& info);
// Exists, or is a (possibly dangling) symbolic link.
bool ExistsOrIsLink(const QFileInfo& info);

// Whether both paths name one existing entry (equal canonical paths).
bool SameEntry(const QString& first, const QString& second);
// Whether `inner` is `outer` itself or lies below it, by canonical paths
// (the nearest existing folder of `inner` stands for a path not made yet).
bool IsSameOrBelow(const QString& inner, const QString& outer);
// Whether removing `target` would remove `source` with it: `target` is the
// source itself, or a folder (not a link, which goes alone) that holds the
// source, or what the source leads to, at any depth.
bool RemovalTakes(const QString& target, const QString& source);

// Whether a failed rename may succeed later: another program holds or locks
// the entry (sharing and lock violations) or refuses access for a while. A
// failure that gives no reason (0) counts as one that may pass. A missing
// folder, an invalid name or an existing destination stay as they are.
bool RenameMayPass(uint32_t error);

// Adds `wanted` (the user's read and write rights) to the path's permissions
// when some of them are missing, through the installed primitives; false with
// Qt's error text when setting them failed.
bool AddPermissions(const QString& path, QFile::Permissions wanted, QString& error);

// The calling thread's generator in place of Qt's deprecated qsrand/qrand:
// seeded per thread, the same step as the C library's rand_r.
void SeedThreadRandom(uint32_t seed);
uint32_t ThreadRandom();
// The seed of the temporary-name pickers: milliseconds since midnight,
// exclusive-or the current thread object's address as a 32-bit number.
uint32_t TimeAndThreadSeed();
// "_" + the generator's next number in lower-case hex, at least 5 digits.
QString RandomSuffix();

}  // namespace FileHandlerSupport
}  // namespace Quorvel
