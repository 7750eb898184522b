#pragma once
#include <QByteArray>
#include <QString>

// The framework's UTF-8 writes a character above U+FFFF as its two surrogate
// units, three bytes each, and reads only that form back (never the
// four-byte one). These give Qt's texts that form on the way in and read it
// on the way out, so such characters survive both ways.
namespace FrameworkUtf8 {

// Qt's UTF-8, except that surrogate units are written one by one.
QByteArray Encode(const QString& text);
// The bytes up to the first zero byte as UTF-8, surrogate units written one
// by one read as the character they make; anything else malformed by Qt's
// rules.
QString Decode(const char* bytes);

}  // namespace FrameworkUtf8
