#pragma once
#include <QFile>
#include <QString>

#include <cstdint>

namespace Quorvel {

// A file an extraction writes: the data go to a new file with a temporary
// name in the target's folder, which replaces the target (in one rename) only
// at Commit. Until then an existing target stays as it was, and a failure,
// Cancel or the destructor remove the temporary file, so no half-written file
// is ever left. As QSaveFile, but without its flush to disk of every file,
// which would make a whole-archive extraction several times slower.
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
    // Closes the temporary file and puts it in the target's place.
    bool Commit();
    void Cancel();

private:
    QString mTargetPath;
    QFile mFile;
};

}  // namespace Quorvel
