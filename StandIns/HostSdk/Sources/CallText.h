#pragma once
// How the ledger writes the arguments and results of calls.
#include <initializer_list>
#include <string>

#include "HostSdkTypes.h"

class PMString;

namespace HostSdk {

// In double quotes, UTF-8, with \" and \\.
std::string QuoteText(const PMString& text);
std::string QuoteText(const std::string& utf8);
// Interface and unit ids in decimal, the form the plug-in's id constants use.
std::string IdText(uint32_t id);
// Action, class and implementation ids in hexadecimal ("0x198C04").
std::string HexText(uint32_t id);
// The shortest text that reads back as the same double, whatever the locale.
std::string NumberText(double value);
std::string JoinArguments(std::initializer_list<std::string> arguments);

}  // namespace HostSdk
