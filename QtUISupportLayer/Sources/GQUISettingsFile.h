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
// only the copy this call made; the file stays as it was. A crash leaves the
// file whole under its own name and at most a hidden copy beside it.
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

    // The file QSettings would write: the one at the path, or the one a
    // link there leads to.
    QString mFile;
    // The copy's names: where it is written, and where it is read back.
    QString mWritten;
    QString mReadBack;
    QString mCopy;  // the name the copy has now; empty when there is none
    QVariantMap mExpected;
};
