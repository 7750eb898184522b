#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "GBuffer.h"
#include "GName.h"
#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

// Texts, bytes, paths, names and string-pool texts between the framework and
// Qt. UTF-8 is the only intermediate form. On the way into Qt "\r\n" and a
// lone "\r" become "\n" and bytes are read as UTF-8 up to the first zero
// byte, whatever produced them; on the way into the framework line ends stay
// as they are. Nothing here fails or reports.
//
// Texts take the framework's UTF-8: a character above U+FFFF is its two
// surrogate units, three bytes each, as the framework writes it and the only
// form it reads back. Into Qt both that form and the four-byte one are read.
// Byte buffers and names (ToGBuffer, ToGName) hold Qt's own UTF-8.
//
// Paths cross in their platform's form. On Windows a path is its
// cross-platform text both ways. Here Qt's paths are POSIX paths: ToGPathName
// first gives an absolute POSIX path its Windows form through the path seam
// (C:/... under the stand-in's drive_c, Z:/... for the rest), and ToQString
// of a path gives a path on a mapped drive or share its POSIX form. Texts
// that are not paths are never mapped.
namespace GQStringSupport {

// With normalize true the string stays in UTF-8; with false it is turned into
// the Unicode encoding at once. Up to the first zero character.
GString ToGString(const QString& text, bool normalize);
// ToGString, then the path constructor: backslashes stay ordinary characters.
GPathName ToGPathName(const QString& path, bool normalize);
// The UTF-8 bytes up to the first zero byte.
GBuffer ToGBuffer(const QString& text);
// All bytes, zero bytes included.
GBuffer ToGBuffer(const QByteArray& bytes);
QByteArray ToQByteArray(const GBuffer& bytes);

// An empty input gives an empty, non-null text.
QString ToQString(const GBuffer& bytes);
QString ToQString(const GString& text);
QString ToQString(const GPathName& path);
// The null name gives a null text.
QString ToQString(const GName& name);
// A null text gives the null name, an empty one the name of the empty text.
GName ToGName(const QString& text);

// The string pool's text of the id (empty when no table holds it).
QString StringIDToQString(int32_t id);
QString StringIDToToolTipQString(int32_t id);
// The pool's texts from the id on, up to the first id it does not hold.
QStringList StringIDToQStringList(int32_t id);

GTable<GString> ToGStringTable(const QStringList& texts);
GTable<GPathName> ToGPathNameTable(const QStringList& paths);
QStringList ToQStringList(const GTable<GString>& texts);
QStringList ToQStringList(const GTable<GPathName>& paths);

}  // namespace GQStringSupport
