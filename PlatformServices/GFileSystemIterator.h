#pragma once
#include <cstdint>

#include "GPathName.h"
#include "PWin32FileSystemIteratorImp.h"

// A folder's entries as an input iterator: each step gives the full path of
// the next entry that the entry-kind mask (1 files, 2 folders, 4 aliases,
// 8 hidden ones as well) lets through, going down as the descent mask says
// (2 sub-folders, 4 alias targets, 8 hidden ones as well). A folder whose
// listing has no entry equals the end iterator at once.
class GFileSystemIterator : public PWin32FileSystemIteratorImp {
public:
    // The end iterator.
    GFileSystemIterator() = default;
    GFileSystemIterator(const GPathName& folder, int32_t kinds, int32_t descent);
    ~GFileSystemIterator() override;

    GFileSystemIterator& operator++();
    const GPathName& operator*() const { return *mCurrent; }
    const GPathName* operator->() const { return mCurrent; }
    bool CurrentFileOrFolderIsValid() const { return mCurrent != nullptr; }

    // Equal when both are at the end, or when both stand on equal paths in
    // the same search state.
    bool operator==(const GFileSystemIterator& other) const;
    bool operator!=(const GFileSystemIterator& other) const { return !(*this == other); }

    static const GFileSystemIterator cEnd;

private:
    void Advance();
    void Release();

    GPathName* mCurrent = nullptr;
    bool mOwnsCurrent = false;
};
