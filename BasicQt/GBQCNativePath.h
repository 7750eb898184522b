#pragma once
#include <QString>

// The one seam between paths as Qt holds them and paths as Win32 calls take
// and give them. Every Qt-side call of a Win32 function passes its path
// through toWin32, and every path a Win32 call gives back to Qt comes through
// fromWin32.
//
// On Windows these are QDir::toNativeSeparators and fromNativeSeparators.
// Here Qt's paths are POSIX paths and the Win32 calls are the stand-in's: an
// absolute POSIX path takes the stand-in's drive mapping ("C:\..." under
// <root>/drive_c, a network drive's letter or share under its folder, "Z:\..."
// for the rest); a text already in drive or UNC form ("C:/x", "//server/x",
// "\\?\...") keeps its text with backslashes; a relative path only changes its
// separators. Back, a Windows path on a mapped drive or share becomes its
// POSIX path; any other text only changes its separators.
namespace GBQCNativePath {

QString toWin32(const QString& path);
QString fromWin32(const QString& path);

}  // namespace GBQCNativePath
