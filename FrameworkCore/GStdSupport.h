#pragma once
#include <string>

#include "GBuffer.h"
#include "GString.h"

class GEncoding;

// Exchange between framework buffers and strings and the standard library's
// byte strings. Every byte is kept, zero bytes included.
namespace GStdSupport {

std::string ToStdString(const GBuffer& buffer);
GBuffer ToGBuffer(const std::string& text);
// The bytes as text in the encoding, kept in it (normalised).
GString ToGString(const std::string& text, const GEncoding* encoding);
void ToGString(const std::string& text, const GEncoding* encoding, GString& out);
// The string's bytes in the encoding; a lossy conversion is not reported.
std::string ToStdString(const GString& text, const GEncoding* encoding);

}  // namespace GStdSupport
