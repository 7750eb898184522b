// The strings folder: which files belong to a language, reading them, and the
// languages the folder offers.
#include "GStringPoolSupport.h"

#include <cstring>

#include "GASCIIEncoding.h"
#include "GFileSystemBase.h"
#include "GFileSystemIterator.h"
#include "GLanguageInfoCache.h"
#include "GStringFileReader.h"
#include "GTable.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

// Files directly in the folder; hidden files and shortcuts are left out.
const int32_t cFilesOnly = 1;
// Subfolders are not entered.
const int32_t cNoDescent = 0;

// The text upper-cased and in ASCII; false when that is not exact.
bool UpperASCII(const GString& text, GBuffer& ascii)
{
    GString upper(text);
    upper.ToUpper();
    return upper.GetBuffer(ascii, GASCIIEncoding::GetInstance()) == 1;
}

bool StartsWith(const GBuffer& text, const GBuffer& start)
{
    return text.GetLength() >= start.GetLength() &&
           std::memcmp(text.GetPtr(), start.GetPtr(), size_t(start.GetLength())) == 0;
}

bool Contains(const GBuffer& text, const GBuffer& part)
{
    // A part longer than the text makes last negative, so the result is false. An empty part
    // matches at offset 0, so an empty language matches every name.
    const int32_t last = text.GetLength() - part.GetLength();
    for (int32_t at = 0; at <= last; ++at)
        if (std::memcmp(text.GetPtr() + at, part.GetPtr(), size_t(part.GetLength())) == 0)
            return true;
    return false;
}

// The leaf begins with "wc" and the extension is "lng", in any case.
bool IsWildCardFile(const GPathName& path)
{
    GBuffer extension, start;
    return UpperASCII(path.GetExtension(), extension) && extension == GBuffer("LNG") &&
           UpperASCII(path.GetLeaf().GetSubstring(0, 2), start) && start == GBuffer("WC");
}

}  // namespace

// This form only records the parameters for ReadDefaultStringFile and
// GetDefaultAvailableLanguages; it reads no file.
void GStringPoolSupport::ReadStringFiles(const GPathName& folder, const GString& prefix, int32_t minVersion,
                                         int32_t maxVersion, int32_t versionLength)
{
    sLNGFolder = folder;
    sPrefix = prefix;
    sMinVersion = minVersion;
    sMaxVersion = maxVersion;
    sVersionLength = versionLength;
    sDefaultStringFileParamsSet = true;
}

int32_t GStringPoolSupport::ReadStringFiles(const GPathName& folder, const GString& prefix, int32_t minVersion,
                                            int32_t maxVersion, int32_t versionLength, const GString& language)
{
    // A folder that is empty or missing reads nothing and returns 0.
    if (folder.IsEmpty() || !FileSystem::TryFolderExists(folder))
        return 0;
    int32_t parsed = 0;
    for (GFileSystemIterator it(folder, cFilesOnly, cNoDescent); it != GFileSystemIterator::cEnd; ++it) {
        if (!IsStringFile(*it, prefix, minVersion, maxVersion, versionLength, language))
            continue;
        // Each matching file gets its own reader, which registers a table for every header it
        // meets.
        GStringFileReader reader(*it);
        reader.ParseStringFile();
        ++parsed;
    }
    // The count is of files parsed, not of strings.
    return parsed;
}

bool GStringPoolSupport::GetDefaultStringFileParams(GPathName& folder, GString& prefix, int32_t& minVersion,
                                                    int32_t& maxVersion, int32_t& versionLength)
{
    // This is false until the recording form of ReadStringFiles has run;
    // GStringPoolSupport::Finalize clears the flag.
    if (!sDefaultStringFileParamsSet)
        return false;
    folder = sLNGFolder;
    prefix = sPrefix;
    minVersion = sMinVersion;
    maxVersion = sMaxVersion;
    versionLength = sVersionLength;
    return true;
}

int32_t GStringPoolSupport::ReadDefaultStringFile(const GString& language)
{
    // The values outlive Finalize; an empty folder (nothing ever recorded)
    // reads nothing.
    return ReadStringFiles(sLNGFolder, sPrefix, sMinVersion, sMaxVersion, sVersionLength, language);
}

