#pragma once

#include "GBuffer.h"

// Regular expressions in Perl syntax over 8-bit text. Pattern, text and format
// are read as zero-terminated strings, so each ends at its first zero byte. An
// invalid pattern raises boost::regex_error unchanged.
namespace GRegExpSupport {

// True when the whole text matches the pattern.
bool Match(const GBuffer& text, const GBuffer& pattern);
// For every match in order, the format expanded for it (Perl format syntax);
// the text around and between the matches is dropped. No match gives an empty
// buffer.
GBuffer Replace(const GBuffer& text, const GBuffer& pattern, const GBuffer& format);

}  // namespace GRegExpSupport
