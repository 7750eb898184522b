// RFC 2047 encoded words ("=?charset?B?...?=" and "=?charset?Q?...?=").
#include "GBQCEncode.h"

#include <QTextCodec>

#include <algorithm>
#include <cstdint>

#include "GBQCEncodeSupport.h"

namespace GBQCEncode {

namespace {

constexpr int kMaxWordBytes = 40;

// The value of a Q word's hex digit, or -1: upper-case digits only.
constexpr int8_t HexValue(uint8_t byte)
{
    return byte >= '0' && byte <= '9' ? int8_t(byte - '0')
           : byte >= 'A' && byte <= 'F' ? int8_t(byte - 'A' + 10)
                                        : int8_t(-1);
}

// One character: a surrogate pair stays whole, so that it is encoded as the
// character it is rather than as two unpaired halves.
int CharacterLength(const QString& text, int at)
{
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() &&
                      text[at + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

void AppendWord(QByteArray& output, const QByteArray& charset, const QByteArray& chunk)
{
    if (!output.isEmpty())
        output += "\r\n ";
    output += "=?" + charset + "?B?" + chunk.toBase64() + "?=";
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool HoldsNonBlank(const QByteArray& text)
{
    for (const char c : text)
        if (!IsBlank(c))
            return true;
    return false;
}

QString Latin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

bool DecodeQ(const QByteArray& payload, QByteArray& bytes)
{
    for (int i = 0; i < payload.size(); ++i) {
        const char c = payload[i];
        if (c == '=') {
            if (i + 2 >= payload.size())
                return false;
            if (payload[i + 1] == '\r' && payload[i + 2] == '\n') {
                i += 2;
                continue;
            }
            const int high = HexValue(uint8_t(payload[i + 1]));
            const int low = HexValue(uint8_t(payload[i + 2]));
            if (high < 0 || low < 0)
                return false;
            bytes += char(high * 16 + low);
            i += 2;
        } else if (c == '_') {
            bytes += ' ';  // RFC 2047 4.2: "_" stands for a blank.
        } else if (c != '\0') {
            bytes += c;
        }
    }
    return true;
}

// Decodes one word, "=?" to "?=" inclusive, into its charset and text.
bool DecodeWord(const QByteArray& word, QByteArray& charset, QString& text)
{
    int marker = word.indexOf("?Q?", 1);
    const bool q = marker > 0;
    if (!q)
        marker = word.indexOf("?B?", 1);
    const int payloadStart = marker + 3;
    const int payloadEnd = word.size() - 2;
    if (marker <= 0 || payloadStart > payloadEnd)
        return false;
    charset = marker > 2 ? word.mid(2, marker - 2) : QByteArray();
    const QByteArray payload = word.mid(payloadStart, payloadEnd - payloadStart);
    QByteArray bytes;
    if (q) {
        if (!DecodeQ(payload, bytes))
            return false;
    } else {
        bytes = QByteArray::fromBase64(payload);
    }
    QTextCodec* codec = charset.toLower().contains("ascii") ? nullptr
                                                            : QTextCodec::codecForName(charset);
    text = codec ? GBQCEncodeSupport::Decode(codec, bytes) : Latin1(bytes);
    return true;
}

// The end of the word that starts the text: the first "?=" after its
// encoding marker, or -1.
int WordEnd(const QByteArray& text)
{
    const int q = text.indexOf("?Q?", 1);
    const int b = text.indexOf("?B?", 1);
    const int marker = q < 0 ? b : b < 0 ? q : std::min(q, b);
    if (marker < 0)
        return -1;
    const int close = text.indexOf("?=", marker + 3);
    return close < 0 ? -1 : close + 2;
}

}  // namespace

QByteArray encodedWordEncode(const QString& text, const QByteArray& charset)
{
    const bool utf8 = charset == "utf-8";
    QByteArray output;
    QByteArray chunk;
    for (int at = 0; at < text.size();) {
        const QString character = text.mid(at, CharacterLength(text, at));
        at += character.size();
        const QByteArray bytes = utf8 ? character.toUtf8() : toEncoding(charset, character);
        if (chunk.size() + bytes.size() <= kMaxWordBytes) {
            chunk += bytes;
        } else {
            AppendWord(output, charset, chunk);
            chunk = bytes;
        }
    }
    if (!text.isEmpty())
        AppendWord(output, charset, chunk);
    return output;
}

QString encodedWordDecode(const QByteArray& text, bool local)
{
    if (!text.contains("=?")) {
        if (!local)
            return QString::fromLatin1(text);
        QTextCodec* codec = GBQCEncodeSupport::SystemCodePageCodec();
        const int length = int(qstrnlen(text.constData(), uint(text.size())));
        return codec ? codec->toUnicode(text.constData(), length) : QString::fromLatin1(text);
    }
    QByteArray rest = text;
    rest.replace('\r', QByteArray()).replace('\n', QByteArray());
    QString result;
    for (;;) {
        const int start = rest.indexOf("=?");
        if (start < 0)
            break;
        const QByteArray before = rest.left(start);
        if (HoldsNonBlank(before))
            result += Latin1(before);
        rest.remove(0, start);
        const int end = WordEnd(rest);
        QByteArray charset;
        QString decoded;
        if (end < 0 || !DecodeWord(rest.left(end), charset, decoded) || charset.isEmpty())
            return result;
        result += decoded;
        rest.remove(0, end);
    }
    if (HoldsNonBlank(rest))
        result += Latin1(rest);
    return result;
}

}  // namespace GBQCEncode
