// Folder listings over FindFirstFileW and FindNextFileW.
#include "PWin32FileSystemIteratorImp.h"

#include <string>

#include "GFileSystemBase.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"

using namespace PWin32FileSystemText;

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

// The first line holds bits for the kinds argument and the second line bits for the options
// argument. They share values, so bit 2 means "list folders" in kinds but "descend into folders"
// in options.
constexpr int32_t cFiles = 1, cFolders = 2, cAliases = 4, cHiddenToo = 8;
constexpr int32_t cIntoFolders = 2, cIntoAliases = 4, cIntoHidden = 8;

// FindFirstFileW lists "." and ".." in a folder. Descending into them would revisit the folder
// itself or its parent.
bool IsDotName(const WCHAR* name)
{
    return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

}  // namespace

PWin32FileSystemIteratorImp::PWin32FileSystemIteratorImp() : mFindData(new WIN32_FIND_DATAW{})
{
}

// A sub-iterator is deleted only when this iterator created it; the raw parent pointers along the
// chain depend on that ownership.
PWin32FileSystemIteratorImp::~PWin32FileSystemIteratorImp()
{
    CloseSearch();
    delete mFindData;
    if (mOwnsSubIterator)
        delete mSubIterator;
}

void PWin32FileSystemIteratorImp::CloseSearch()
{
    if (mFindHandle != INVALID_HANDLE_VALUE)
        FindClose(mFindHandle);
    mFindHandle = INVALID_HANDLE_VALUE;
}

bool PWin32FileSystemIteratorImp::BeginIterate(const GPathName& folder, int32_t kinds,
                                               int32_t options)
{
    // Only the top listing resolves an alias itself. Sub-listings get an already resolved path
    // from StartSubIterator.
    mFolder = GFileSystem::IsAlias(folder) ? GFileSystem::GetAliasTarget(folder) : folder;
    PrepareIterate(kinds, options);
    return true;
}

void PWin32FileSystemIteratorImp::BeginSubIterate(const GPathName& folder, int32_t kinds,
                                                  int32_t options)
{
    mFolder = folder;
    PrepareIterate(kinds, options);
}

void PWin32FileSystemIteratorImp::PrepareIterate(int32_t kinds, int32_t options)
{
    // A search left open by an earlier listing ends here.
    CloseSearch();
    mSearchState = kStarting;
    mKinds = kinds;
    mOptions = options;
}

bool PWin32FileSystemIteratorImp::GetFirstObject(GPathName& entry)
{
    GPathName pattern = mFolder;
    // A single-entry iterator searches for the path itself, so it yields exactly that path as its
    // entry instead of a folder's contents.
    if (!mSingleEntry)
        pattern /= GPathName("*.*");
    const std::u16string text = ApiPath(pattern);
    mFindHandle = FindFirstFileW(text.c_str(), mFindData);
    if (mFindHandle == INVALID_HANDLE_VALUE) {
        // A missing or unreadable folder simply has no entries.
        entry.Clear();
        return false;
    }
    entry = mFolder;
    // When the first name is ".", the entry stays the folder itself, and CheckFoundFolder then
    // drops it as a dot name.
    if (!mSingleEntry && !(mFindData->cFileName[0] == u'.' && mFindData->cFileName[1] == 0))
        entry /= GPathName(FromWide(mFindData->cFileName));
    return true;
}

bool PWin32FileSystemIteratorImp::GetNextObject(GPathName& entry)
{
    if (mFindHandle != INVALID_HANDLE_VALUE && FindNextFileW(mFindHandle, mFindData)) {
        entry = mFolder;
        if (!mSingleEntry)
            entry /= GPathName(FromWide(mFindData->cFileName));
        return true;
    }
    // Every failure ends the listing: the find data no longer names an
    // entry, whatever the last error says.
    CheckForErrors(int32_t(GetLastError()));
    CloseSearch();
    entry.Clear();
    return false;
}

