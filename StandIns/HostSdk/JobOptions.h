#pragma once
#include <string>

#include "HostSdkTypes.h"

namespace HostSdk {

// A job-options file of the host stand-in's PDF export: a first line naming
// the format, then one line "key value" per setting ('#' starts a comment;
// the name in double quotes, with \" and \\, in UTF-8; lengths in points;
// CR LF line ends are taken too):
//   HostSdk job options 1
//   name "Press Quality"        the preset's name, required
//   bleedTop 9                  bleedBottom, bleedInside, bleedOutside
//   useDocumentBleed false      the document's bleed instead of the four
//   includeSlug false           the document's slug area
//   spreads false
//   cropMarks true              bleedMarks, registrationMarks, colorBars,
//                               pageInformation
//   markOffset 6
//   markWeight 0.25
// Each key at most once; a missing one keeps its default (0, false, weight
// 0.25). A file is at most 1 MiB.
struct HOSTSDK_API JobOptions {
    std::string name;
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedInside = 0;
    double bleedOutside = 0;
    bool useDocumentBleed = false;
    bool includeSlug = false;
    bool spreads = false;
    bool cropMarks = false;
    bool bleedMarks = false;
    bool registrationMarks = false;
    bool colorBars = false;
    bool pageInformation = false;
    double markOffset = 0;
    double markWeight = 0.25;

    static const char* const kFirstLine;  // "HostSdk job options 1"
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxNameBytes = 1024;
    static constexpr double kMaxLength = 15552;  // 216 inches
    static constexpr double kMaxWeight = 100;

    bool AnyMark() const
    {
        return cropMarks || bleedMarks || registrationMarks || colorBars || pageInformation;
    }
    // The limits a length or a weight must keep.
    static bool IsLength(double value);
    static bool IsWeight(double value);

    // False, with the line and the reason in `error`, for a text outside the
    // form or its limits; `options` is then untouched.
    static bool Parse(const std::string& text, JobOptions& options, std::string& error);
    // The text Parse reads back as these options.
    std::string Format() const;
};

}  // namespace HostSdk
