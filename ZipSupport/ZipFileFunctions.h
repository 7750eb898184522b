#pragma once
#include <QByteArray>
#include <QString>

#include <ioapi.h>

namespace Quorvel {

// The file-function table every ZIP class hands minizip (unzOpen2_64,
// zipOpen2_64) instead of minizip's own: archives are Win32 file handles, so
// that paths with any Unicode characters open and positions are 64-bit.
//
// The path reaches the open function through minizip's file-name parameter
// as the UTF-16 units of the Win32 path and one 16-bit zero (WidePath); the
// open function hands CreateFileW its long form, so that an archive past
// MAX_PATH opens too. It takes minizip's mode bits (read 1, write 2,
// existing 4, create 8) by the first rule that applies:
//
//   read and write bits equal read alone  GENERIC_READ, share read, OPEN_EXISTING
//   the existing bit                      read and write, no sharing, OPEN_EXISTING
//   the create bit                        read and write, no sharing, CREATE_ALWAYS
//
// Any other mode, or a null path, gives no stream. The stream keeps the handle
// and the last Win32 error of its calls, which the error function returns; a
// read that ends on ERROR_HANDLE_EOF records none.
class ZipFileFunctions {
public:
    static void Fill(zlib_filefunc64_def* table);

    // The file-name argument for a Qt-side path (through the path seam).
    static QByteArray WidePath(const QString& path);
};

}  // namespace Quorvel