bool PWin32FileSystemIteratorImp::IsHiddenEntry() const
{
    return (mFindData->dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool PWin32FileSystemIteratorImp::IsOnChain(const GPathName& folder) const
{
    // A junction reaches a folder on the chain under another path: only
    // the folder's identity tells.
    const bool linked = (mFindData->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    for (const PWin32FileSystemIteratorImp* at = this; at; at = at->mParent) {
        // Single-entry iterators list an alias target, not a folder's contents, so they are not
        // folders being walked.
        if (at->mSingleEntry)
            continue;
        // Finding the entry anywhere up the chain stops descent into it, which would otherwise
        // list the same folder without end.
        if (at->mFolder == folder || (linked && GFileSystem::IsSameFileOrFolder(folder, at->mFolder, false)))
            return true;
    }
    return false;
}

void PWin32FileSystemIteratorImp::StartSubIterator(const GPathName& path, bool singleEntry,
                                                   int32_t state)
{
    // The sub-listing inherits kinds and options and links back through mParent for IsOnChain.
    // Setting mSearchState makes GetNextFileOrFolder drain it before this listing continues.
    auto* sub = new PWin32FileSystemIteratorImp;
    sub->mSingleEntry = singleEntry;
    sub->mParent = this;
    sub->BeginSubIterate(path, mKinds, mOptions);
    if (mOwnsSubIterator)
        delete mSubIterator;
    mSubIterator = sub;
    mOwnsSubIterator = true;
    mSearchState = state;
}

bool PWin32FileSystemIteratorImp::CheckFound(const GPathName& entry)
{
    return (mFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CheckFoundFolder(entry)
                                                                    : CheckFoundFileOrLink(entry);
}

bool PWin32FileSystemIteratorImp::CheckFoundFolder(const GPathName& entry)
{
    if (IsDotName(mFindData->cFileName))
        return false;
    const bool hidden = IsHiddenEntry();
    // The sub-listing starts before the folder itself is returned, so a folder is reported first
    // and its contents follow. Hidden folders are entered only with cIntoHidden, and folders
    // already on the chain are never entered.
    if ((mOptions & cIntoFolders) && (!hidden || (mOptions & cIntoHidden)) && !IsOnChain(entry))
        StartSubIterator(entry, false, kInSubfolder);
    return (mKinds & cFolders) && (!hidden || (mKinds & cHiddenToo));
}

bool PWin32FileSystemIteratorImp::CheckFoundFileOrLink(const GPathName& entry)
{
    const bool isAlias =
        PWin32FileSystemImp::IsAliasWithAttributes(entry, int32_t(mFindData->dwFileAttributes));
    const bool hidden = IsHiddenEntry();
    // The alias target is listed as a single entry, so the target path itself comes next. If that
    // target is a folder, its own CheckFoundFolder may descend further.
    if ((mOptions & cIntoAliases) && (!hidden || (mOptions & cIntoHidden)) && isAlias)
        StartSubIterator(GFileSystem::GetAliasTarget(entry), true, kInAliasTarget);
    // An alias needs cAliases and a plain file needs cFiles. For example, kinds 5
    // (cFiles|cAliases) reports both, while hidden ones also need cHiddenToo.
    return (mKinds & (isAlias ? cAliases : cFiles)) && (!hidden || (mKinds & cHiddenToo));
}

bool PWin32FileSystemIteratorImp::GetNextFileOrFolder(GPathName& entry)
{
    for (;;) {
        switch (mSearchState) {
        case kStarting: {
            const bool found = GetFirstObject(entry);
            // The state is set before CheckFound, because CheckFound may switch it to a
            // sub-listing state that must not be overwritten.
            mSearchState = found ? kListing : kEnded;
            if (found && CheckFound(entry))
                return true;
            break;
        }
        case kListing:
            if (!GetNextObject(entry))
                mSearchState = kEnded;
            else if (CheckFound(entry))
                return true;
            break;
        case kInSubfolder:
        case kInAliasTarget:
            // Once the sub-listing runs dry, it is ended and listing resumes with this folder's
            // next entry.
            if (mSubIterator->GetNextFileOrFolder(entry))
                return true;
            entry.Clear();
            mSubIterator->EndIterate();
            mSearchState = kListing;
            break;
        default:
            return false;
        }
    }
}
