#pragma once
#include <string>

#include "GBuffer.h"

// Exchange between framework byte buffers and the standard library's byte
// strings. Every byte is kept, zero bytes included.
namespace GStdSupport {

std::string ToStdString(const GBuffer& buffer);
GBuffer ToGBuffer(const std::string& text);

}  // namespace GStdSupport
