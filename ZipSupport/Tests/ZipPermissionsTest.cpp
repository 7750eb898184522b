// Unix permission bits of the external attributes and Qt's permissions.
#include <gtest/gtest.h>

#include "ZipPermissions.h"

using Quorvel::ZipPermissions;

namespace {

TEST(ZipPermissions, MapsEachBit)
{
    const struct {
        uint32_t attribute;
        QFile::Permission permission;
    } bits[] = {
        {0x1000000, QFile::ReadOwner}, {0x800000, QFile::WriteOwner}, {0x400000, QFile::ExeOwner},
        {0x200000, QFile::ReadGroup},  {0x100000, QFile::WriteGroup}, {0x80000, QFile::ExeGroup},
        {0x40000, QFile::ReadOther},   {0x20000, QFile::WriteOther},  {0x10000, QFile::ExeOther},
    };
    for (const auto& bit : bits) {
        EXPECT_EQ(ZipPermissions::permissionsFromAttributes(bit.attribute),
                  QFile::Permissions(bit.permission));
        EXPECT_EQ(ZipPermissions::attributesFromPermissions(bit.permission), bit.attribute);
    }
}

TEST(ZipPermissions, ModesOfUnixArchives)
{
    // Mode 0100755 (a regular file, rwxr-xr-x) as Info-ZIP stores it.
    const uint32_t executable = 0100755u << 16;
    EXPECT_EQ(ZipPermissions::permissionsFromAttributes(executable),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The file type, set-id and sticky bits and the MS-DOS bits take no part.
    EXPECT_EQ(ZipPermissions::permissionsFromAttributes((0170000u | 07000u) << 16 | 0xFF), 0);
    EXPECT_EQ(ZipPermissions::attributesFromPermissions(
                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              0u);
    for (uint32_t mode = 0; mode <= 0777; ++mode)
        EXPECT_EQ(ZipPermissions::attributesFromPermissions(
                      ZipPermissions::permissionsFromAttributes(mode << 16)),
                  mode << 16);
}

}  // namespace
