#pragma once
#include <QByteArray>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <unzip.h>

namespace Quorvel {

// Reads a ZIP archive one entry at a time, in the order of its central
// directory: each entry's name as Unicode text (ZipNameField), and its data
// extracted into a destination folder (making the folders it needs and adding
// the entry's Unix permission bits) or into memory. Entries encrypted with the
// traditional PKWARE cipher open with their password.
//
// Calling order: construct; StartIterate; while AtEnd is false, use
// CurrentFileName, CurrentIndex, ExtractCurrent or ExtractCurrentToMemory,
// then Next; destroy. The archive opens at the first StartIterate (or
// OpenArchive) and stays open, held for reading with read sharing only, until
// CloseArchive or the destructor.
//
// Archives come from outside: an entry count, a stated size or a name that
// would lead out of the destination folder is refused (ZipLimits,
// ZipTargetPath), and a file is put in place only once its data passed the
// CRC-32 and size checks. Nothing throws: opening, iteration and memory
// extraction report through the Qt-side log, ExtractCurrent through the
// last-error text, whose texts are translated in the context of this class.
//
// One thread at a time; instances are independent of one another.
class ZipArchive : public QObject {
    Q_OBJECT

public:
    // Keeps the path with native separators; touches no file.
    explicit ZipArchive(const QString& archivePath);
    ~ZipArchive() override;

    bool OpenArchive();
    // Opens when needed, goes to the first entry and decodes its name; the
    // number of entries (0 when the archive cannot be read or is empty).
    int StartIterate();
    // Goes to the next entry and decodes its name; false after the last one,
    // when the archive's directory ends early, and for an unreadable name.
    bool Next();
    bool AtEnd() const;
    int CurrentIndex() const;
    void StopIterate();
    // Null when the current name could not be read.
    QString CurrentFileName() const;
    const QString& LastError() const;

    // Extracts the current entry below `folder`. An empty password is no
    // password; password bytes are the text in the system's code page. The
    // third argument is accepted for callers that pass one and never read.
    bool ExtractCurrent(const QString& folder, const QString& password,
                        const void* reserved = nullptr);
    // The current entry's data; empty on any failure.
    QByteArray ExtractCurrentToMemory(const QString& password);
    // Restarts and reads the first entry whose whole name the pattern matches.
    QByteArray ExtractFirstMatchToMemory(const QRegExp& pattern, const QString& password);
    // Restarts and lists the names of all entries.
    QStringList FileNames();
    // Closes the archive and forgets it; minizip's result.
    int CloseArchive();

    // For a caller that may undo what it extracted (UnzipThread): while set,
    // a file that ExtractCurrent replaces is kept aside under a hidden name
    // of its own beside it instead of going, and ReplacedAside names it until
    // the next ExtractCurrent (empty when nothing was replaced). The caller
    // puts it back or removes it (ZipReplace).
    void KeepReplacedFiles(bool keep);
    const QString& ReplacedAside() const;

private:
    // The name scan and decoding are ZipNameField's, shared with the other
    // readers of the ZIP layer.
    bool DecodeCurrentName();

    bool ExtractFolder(const QString& folder, const QString& name);
    bool ExtractFile(const QString& folder, const QString& name, const QByteArray& password);
    void AddPermissions(const QString& path) const;

    QString mArchivePath;
    unzFile mArchive = nullptr;
    int32_t mIndex = 0;
    int32_t mCount = 0;
    unz_file_info64 mEntryInfo{};
    QString mCurrentName;
    QString mLastError;
    bool mKeepReplaced = false;
    QString mReplacedAside;
};

}  // namespace Quorvel
