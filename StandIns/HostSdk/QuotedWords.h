#pragma once
#include <string>
#include <vector>

#include "HostSdkTypes.h"

namespace HostSdk {

// The words of one line of the host stand-in's text files: bare words end at
// a blank, words in double quotes (with \" and \\) at their closing quote;
// '#' outside quotes starts a comment. With `lineBreaks`, \n in quotes is a
// line break too (session scripts expect multi-line message texts).
class HOSTSDK_API QuotedWords {
public:
    // False for an unclosed quote or another escape.
    static bool Split(const std::string& line, std::vector<std::string>& words,
                      bool lineBreaks = false);
};

}  // namespace HostSdk
