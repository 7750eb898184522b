#pragma once
#include <cstdint>

class GString;

// The Windows half of GPathName. It holds no text itself: the derived path
// keeps the portable text (components separated by '/') and hands it over
// through the pure virtual hooks, and this class reads it the Windows way:
// drive letters ("C:"), server names after two slashes ("//server") and volume
// names ending in ':' are root names, so "/a" is a relative path; equality
// and hashing ignore case. It also converts between the portable text and the
// forms outside callers need: the text for Win32 calls (with the "\\?\"
// long-path prefixes), the UNC form of this computer's shares and the
// device-independent file specification.
//
// Positions and lengths count UTF-16 units; reading the text turns it into
// the Unicode encoding in place.
class PWin32PathNameImp {
public:
    PWin32PathNameImp() = default;
    PWin32PathNameImp(const PWin32PathNameImp&) = default;
    PWin32PathNameImp& operator=(const PWin32PathNameImp&) = default;
    virtual ~PWin32PathNameImp();

    // Replaces the whole path with a portable text, normalised.
    virtual void SetCrossPlatformString(const GString& portable) = 0;

    // Through the Windows conversions of the derived path; the path itself is
    // not touched.
    void ConvertPortableToNative(const GString& portable, GString& native) const;
    void ConvertNativeToPortable(const GString& native, GString& portable) const;

    // The Windows form that every Win32 call of the platform layer takes:
    // from 247 units on it carries the long-path prefix ("\\?\", or
    // "\\?\UNC\" in place of the two backslashes of a network path), because
    // the calls refuse unprefixed paths near MAX_PATH.
    GString GetWin32APIPathString() const;

    bool HasRootName() const;
    bool HasRootDirectory() const;
    // True exactly when there is no root name: "/a" is relative.
    bool IsRelative() const;

    // Replace the root name, or the root name and root directory, and store
    // the result through SetCrossPlatformString.
    void SetCrossPlatformRootNameString(const GString& rootName);
    void SetCrossPlatformRootPathString(const GString& rootPath);

    // Case-insensitive equality of the portable texts, and a hash that agrees.
    bool Equals(const PWin32PathNameImp& other) const;
    uint32_t GetHash() const;

    // Windows keeps no file-system references or caches for a path.
    void RemoveFSRef() const {}
    void StartCaching() const {}
    void StopCaching() const {}

    // UNC or native text to portable: this computer's administrative shares
    // (\\HOST\C$\x) become their drives (C:/x); other UNC paths stay UNC.
    static void ConvertUNCSpecToPortable(const GString& unc, GString& portable);
    // Portable to UNC: network paths keep their form, paths on fixed drives
    // go through this computer's administrative share, any other drive is
    // asked of the network's universal-name service. Failures of the system
    // calls are thrown.
    static void ConvertPortableToUNCSpec(const GString& portable, GString& unc);
    // The device-independent file specification of PDF, with the drive
    // letter as first component (/C/dir/file).
    static void ConvertDISpecToPortable(const GString& di, GString& portable);
    static void ConvertPortableToDISpec(const GString& portable, GString& di);

protected:
    virtual const GString& GetPortablePath() const = 0;
    virtual void ConvertPortableToWin32(const GString& portable, GString& native) const = 0;
    virtual void ConvertWin32ToPortable(const GString& native, GString& portable) const = 0;

    // 0 when there is none; "//" has a root name of length 0.
    int32_t GetRootNameLength() const;
    int32_t GetRootDirectoryLength() const;
    int32_t GetStartPositionRelativePath() const;
    // -1 when the path has no leaf (it ends in '/' or ':', or is "//server").
    int32_t GetLeafStartPosition() const;

    // The Mac volume names of a root; Windows has none of its own.
    static GString GetMachOVolumeName(const GString& name);
    static GString GetCFMVolumeName(const GString& name);
};
