#pragma once
// How a portable path text's root reads, by the Windows path rules, computed
// apart from the path class so that tests and fuzz targets can hold its
// normalisation to it: the root name's length (a drive "C:", a server
// "//srv", a volume "Disk:"), whether there is one ("//" has one of length
// 0), and whether a root directory follows.
#include <cstdint>
#include <string>

struct PathRootReading {
    int32_t nameLength;
    bool hasName;
    bool hasDirectory;

    bool operator==(const PathRootReading& other) const
    {
        return nameLength == other.nameLength && hasName == other.hasName && hasDirectory == other.hasDirectory;
    }
    bool operator!=(const PathRootReading& other) const { return !(*this == other); }

    static PathRootReading Of(const std::u16string& s)
    {
        const size_t n = s.size();
        const bool drive = n >= 2 && s[1] == u':';
        const bool server = n >= 2 && s[0] == u'/' && s[1] == u'/';
        const bool volume = n >= 2 && s[n - 1] == u':';
        const size_t slash = n >= 3 ? s.find(u'/', 2) : std::u16string::npos;
        PathRootReading reading{0, drive || server || volume, false};
        if (drive)
            reading.nameLength = 2;
        else if (server && n >= 3)
            reading.nameLength = int32_t(slash == std::u16string::npos ? n : slash);
        else if (volume)
            reading.nameLength = int32_t(n);
        if (n == 1 || n == 2)
            reading.hasDirectory = s[0] == u'/';
        else if (n >= 3)
            reading.hasDirectory = (drive && s[2] == u'/') || (s[0] == u'/' && s[1] != u'/') ||
                                   (server && slash != std::u16string::npos);
        return reading;
    }
};
