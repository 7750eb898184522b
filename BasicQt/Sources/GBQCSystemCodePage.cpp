// The system's code page of the local conversions.
#include <QTextCodec>

#include "GBQCEncodeSupport.h"

#ifndef _WIN32
#include <windows.h>
#endif

namespace GBQCEncodeSupport {

QTextCodec* SystemCodePageCodec()
{
#ifdef _WIN32
    return QTextCodec::codecForLocale();
#else
    // Qt's locale codec is UTF-8 here, and it must stay so: Qt encodes POSIX
    // file names with it. The Windows ANSI code page the stand-in reports
    // plays the system's code page instead.
    const QByteArray number = QByteArray::number(uint(GetACP()));
    if (QTextCodec* codec = QTextCodec::codecForName("windows-" + number))
        return codec;
    if (QTextCodec* codec = QTextCodec::codecForName("CP" + number))
        return codec;
    return QTextCodec::codecForName("windows-1252");
#endif
}

}  // namespace GBQCEncodeSupport
