#include "AfpInfoStream.h"

#include <windows.h>

#include <QFileInfo>

#include "GBQCNativePath.h"

namespace AfpInfoStream {

QString StreamName(const QString& path)
{
    return GBQCNativePath::toWin32(QFileInfo(path).absoluteFilePath()) +
           QStringLiteral(":AFP_AfpInfo");
}

bool Read(const QString& win32Name, QString& type, QString& creator)
{
    const HANDLE stream = CreateFileW(reinterpret_cast<const WCHAR*>(win32Name.utf16()),
                                      GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER distance;
    distance.QuadPart = 16;
    LARGE_INTEGER position;
    position.QuadPart = 0;
    char bytes[8];
    DWORD read = 0;
    const bool ok = SetFilePointerEx(stream, distance, &position, FILE_BEGIN) &&
                    position.QuadPart == 16 &&
                    ReadFile(stream, bytes, sizeof bytes, &read, nullptr) && read == sizeof bytes;
    CloseHandle(stream);
    if (!ok)
        return false;
    type = QString::fromLatin1(bytes, 4);
    creator = QString::fromLatin1(bytes + 4, 4);
    return true;
}

}  // namespace AfpInfoStream
