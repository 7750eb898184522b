#pragma once
#include <string>
#include <vector>

#include "HostSdkTypes.h"

namespace HostSdk {

// A document the host stand-in has open, read from a small text file of
// lines "key values" ('#' starts a comment; texts in double quotes, with \"
// and \\, in UTF-8; lengths in points):
//   name "Brochure.final.indd"
//   pages 4
//   size 595.276 841.89          width, height
//   bleed 9 9 9 9                top, bottom, inside, outside
//   slug 0 0 0 0                 top, bottom, inside, outside
//   font "Minion Pro" present    or missing; one line a font
//   unit 4613                    the host's measurement unit
// Only "name" is required.
struct HOSTSDK_API DocumentDescription {
    struct Font {
        std::string name;
        bool missing = false;
    };

    std::string name;
    int32_t pageCount = 1;
    double pageWidth = 612;
    double pageHeight = 792;
    double bleed[4] = {0, 0, 0, 0};
    double slug[4] = {0, 0, 0, 0};
    std::vector<Font> fonts;
    ClassID unit = 4609;

    // Limits on what a file may say.
    static const int32_t kMaxPages = 9999;
    static const size_t kMaxFonts = 1000;
    static const size_t kMaxNameBytes = 1024;
    static constexpr double kMaxLength = 15552;  // 216 inches

    // False, with the line and the reason in `error`, for a text outside the
    // form or its limits.
    static bool Parse(const std::string& text, DocumentDescription& document,
                      std::string& error);
};

}  // namespace HostSdk
