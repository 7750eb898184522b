#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The kit's one way of changing an INI settings file (window geometry,
// splitter states): the file is replaced only by a whole new one.
//
// QSettings writes through a temporary file that it renames over the file,
// but a write cut short by a full disk or a size limit is not always noticed:
// status() stays NoError and the short file is installed. So the new settings
// are written through QSettings into a copy of the file beside it, under a
// hidden name unique to this write; the copy is renamed to a second name of
// its own and read back there by a QSettings that never saw it (QSettings
// caches what it wrote by name), and only a copy that reads back as what was
// written replaces the file, by one MoveFileExW. A failure at any step removes
// only the copy this call made; the file stays as it was.
//
// Through a symbolic link, or a chain of them, the file at their end is the
// one copied and replaced (GBQCLinkTarget), so the link stays a link; a link
// to nothing or round a loop fails the save and nothing is written.
//
// A crash leaves the file whole under its own name and beside it at most
// three hidden files: the copy (".<name>.<random>.tmp", or ".new" once it is
// read back) and, killed inside QSettings' own write of the copy, QSettings'
// lock file (the copy's name + ".lock") and its temporary (the copy's name +
// "." + six random letters and digits; on Linux it has no name until just
// before QSettings renames it over the copy).
class GQUISettingsFile {
public:
    using Values = QList<QPair<QString, QVariant>>;

    // Sets the values in the INI file at `path` (Qt's form), keeping what else
    // it holds. True when the file now holds them; false leaves it as it was.
    static bool SetValues(const QString& path, const Values& values);

private:
    explicit GQUISettingsFile(const QString& path);
    ~GQUISettingsFile();
    GQUISettingsFile(const GQUISettingsFile&) = delete;
    GQUISettingsFile& operator=(const GQUISettingsFile&) = delete;

    bool MakeCopy();
    bool WriteCopy(const Values& values);
    bool ReadsBackAsWritten();
    void MakeNewerThanFile();
    bool InstallCopy();
    // Removes the copy under whichever of its names it has now.
    void RemoveCopy();

    // The file replaced: the one at the path, or the one at the end of the
    // links there; empty when they lead nowhere.
    QString mFile;
    // The copy's names: where it is written, and where it is read back.
    QString mWritten;
    QString mReadBack;
    QString mCopy;  // the name the copy has now; empty when there is none
    QVariantMap mExpected;
};
