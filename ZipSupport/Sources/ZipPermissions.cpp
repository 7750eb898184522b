/*
 * Converts between the permission bits in a zip entry's external attributes and Qt's file
 * permissions; both directions walk one table, so they agree for these nine bits.
 */
#include "ZipPermissions.h"

namespace Quorvel {

namespace {

struct PermissionBit {
    uint32_t attribute;
    QFile::Permission permission;
};

// Each row pairs one attribute bit with one permission; any bits outside the table are ignored
// when read and left clear when written.
const PermissionBit kBits[] = {
    {0x1000000, QFile::ReadOwner}, {0x800000, QFile::WriteOwner}, {0x400000, QFile::ExeOwner},
    {0x200000, QFile::ReadGroup},  {0x100000, QFile::WriteGroup}, {0x80000, QFile::ExeGroup},
    {0x40000, QFile::ReadOther},   {0x20000, QFile::WriteOther},  {0x10000, QFile::ExeOther},
};

}  // namespace

QFile::Permissions ZipPermissions::permissionsFromAttributes(uint32_t externalAttributes)
{
    QFile::Permissions permissions;
    // An empty result means no permission bits were set.
    for (const PermissionBit& bit : kBits)
        if (externalAttributes & bit.attribute)
            permissions |= bit.permission;
    return permissions;
}

uint32_t ZipPermissions::attributesFromPermissions(QFile::Permissions permissions)
{
    uint32_t attributes = 0;
    for (const PermissionBit& bit : kBits)
        if (permissions & bit.permission)
            attributes |= bit.attribute;
    return attributes;
}

}  // namespace Quorvel
