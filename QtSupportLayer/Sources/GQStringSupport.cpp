/*
 * Converts texts, byte buffers, paths, names and string-pool entries between framework types and
 * Qt, with UTF-8 as the go-between. Text going into Qt passes through DecodeForQt, which folds
 * line ends and decodes with FrameworkUtf8. Text coming out is encoded with FrameworkUtf8 and
 * given to GString with the UTF-8 encoding. Paths also pass through PathIntoFramework or
 * PathIntoQt, which return their input unchanged on Windows and map through GBQCNativePath
 * elsewhere. The list and table functions apply the single conversions one element at a time.
 */
#include "GQStringSupport.h"

#include <cstring>

#include "FrameworkUtf8.h"
#include "GBQCNativePath.h"
#include "GBQCStringSupport.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"

namespace {

// Line ends into Qt: every "\r\n", then every remaining "\r", becomes "\n";
// then the bytes up to the first zero byte are read as UTF-8, in the form the
// framework writes.
QString DecodeForQt(const GBuffer& bytes)
{
    const char* text = bytes;
    // Most texts hold no CR and are decoded without a copy; the search is bounded by GetLength,
    // and Decode stops at the first zero byte.
    if (!std::memchr(text, '\r', size_t(bytes.GetLength())))
        return FrameworkUtf8::Decode(text);
    GBuffer copy(bytes);
    // CR LF is replaced before lone CR so that each pair yields one LF: "a\r\nb\rc" becomes
    // "a\nb\nc".
    copy.FindAndReplace(0, GBuffer("\r\n"), GBuffer("\n"));
    copy.FindAndReplace(0, static_cast<unsigned char>('\r'), static_cast<unsigned char>('\n'));
    return FrameworkUtf8::Decode(copy);
}

#ifdef _WIN32

QString PathIntoFramework(const QString& path)
{
    return path;
}

QString PathIntoQt(const QString& crossPlatform)
{
    return crossPlatform;
}

#else

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// A POSIX path that the seam gives a drive or share: absolute, and not the
// "//server/share" form, which already is one.
bool IsPosixAbsolute(const QString& path)
{
    // "/home/x" is true; "//srv/share", "/\x" and relative paths are false.
    return path.startsWith(u'/') && !(path.size() > 1 && IsSeparator(path[1]));
}

// "C:/..." or "//server/...": a cross-platform path on a drive or share.
bool HasVolumeRoot(const QString& path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    // Only an ASCII letter before the colon counts, as in "C:/x" or "z:".
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter();
}

QString PathIntoFramework(const QString& path)
{
    if (!IsPosixAbsolute(path))
        return path;
    // The seam's result gets forward slashes, the framework's cross-platform separator.
    return GBQCNativePath::toWin32(path).replace(u'\\', u'/');
}

// Only a path the seam maps to a POSIX folder changes.
QString PathIntoQt(const QString& crossPlatform)
{
    if (!HasVolumeRoot(crossPlatform))
        return crossPlatform;
    const QString posix = GBQCNativePath::fromWin32(crossPlatform);
    // When the seam gives no absolute POSIX path, the cross-platform text is kept as it was.
    return IsPosixAbsolute(posix) ? posix : crossPlatform;
}

#endif

}  // namespace

namespace GQStringSupport {

GString ToGString(const QString& text, bool normalize)
{
    const QByteArray utf8 = FrameworkUtf8::Encode(text);
    return GString(utf8.constData(), GUTF8Encoding::GetInstance(), normalize);
}

GPathName ToGPathName(const QString& path, bool normalize)
{
    return GPathName(ToGString(PathIntoFramework(path), normalize));
}

GBuffer ToGBuffer(const QString& text)
{
    // Qt's standard UTF-8 is used here, not the framework form, and strlen cuts at the first zero
    // byte.
    const QByteArray utf8 = text.toUtf8();
    return GBuffer(reinterpret_cast<const unsigned char*>(utf8.constData()),
                   int32_t(std::strlen(utf8.constData())));
}

GBuffer ToGBuffer(const QByteArray& bytes)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), int32_t(bytes.size()));
}

QByteArray ToQByteArray(const GBuffer& bytes)
{
    // Copies GetLength bytes, zero bytes included.
    return QByteArray(static_cast<const char*>(bytes), bytes.GetLength());
}

QString ToQString(const GBuffer& bytes)
{
    return DecodeForQt(bytes);
}

QString ToQString(const GString& text)
{
    // The UTF-8 buffer is in the framework form that DecodeForQt reads back.
    return DecodeForQt(text.GetBuffer(GUTF8Encoding::GetInstance()));
}

QString ToQString(const GPathName& path)
{
    // Line ends are folded before the path is mapped.
    return PathIntoQt(ToQString(path.GetCrossPlatformString()));
}

QString ToQString(const GName& name)
{
    // Keeps a null name apart from an empty one, which decodes to an empty, non-null text.
    if (name.IsNull())
        return QString();
    return DecodeForQt(name.GetBuffer());
}

GName ToGName(const QString& text)
{
    if (text.isNull())
        return GName();
    // Goes through the QByteArray overload, so every byte is kept, unlike ToGBuffer(QString),
    // which stops at a zero byte.
    return GName(ToGBuffer(text.toUtf8()));
}

QString StringIDToQString(int32_t id)
{
    return ToQString(GStringPool::GetString(id));
}

QString StringIDToToolTipQString(int32_t id)
{
    return GBQCStringSupport::FormatToolTip(StringIDToQString(id));
}

QStringList StringIDToQStringList(int32_t id)
{
    GTable<GString> texts;
    GStringPool::GetStringList(id, texts);
    return ToQStringList(texts);
}

GTable<GString> ToGStringTable(const QStringList& texts)
{
    GTable<GString> table;
    // Reserves room for every element before appending.
    table.SetAllocation(int32_t(texts.size()));
    for (const QString& text : texts)
        table.Append(ToGString(text, true));
    return table;
}

GTable<GPathName> ToGPathNameTable(const QStringList& paths)
{
    GTable<GPathName> table;
    table.SetAllocation(int32_t(paths.size()));
    for (const QString& path : paths)
        table.Append(ToGPathName(path, true));
    return table;
}

QStringList ToQStringList(const GTable<GString>& texts)
{
    QStringList list;
    list.reserve(texts.GetCount());
    for (int32_t i = 0; i < texts.GetCount(); ++i)
        list.append(ToQString(texts[i]));
    return list;
}

QStringList ToQStringList(const GTable<GPathName>& paths)
{
    QStringList list;
    list.reserve(paths.GetCount());
    for (int32_t i = 0; i < paths.GetCount(); ++i)
        list.append(ToQString(paths[i]));
    return list;
}

}  // namespace GQStringSupport