void GStringPoolSupport::ReadStringFilesAndWildCardFiles(const GPathName& folder, const GString& prefix,
                                                         int32_t minVersion, int32_t maxVersion,
                                                         int32_t versionLength)
{
    bool wildCards = false;
    // The scan stops at the first wild-card file.
    if (!folder.IsEmpty() && FileSystem::TryFolderExists(folder))
        for (GFileSystemIterator it(folder, cFilesOnly, cNoDescent); !wildCards && it != GFileSystemIterator::cEnd;
             ++it)
            wildCards = IsWildCardFile(*it);
    if (!wildCards) {
        // Without wild-card files, this only records the parameters; languages are read later, on
        // demand.
        ReadStringFiles(folder, prefix, minVersion, maxVersion, versionLength);
        return;
    }
    // With wild-card files, every file matching the prefix is read now, then every "WC" file under
    // the same version rules, and no parameters are recorded.
    ReadStringFiles(folder, prefix, minVersion, maxVersion, versionLength, GString());
    ReadStringFiles(folder, GString("WC"), minVersion, maxVersion, versionLength, GString());
}

bool GStringPoolSupport::IsStringFile(const GPathName& path, const GString& prefix, int32_t minVersion,
                                      int32_t maxVersion, int32_t versionLength)
{
    return IsStringFile(path, prefix, minVersion, maxVersion, versionLength, GString());
}

bool GStringPoolSupport::IsStringFile(const GPathName& path, const GString& prefix, int32_t minVersion,
                                      int32_t maxVersion, int32_t versionLength, const GString& language)
{
    GBuffer extension, name, code, start;
    // The extension must be "lng" in any case.
    if (!UpperASCII(path.GetExtension(), extension) || !(extension == GBuffer("LNG")))
        return false;
    if (!UpperASCII(path.GetLeafWithoutExtension(), name))
        return false;
    // A negative version length counts as no version digits.
    const int32_t digits = versionLength > 0 ? versionLength : 0;
    // A 64-bit sum keeps a long prefix plus language plus digits from overflowing.
    if (int64_t(name.GetLength()) < int64_t(prefix.GetLength()) + language.GetLength() + digits)
        return false;
    // The prefix keeps its case: only a prefix in capitals can match.
    if (prefix.GetBuffer(start, GASCIIEncoding::GetInstance()) != 1 || !StartsWith(name, start))
        return false;
    // The language code may appear anywhere in the name, including within the prefix or the
    // version digits.
    if (!UpperASCII(language, code) || !Contains(name, code))
        return false;
    // The version digits follow the prefix directly. With prefix "APP", length 3 and name
    // "APP012ENUS", the text "012" gives 12, which must lie between minVersion and maxVersion
    // inclusive.
    const GBuffer versionText(name.GetPtr() + start.GetLength(), digits);
    const int32_t version = versionText.GetInt32();
    return version >= minVersion && version <= maxVersion;
}

void GStringPoolSupport::GetDefaultAvailableLanguages(GTable<GString>& languages)
{
    languages.RemoveAll();
    // The list is empty when no parameters were recorded or the folder is missing.
    if (!sDefaultStringFileParamsSet || sLNGFolder.IsEmpty() || !FileSystem::TryFolderExists(sLNGFolder))
        return;
    for (GFileSystemIterator it(sLNGFolder, cFilesOnly, cNoDescent); it != GFileSystemIterator::cEnd; ++it) {
        if (!IsStringFile(*it, sPrefix, sMinVersion, sMaxVersion, sVersionLength))
            continue;
        // With the cache, each file is described through it. Without it, the file is parsed in
        // full, which also loads its strings into the pool.
        if (GLanguageInfoCache* cache = GLanguageInfoCache::GetInstance()) {
            languages.Append(cache->AddLanguageInfo(*it)->GetLanguageID());
        } else {
            // Without the cache (the core layer installs it) the file is
            // described afresh.
            GStringFileReader reader(*it);
            reader.ParseStringFile();
            languages.Append(reader.GetLanguageID());
        }
    }
}
