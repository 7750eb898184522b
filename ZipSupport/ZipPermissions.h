#pragma once
#include <QFile>

#include <cstdint>

namespace Quorvel {

// Unix permission bits in a ZIP entry's external attributes (bits 16 to 24,
// owner read at 24 down to others execute at 16) and Qt's file permissions.
// Only the nine owner, group and others flags take part: no attribute bit
// maps to Qt's User flags, and the file-type and set-id bits are ignored.
class ZipPermissions {
public:
    static const uint32_t cFolderAttribute = 0x10;  // MS-DOS folder bit

    static QFile::Permissions permissionsFromAttributes(uint32_t externalAttributes);
    static uint32_t attributesFromPermissions(QFile::Permissions permissions);
};

}  // namespace Quorvel
