#pragma once
#include <QString>

// Where a store that is saved or appended to in place really lives. Such a
// save writes a new file beside the old one and renames it over the old one;
// done at a symbolic link, the rename would put a plain file in the link's
// place and leave the file it leads to as it was. So every in-place save
// replaces the file at the end of the links instead, and the link stays a
// link. (Moves and copies onto a name replace whatever is at the name, link
// or not: they do not ask this.)
namespace GBQCLinkTarget {

// `path` itself when it is not a symbolic link (whether or not anything is
// there); else the file at the end of the chain of links that starts there,
// as the system follows it (QFileInfo::canonicalFilePath). Empty when the
// chain cannot be followed: it ends at nothing, or it does not end within the
// 40 links the system follows; `loops`, when given, tells the second.
QString finalTarget(const QString& path, bool* loops = nullptr);

}  // namespace GBQCLinkTarget
