#pragma once
#include <cstdint>

#include "GRelocatable.h"
#include "GString.h"
#include "PWin32PathNameImp.h"

// The path value that every file, folder, preference and string-file
// operation takes and returns. It holds one portable text, components
// separated by '/', always normalised ("." components and "name/.." pairs
// removed, a trailing '/' dropped, except where what is left would read with
// another root: "./C:/x" and "ab:/" stay); the empty text is the empty path and
// stands for the current folder. The Windows base reads the text: a path is
// relative exactly when it has no root name (a drive "C:", a server "//srv",
// a volume "Disk:"), so "/a" is relative; equality and the hash ignore case.
//
// The path converts to and from the Windows form (the empty path is "."), the
// device-independent form of PDF, the UNC form of this computer's shares, the
// two Mac forms and a "file://" URL. A path is a plain value without locking.
class GPathName : public PWin32PathNameImp {
public:
    static const GPathName cEmptyPathName;

    GPathName();
    // A portable text taken as it is ('\' is an ordinary character), then
    // normalised. The 8-bit form is ASCII text.
    GPathName(const GString& portable);
    GPathName(const char* portable);
    GPathName(const GPathName& other);
    GPathName& operator=(const GPathName& other);
    ~GPathName() override;

    bool IsEmpty() const { return mPortablePath.IsEmpty(); }
    void Clear();

    bool Equals(const GPathName& other) const { return PWin32PathNameImp::Equals(other); }
    bool operator==(const GPathName& other) const { return Equals(other); }
    bool operator!=(const GPathName& other) const { return !Equals(other); }
    // Whether `prefix` is the whole path or a run of its leading components
    // (ignoring case): C:/a/b starts with c:/A and with C:/, C:/ab not with C:/a.
    bool StartsWith(const GPathName& prefix) const;

    // The portable text.
    void SetCrossPlatformString(const GString& portable) override;
    virtual GString GetCrossPlatformString() const;

    // The native form: on Windows the Windows form.
    GString GetNativePathString() const;
    void SetNativePathString(const GString& native);
    GString GetLegacyPlatformString() const;
    void SetLegacyPlatformString(const GString& native);
    // '\' separators; "\\?\" and "\\?\UNC\" prefixes are removed on setting.
    GString GetWin32PathString() const;
    void SetWin32PathString(const GString& native);
    // Throws the system's error when the UNC form cannot be had.
    GString GetUNCPathString() const;
    void SetUNCPathString(const GString& unc);
    // Refuses "http://" and "ftp://" texts (40090).
    GString GetDIPathString() const;
    void SetDIPathString(const GString& di);
    GString GetMachOPathString() const;
    void SetMachOPathString(const GString& machO);
    // ':'-separated; a leading ':' marks a relative path, an empty component
    // stands for "..".
    GString GetCFMPathString() const;
    void SetCFMPathString(const GString& cfm);
    // "file://" and the absolute path (a relative one taken from the current
    // folder), with spaces as "%20".
    GString GetURLPathString() const;

    // Root name or root directory.
    bool HasRootPath() const;
    bool HasLeaf() const;
    bool HasBranch() const;
    // A '.' after the leaf's first character ("name." too).
    bool HasExtension() const;

    GString GetCrossPlatformRootNameString() const;
    GPathName GetRootName() const;
    GString GetCrossPlatformRootDirectoryString() const;
    GPathName GetRootDirectory() const;
    GPathName GetRootPath() const;
    void SetRootName(const GPathName& rootName);
    void SetRootPath(const GPathName& rootPath);

    // The leaf in native form; the empty text when there is none.
    GString GetLeaf() const;
    GString GetLeafWithoutExtension() const;
    // The text after the leaf's last '.', unless that '.' is its first or
    // last character.
    GString GetExtension() const;
    // The new leaf is native text: a '\' in it makes further components.
    void ReplaceLeaf(const GString& leaf);
    void ReplaceExtension(const GString& extension);
    void ReplaceLeafWithoutExtension(const GString& name);

    // The path without its leaf; a path without a leaf is its own branch.
    GPathName GetBranch() const;
    // The same, with only '/' as separator.
    GPathName GetMachOBranch() const;
    // The text after the root path.
    GPathName GetRelativePath() const;
    // This path relative to `base`; both need a root path (40067) and the
    // same root name (40033).
    GPathName GetRelativePathFrom(const GPathName& base) const;
    // Components below the root path.
    int32_t GetNumberOfComponents() const;

    // Joins a relative path (no root name, else 40066).
    GPathName& operator/=(const GPathName& relative);

    // Replaces the characters that the platforms of the mask refuse in file
    // names: bits 1 and 4 ':', bits 2, 4 and 8 '/', bit 4 (Windows) also
    // '\', '*', '?', '"', '<', '>' and '|'. Callers pass -1 for all.
    static void CreateValidFileName(GString& name, int32_t platforms, char16_t replacement);

private:
    const GString& GetPortablePath() const override { return mPortablePath; }
    void ConvertPortableToWin32(const GString& portable, GString& native) const override;
    void ConvertWin32ToPortable(const GString& native, GString& portable) const override;
    virtual void ConvertPortableToMachO(const GString& portable, GString& machO) const;
    virtual void ConvertMachOToPortable(const GString& machO, GString& portable) const;
    virtual void ConvertPortableToCFM(const GString& portable, GString& cfm) const;
    virtual void ConvertCFMToPortable(const GString& cfm, GString& portable) const;
    virtual void ConvertPortableToUNIX(const GString& portable, GString& unixPath) const;
    virtual void ConvertUNIXToPortable(const GString& unixPath, GString& portable) const;
    virtual GString GetNormalizedPortablePathFrom(const GString& portable) const;
    // Stores the text as it is; callers normalise.
    virtual void SetPortablePath(const GString& portable) const;

    void Append(const GString& relative);
    void Normalize() const;
    // The root and the normalised rest joined so that the text reads with the
    // root this path's text has.
    GString JoinKeepingRoot(const GString& root, const GString& rest) const;
    bool ReadsWithSameRoot(const GString& text) const;
    GPathName GetPartialPath(int32_t position) const;

    mutable GString mPortablePath;
};

// The left path joined with a relative right one (40066 otherwise).
GPathName operator/(const GPathName& left, const GPathName& right);

G_DECLARE_RELOCATABLE(GPathName);
