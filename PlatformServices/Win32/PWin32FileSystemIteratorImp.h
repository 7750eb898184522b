#pragma once
#include <cstdint>

#include <windows.h>

#include "GNonCopyable.h"
#include "GPathName.h"

// Lists a folder's entries one at a time, depth first, filtered by entry
// kind (1 files, 2 folders, 4 shortcuts, 8 hidden ones as well); options say
// where the listing goes (2 into sub-folders, 4 into shortcut targets, 8 into
// hidden ones as well). A sub-folder or a shortcut's target is listed by a
// nested iterator. A folder that is already being listed further up the
// chain is reported but not entered again, so shortcuts that lead back up
// cannot make the listing endless.
class PWin32FileSystemIteratorImp : private GNonCopyable {
public:
    enum SearchState {
        kStarting = 1,
        kListing = 2,
        kInSubfolder = 3,
        kInAliasTarget = 4,
        kEnded = 5
    };

    PWin32FileSystemIteratorImp();
    virtual ~PWin32FileSystemIteratorImp();

    // Starts over on folder (on its target when folder is a shortcut).
    bool BeginIterate(const GPathName& folder, int32_t kinds, int32_t options);
    // The next entry the kinds let through; false at the end.
    bool GetNextFileOrFolder(GPathName& entry);
    // Ends the listing; the search handle is closed with the iterator.
    void EndIterate() { mSearchState = kEnded; }
    int32_t GetSearchState() const { return mSearchState; }

private:
    void BeginSubIterate(const GPathName& folder, int32_t kinds, int32_t options);
    void PrepareIterate(int32_t kinds, int32_t options);
    bool GetFirstObject(GPathName& entry);
    bool GetNextObject(GPathName& entry);
    bool CheckFound(const GPathName& entry);
    bool CheckFoundFolder(const GPathName& entry);
    bool CheckFoundFileOrLink(const GPathName& entry);
    void CheckForErrors(int32_t) {}
    bool IsHiddenEntry() const;
    bool IsOnChain(const GPathName& folder) const;
    void StartSubIterator(const GPathName& path, bool singleEntry, int32_t state);
    void CloseSearch();

    int32_t mSearchState = kEnded;
    GPathName mFolder;
    WIN32_FIND_DATAW* mFindData;
    HANDLE mFindHandle = INVALID_HANDLE_VALUE;
    int32_t mKinds = 0;
    int32_t mOptions = 0;
    bool mSingleEntry = false;
    PWin32FileSystemIteratorImp* mSubIterator = nullptr;
    bool mOwnsSubIterator = false;
    // The iterator that started this one, for the cycle test.
    const PWin32FileSystemIteratorImp* mParent = nullptr;
};
