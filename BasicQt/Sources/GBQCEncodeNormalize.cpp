// File names and paths made valid for the local (Windows) file system or for
// any system.
#include "GBQCEncode.h"

#include <string_view>

namespace GBQCEncode {

namespace {

const QChar kUnderscore(u'_');

// Control characters.
void ReplaceControls(QString& text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = kUnderscore;
}

// Replacement characters left by earlier conversions.
void ReplaceReplacements(QString& text)
{
    for (QChar& c : text)
        if (c.unicode() == 0xFFFD || c.unicode() == 0xFFFC)
            c = kUnderscore;
}

// Characters Windows forbids in names.
void ReplaceWindowsForbidden(QString& text)
{
    for (QChar& c : text)
        if (std::u16string_view(u"*?\"<>|").find(c.unicode()) != std::u16string_view::npos)
            c = kUnderscore;
}

void ReplaceSeparators(QString& text)
{
    text.replace(u':', kUnderscore).replace(u'/', kUnderscore).replace(u'\\', kUnderscore);
}

void RemoveTrailingDots(QString& text)
{
    while (text.endsWith(u'.'))
        text.chop(1);
}

bool StartsWithDrive(const QString& path)
{
    if (path.size() < 3)
        return false;
    const char16_t letter = path[0].unicode();
    const bool isLetter = (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
    return isLetter && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

// Every colon but that of a leading drive.
void ReplacePathColons(QString& text)
{
    const int keep = StartsWithDrive(text) ? 3 : 0;
    for (int i = keep; i < text.size(); ++i)
        if (text[i] == u':')
            text[i] = kUnderscore;
}

}  // namespace

QString normalizeFilenameForLocal(const QString& name)
{
    QString text = name;
    ReplaceControls(text);
    ReplaceReplacements(text);
    ReplaceWindowsForbidden(text);
    ReplaceSeparators(text);
    RemoveTrailingDots(text);
    return text.normalized(QString::NormalizationForm_C);
}

QString normalizeFilenameForAny(const QString& name)
{
    QString text = name;
    ReplaceControls(text);
    ReplaceReplacements(text);
    ReplaceWindowsForbidden(text);
    ReplaceSeparators(text);
    return text.normalized(QString::NormalizationForm_D);
}

QString normalizeFilepathForLocal(const QString& path)
{
    QString text = path;
    ReplaceControls(text);
    ReplaceReplacements(text);
    RemoveTrailingDots(text);
    ReplaceWindowsForbidden(text);
    ReplacePathColons(text);
    return text.normalized(QString::NormalizationForm_C);
}

QString normalizeFilepathForAny(const QString& path)
{
    QString text = path;
    ReplaceControls(text);
    ReplaceReplacements(text);
    ReplaceWindowsForbidden(text);
    return text.normalized(QString::NormalizationForm_D);
}

QString normalizeDotAtBegin(const QString& name)
{
    return name;
}

QString normalizeColonInRelativePath(const QString& path)
{
    QString text = path;
    return text.replace(u':', kUnderscore);
}

QByteArray normalizeFilepathForLocalToUtf8(const QString& path)
{
    return normalizeFilepathForLocal(path).toUtf8();
}

}  // namespace GBQCEncode
