#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

namespace Quorvel {

// AppleDouble companions: the file "._" + name beside a data file, holding
// what a Mac keeps outside the data (Finder information, resource fork), and
// the "__MACOSX" folders in which Mac archivers gather them.
//
// Layout, all numbers big-endian: magic 0x00051607 (4), version 0x00020000
// (4), filler (16), entry count (2), then per entry its id, its offset from
// the start of the file and its length (4 each). Entry 9 is the Finder
// information: type in bytes 0 to 3, creator in 4 to 7, each up to its first
// zero byte.
namespace AppleDouble {

struct MacFileInfo {
    QString creator;
    QString type;
    QByteArray finderInfo;  // the whole Finder-information entry
};

// Reads the header and entry table of the AppleDouble file `path`; with
// `info`, takes type, creator and Finder information from entry 9 (left empty
// without one). False, with a log line, when the file cannot be read as one.
bool getMacFileType(const QString& path, MacFileInfo* info);

// The absolute path of the existing companion of the existing `path`, or a
// null text.
QString getAppleDoubleFile(const QString& path);
// Whether the name starts with "._" (the file need not exist).
bool isAppleDoubleFile(const QString& path);
// The companion of an existing data file, or the data file of an existing
// companion; a null text when there is none.
QString getCompanionFile(const QString& path);

// Copies `file` into `targetFolder` and its companion into the folder's
// "__MACOSX" sub-folder (made when missing, else taken as it is). False when
// the file has no companion or a step fails.
bool copyWithMacOSXFolder(const QString& file, const QString& targetFolder);
// Moves everything in `folder`/__MACOSX to the same relative path below
// `folder`, then removes "__MACOSX".
void mergeMacOSXFolder(const QString& folder);

// Big-endian numbers and Latin-1 text on a device. A read is false unless it
// got every byte of the number; readString is false only when it got nothing
// (a shorter text is what there was). Writes are false when nothing was
// written.
bool readUInt16(QIODevice& device, quint16& value);
bool readUInt32(QIODevice& device, quint32& value);
bool writeUInt16(QIODevice& device, quint16 value);
bool writeUInt32(QIODevice& device, quint32 value);
bool readString(QIODevice& device, qint64 length, QString& text);

}  // namespace AppleDouble
}  // namespace Quorvel
