#pragma once
#include <QByteArray>
#include <QString>

// Text-encoding helpers of the Qt utilities: conversions between text and
// bytes in fixed and named encodings, byte-order marks and UTF-8 validity,
// the reading of bytes whose encoding nobody recorded (file names and texts
// from archives and other systems), file names and paths made valid for the
// local file system or for any system, and the encoded words of RFC 2047.
//
// Every conversion through a named codec uses a fresh converter state, so the
// UTF-16 and UTF-8 encoders put a byte-order mark in front and the decoders
// take one away. A codec name Qt does not know gives a null result; bytes a
// codec cannot convert are replaced as that codec does. In the overloads that
// take a pointer and a length, a negative length means "up to the first NUL
// byte". "The system's code page" (the local readings and writings) is the
// Windows ANSI code page, not the locale codec Qt encodes POSIX file names
// with. All functions are free of side effects and safe on any thread.
namespace GBQCEncode {

// Marks and validity.
bool hasUtf16Bom(const QByteArray& data);  // FE FF or FF FE in front
bool hasUtf8Bom(const QByteArray& data);   // EF BB BF in front
// False for an unknown codec, for data holding invalid sequences, and for
// data that ends inside a sequence. Only the codecs Qt implements itself
// (UTF-8, UTF-16, UTF-32, Latin-1) count invalid input; the ones it takes
// from ICU (Shift-JIS, Mac Roman, ...) find every input valid.
bool isValidEncoding(const QByteArray& codecName, const QByteArray& data);
bool isValidUtf8(const QByteArray& data);

// Fixed encodings.
QString fromUtf16(const char16_t* data, int length);
QString fromUtf8(const char* data, int length);
QString fromUtf8(const QByteArray& data);  // up to the first NUL, as Qt's
QString fromLatin1(const char* data, int length);
QString fromLatin1(const QByteArray& data);  // up to the first NUL, as Qt's
QByteArray toLatin1(const QString& text);
// A byte-order mark, then UTF-16 in the machine's byte order.
QByteArray toUtf16(const QString& text);
// With `withMark` the UTF-8 byte-order mark goes in front.
QByteArray toUtf8(const QString& text, bool withMark);
QString fromMacRoman(const char* data, int length);
QString fromMacRoman(const QByteArray& data);
QByteArray toMacRoman(const QString& text);
QString fromShiftJis(const char* data, int length);
QString fromShiftJis(const QByteArray& data);
QByteArray toShiftJis(const QString& text);

// Any encoding Qt knows by name.
QString fromEncoding(const QByteArray& codecName, const char* data, int length);
QByteArray toEncoding(const QByteArray& codecName, const QString& text);

// Local and unknown origin. Writing: the system's code page (local) or UTF-8
// without a mark (unknown). Reading, first rule that applies: a UTF-16 mark
// gives UTF-16; a UTF-8 mark or valid UTF-8 (plain ASCII and empty data too)
// gives UTF-8; for unknown origin, bytes that seem Mac Roman give Mac Roman;
// the rest is read in the system's code page (up to the first NUL). The
// file-path and text variants of each pair behave alike.
QByteArray toLocalFilepath(const QString& text);
QByteArray toLocalText(const QString& text);
QByteArray toUnknownFilepath(const QString& text);
QByteArray toUnknownText(const QString& text);
QString fromLocalFilepath(const QByteArray& data);
QString fromLocalFilepath(const char* data, int length);
QString fromLocalText(const QByteArray& data);
QString fromLocalText(const char* data, int length);
QString fromUnknownFilepath(const QByteArray& data);
QString fromUnknownFilepath(const char* data, int length);
QString fromUnknownText(const QByteArray& data);
QString fromUnknownText(const char* data, int length);
// True when the bytes from 0x80 up score at least 2 more as Mac Roman than as
// Windows Latin (code page 1252) text.
bool seemsMacRoman(const QByteArray& data);

// File names and paths. Control characters, U+FFFD and U+FFFC become "_";
// for Windows also * ? " < > |; in names also : / and \. Trailing dots go
// (for the local system; from the end of a whole path only); in a local path
// every colon but a leading drive's becomes "_". Local results are composed
// (NFC), the others decomposed (NFD).
QString normalizeFilenameForLocal(const QString& name);
QString normalizeFilenameForAny(const QString& name);
QString normalizeFilepathForLocal(const QString& path);
QString normalizeFilepathForAny(const QString& path);
QString normalizeDotAtBegin(const QString& name);  // unchanged
QString normalizeColonInRelativePath(const QString& path);  // every ":" becomes "_"
// The UTF-8 bytes (no mark) of normalizeFilepathForLocal.
QByteArray normalizeFilepathForLocalToUtf8(const QString& path);

// RFC 2047 encoded words. Encoding: base64 words of at most 40 bytes each,
// joined by "\r\n ", never splitting a character; the bytes are UTF-8 when
// `charset` is exactly "utf-8", else the named codec's (a fresh state per
// character). Decoding: B and Q words (upper-case markers and hex digits) in
// the named charsets, Latin-1 when Qt has no codec of the name; blanks between
// words dropped; a word that cannot be decoded ends the result there. A text
// without words is read in the system's code page when `local` is set, else
// as Latin-1 (up to its first NUL either way).
QByteArray encodedWordEncode(const QString& text, const QByteArray& charset);
QString encodedWordDecode(const QByteArray& text, bool local);

}  // namespace GBQCEncode
