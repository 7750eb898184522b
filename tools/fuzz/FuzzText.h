#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GDict.h"
#include "GString.h"
#include "GTable.h"

class GEncoding;
class GPrefModule;

// Text helpers of the targets that read and write the framework's text forms
// (start the framework first, FuzzStartFramework).

// The encodings a text stream reads: index 0 is none (the stream detects the
// encoding from a byte-order mark), then UTF-16, UTF-8, WinAnsi, Mac Roman,
// ASCII, the system code page (1252) and Shift-JIS (932).
GEncoding* FuzzTextEncoding(uint8_t index);
constexpr int cFuzzTextEncodings = 8;

// A text's UTF-16 units in its composed form, as texts compare.
std::u16string FuzzUnits(const GString& text);

// Plain copies of the containers, to compare.
std::map<std::string, std::u16string> FuzzEntries(const GDict<GBuffer, GString>& dict);
std::map<std::u16string, std::u16string> FuzzEntries(const GDict<GString, GString>& dict);
std::vector<std::u16string> FuzzItems(const GTable<GString>& table);

// Every group of a preference module with its entries, to compare.
using FuzzPrefContents = std::map<std::string, std::map<std::string, std::u16string>>;
FuzzPrefContents FuzzContentsOf(const GPrefModule& module);
