// Marks, validity, fixed and named encodings, and the local and unknown
// readings.
#include "GBQCEncode.h"

#include <QTextCodec>

#include "GBQCEncodeSupport.h"

using namespace GBQCEncodeSupport;

namespace GBQCEncode {

namespace {

QTextCodec* Codec(const char* name)
{
    return QTextCodec::codecForName(name);
}

// The first two rules of both readings: a UTF-16 mark, then a UTF-8 mark or
// valid UTF-8. False when neither applies.
bool ReadAsUnicode(const QByteArray& data, QString& text)
{
    if (hasUtf16Bom(data)) {
        text = Decode(Codec("UTF-16"), data);
        return true;
    }
    if (hasUtf8Bom(data) || isValidUtf8(data)) {
        text = Decode(Codec("UTF-8"), data);
        return true;
    }
    return false;
}

// QString::fromLocal8Bit with the system's code page: up to the first NUL.
QString FromSystemCodePage(const QByteArray& data)
{
    QTextCodec* codec = SystemCodePageCodec();
    return codec ? codec->toUnicode(data.constData(), int(qstrnlen(data.constData(), uint(data.size()))))
                 : QString::fromLatin1(data);
}

QString LocalReading(const QByteArray& data)
{
    QString text;
    return ReadAsUnicode(data, text) ? text : FromSystemCodePage(data);
}

QString UnknownReading(const QByteArray& data)
{
    QString text;
    if (ReadAsUnicode(data, text))
        return text;
    return seemsMacRoman(data) ? Decode(Codec("Apple Roman"), data) : FromSystemCodePage(data);
}

}  // namespace

bool hasUtf16Bom(const QByteArray& data)
{
    return data.size() >= 2 && ((uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF) ||
                                (uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE));
}

bool hasUtf8Bom(const QByteArray& data)
{
    return data.size() >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB &&
           uchar(data[2]) == 0xBF;
}

bool isValidEncoding(const QByteArray& codecName, const QByteArray& data)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return false;
    QTextCodec::ConverterState state;
    codec->toUnicode(data.constData(), data.size(), &state);
    // Qt counts a sequence cut off at the end as pending, not invalid.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

bool isValidUtf8(const QByteArray& data)
{
    return isValidEncoding("UTF-8", data);
}

QString fromUtf16(const char16_t* data, int length)
{
    if (!data)
        return QString();
    return QString::fromUtf16(data, length < 0 ? -1 : length);
}

QString fromUtf8(const char* data, int length)
{
    return QString::fromUtf8(data, ByteCount(data, length));
}

QString fromUtf8(const QByteArray& data)
{
    return QString::fromUtf8(data);
}

QString fromLatin1(const char* data, int length)
{
    return QString::fromLatin1(data, ByteCount(data, length));
}

QString fromLatin1(const QByteArray& data)
{
    return QString::fromLatin1(data);
}

QByteArray toLatin1(const QString& text)
{
    return text.toLatin1();
}

QByteArray toUtf16(const QString& text)
{
    return Encode(Codec("UTF-16"), text);
}

QByteArray toUtf8(const QString& text, bool withMark)
{
    return withMark ? Encode(Codec("UTF-8"), text) : text.toUtf8();
}

QString fromMacRoman(const char* data, int length)
{
    return Decode(Codec("Apple Roman"), data, length);
}

QString fromMacRoman(const QByteArray& data)
{
    return Decode(Codec("Apple Roman"), data);
}

QByteArray toMacRoman(const QString& text)
{
    return Encode(Codec("Apple Roman"), text);
}

QString fromShiftJis(const char* data, int length)
{
    return Decode(Codec("Shift-JIS"), data, length);
}

QString fromShiftJis(const QByteArray& data)
{
    return Decode(Codec("Shift-JIS"), data);
}

QByteArray toShiftJis(const QString& text)
{
    return Encode(Codec("Shift-JIS"), text);
}

QString fromEncoding(const QByteArray& codecName, const char* data, int length)
{
    return Decode(QTextCodec::codecForName(codecName), data, length);
}

QByteArray toEncoding(const QByteArray& codecName, const QString& text)
{
    return Encode(QTextCodec::codecForName(codecName), text);
}

QByteArray toLocalFilepath(const QString& text)
{
    return toLocalText(text);
}

QByteArray toLocalText(const QString& text)
{
    QTextCodec* codec = SystemCodePageCodec();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QByteArray toUnknownFilepath(const QString& text)
{
    return text.toUtf8();
}

QByteArray toUnknownText(const QString& text)
{
    return text.toUtf8();
}

QString fromLocalFilepath(const QByteArray& data)
{
    return LocalReading(data);
}

QString fromLocalFilepath(const char* data, int length)
{
    return LocalReading(Bytes(data, length));
}

QString fromLocalText(const QByteArray& data)
{
    return LocalReading(data);
}

QString fromLocalText(const char* data, int length)
{
    return LocalReading(Bytes(data, length));
}

QString fromUnknownFilepath(const QByteArray& data)
{
    return UnknownReading(data);
}

QString fromUnknownFilepath(const char* data, int length)
{
    return UnknownReading(Bytes(data, length));
}

QString fromUnknownText(const QByteArray& data)
{
    return UnknownReading(data);
}

QString fromUnknownText(const char* data, int length)
{
    return UnknownReading(Bytes(data, length));
}

}  // namespace GBQCEncode
