#pragma once
#include <QFile>
#include <QString>

#include <cstdint>

#include "ZipReplace.h"

namespace Quorvel {

// A file an extraction writes: the data go to a new file with a hidden name
// of its own in the target's folder (ZipReplace), which takes the target's
// place only at Commit. Until then an existing target stays as it was, and a
// failure, Cancel or the destructor remove the new file, so no half-written
// file is ever left. As QSaveFile, but without its flush to disk of every
// file, which would make a whole-archive extraction several times slower.
//
// A new file gets the permissions new files get; a replaced one keeps the
// target's. A link at the target is replaced, never written through.
class ZipTargetFile {
public:
    explicit ZipTargetFile(const QString& targetPath);
    ~ZipTargetFile();
    ZipTargetFile(const ZipTargetFile&) = delete;
    ZipTargetFile& operator=(const ZipTargetFile&) = delete;

    bool Open();
    bool Write(const char* data, int64_t size);
    // Closes the new file and puts it in the target's place. With
    // `keepReplaced`, a file it replaces is kept aside (ReplacedAside) for
    // the caller to put back or remove; else it goes in the same step.
    bool Commit(bool keepReplaced = false);
    void Cancel();
    // After Commit with keepReplaced: where the replaced file is; empty when
    // the target was new.
    const QString& ReplacedAside() const { return mReplace.AsidePath(); }

private:
    ZipReplace mReplace;
    QFile mFile;
};

}  // namespace Quorvel
