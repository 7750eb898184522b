#pragma once
// Shared by the sources of GBQCEncode.
#include <QByteArray>
#include <QString>

class QTextCodec;

namespace GBQCEncodeSupport {

// The byte count of a pointer-and-length argument: a negative length means up
// to the first NUL; a null pointer holds nothing.
int ByteCount(const char* data, int length);
QByteArray Bytes(const char* data, int length);

// Conversions with a fresh converter state (marks written and taken away). A
// decoder left inside a sequence at the end gives one U+FFFD for it, as Qt's
// conversions without a state do, rather than losing those bytes.
QString Decode(QTextCodec* codec, const char* data, int length);
QString Decode(QTextCodec* codec, const QByteArray& data);
QByteArray Encode(QTextCodec* codec, const QString& text);

// The codec of the system's code page.
QTextCodec* SystemCodePageCodec();

}  // namespace GBQCEncodeSupport
