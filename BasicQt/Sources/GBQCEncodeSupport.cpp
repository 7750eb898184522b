#include "GBQCEncodeSupport.h"

#include <QTextCodec>

#include <cstring>

namespace GBQCEncodeSupport {

int ByteCount(const char* data, int length)
{
    if (!data)
        return 0;
    return length < 0 ? int(std::strlen(data)) : length;
}

QByteArray Bytes(const char* data, int length)
{
    return QByteArray(data, ByteCount(data, length));
}

QString Decode(QTextCodec* codec, const char* data, int length)
{
    if (!codec)
        return QString();
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(data, ByteCount(data, length), &state);
    if (state.remainingChars > 0)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

QString Decode(QTextCodec* codec, const QByteArray& data)
{
    return Decode(codec, data.constData(), data.size());
}

QByteArray Encode(QTextCodec* codec, const QString& text)
{
    if (!codec)
        return QByteArray();
    QTextCodec::ConverterState state;
    return codec->fromUnicode(text.constData(), text.size(), &state);
}

}  // namespace GBQCEncodeSupport
