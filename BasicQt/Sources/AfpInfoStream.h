#pragma once
#include <QString>

// The "AFP_AfpInfo" stream in which Windows file servers keep a Mac file's
// type and creator: 8 bytes at offset 16, type then creator, each four
// Latin-1 characters with any zero bytes kept. Internal to the Qt utilities.
namespace AfpInfoStream {

// The Win32 name of the stream of the Qt-side `path`.
QString StreamName(const QString& path);
// Reads type and creator from the Win32 file `win32Name`; false unless it
// opens, moves to 16 and gives all 8 bytes.
bool Read(const QString& win32Name, QString& type, QString& creator);

}  // namespace AfpInfoStream
