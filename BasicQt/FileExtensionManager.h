#pragma once
#include <QString>

namespace Quorvel {

// File-name and file-type tests over a file's Mac type and creator, found in
// its "AFP_AfpInfo" stream or its AppleDouble companion and mapped to an
// extension by the PcExchange table. Stateless.
//
// The stand-in has no alternate data streams (a ':' in a file name fails with
// error 123), so here the type and creator always come from the companion.
class FileExtensionManager {
public:
    // Type and creator from the stream, else from the companion (empty when
    // it has no Finder information). False without either.
    static bool getFileInfo(const QString& path, QString& type, QString& creator);
    // The table's extension (with its dot) for the file's type and creator,
    // zero characters removed from both.
    static bool getExtension(const QString& path, QString& extension);
    // `name` with the table's extension (lower case) appended when the
    // existing file's own suffix is another; else `name`.
    static QString adjustNameWithExtension(const QString& path, const QString& name);
    // Whether the file has the extension (one leading dot optional, case
    // ignored) by its suffix or its Mac type; for a folder, whether one of
    // its files has.
    static bool isType(const QString& path, const QString& extension);

    FileExtensionManager() = delete;
};

}  // namespace Quorvel
