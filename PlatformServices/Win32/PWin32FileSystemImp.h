#pragma once
#include <cstdint>

// Windows names CreateFile as a macro; every user sees the same member name.
#include <windows.h>

class GDateTime;
class GFileType;
class GPathName;
class GString;
template <class Imp> class GFileSystemBase;

// The Windows file system behind the portable facade GFileSystemBase: every
// member does one system operation on one path; the facade checks the paths,
// keeps the special folders and runs the recursive work. Shortcut files
// (".lnk", marked as links by the shell) are the framework's aliases; members
// that "resolve" work on a shortcut's target. Win32 failures are thrown as
// PWin32SystemException with the Windows code, shell failures as 40072.
// Operations push an exception context while they run: the path, or
// "Moving %1 to %2" (40075), "Copying %1 to %2" (40076) and "Creating Alias
// %1 to %2" (40078) with both paths.
// The permission members (Get/Set/CopyPermissions and their Alias forms,
// CheckIfOwner, IsWritable, SetWritable) work over access-control lists
// (see the Permissions section below).
class PWin32FileSystemImp {
public:
    enum LockedStatus { kUnlocked = 1, kLocked = 2 };
    enum VolumeType {
        kUnknownVolume = 0,
        kFixedVolume = 1,
        kNetworkVolume = 2,
        kCDROMVolume = 3,
        kNoRootVolume = 4,
        kRemovableVolume = 5,
        kRAMDiskVolume = 6
    };
    // Whose permissions: combined as bits by the setters.
    enum UserType { kOwner = 1, kGroup = 2, kOthers = 4, kEveryone = 7, kCurrentUser = 8 };

    // Whether a path whose attributes were already read is a shortcut.
    static bool IsAliasWithAttributes(const GPathName& path, int32_t attributes);

protected:
    template <class Imp> friend class GFileSystemBase;

    // Existence and creation.
    static bool FolderExists(const GPathName& path);
    static bool FileExists(const GPathName& path);
    static bool CreateFolder(const GPathName& path);
    static bool CreateFile(const GPathName& path);
    // Gives the path the type's extension first when replaceExtension is set.
    static bool CreateFile(GPathName& path, const GFileType* type, bool replaceExtension);

    // Removal; read-only entries are removed as well.
    static bool RemoveFile(const GPathName& path);
    static bool RemoveFolderOnly(const GPathName& path);
    static void MoveFileToTrash(const GPathName& path);
    static void MoveFolderToTrash(const GPathName& path);

    // Renaming and moving.
    // Renames within the folder; a shortcut keeps its ".lnk". With
    // replaceExtension the new name gets the type's extension.
    static void RenameFile(GPathName& path, const GString& newName, const GFileType* type = nullptr,
                           bool replaceExtension = false);
    static void RenameFolder(GPathName& path, const GString& newName);
    static void MoveFileTo(const GPathName& file, const GPathName& folder, GPathName& result,
                           bool overwrite);
    static void MoveFileTo(const GPathName& file, const GPathName& folder, bool overwrite);
    // Moves a folder into a folder on the same volume. A folder already at
    // the destination stays unless overwrite is set, when the new one
    // replaces it (PWin32Replacement: the old one is moved aside and removed
    // only once the new one is in place; a move that fails puts it back).
    // Moving a folder to where it is does nothing; a destination inside the
    // source, or one that holds the source and would be replaced, is refused
    // (40068). On failure result names the source again.
    static void MoveFolderTo(const GPathName& source, const GPathName& folder, GPathName& result,
                             bool overwrite);

    // Copies. A shortcut source is followed when resolve is set; without it
    // the shortcut itself is copied (as a shortcut). The copy keeps the
    // source's attributes and last-write time.
    static void CopyAndRenameFile(const GPathName& source, const GPathName& destination,
                                  bool overwrite, bool resolve);
    // Copies a file into a folder: a shortcut's target under the shortcut's
    // name without ".lnk".
    static void CopyFileTo(const GPathName& file, const GPathName& folder, GPathName& result,
                           bool overwrite);

    // Permissions: the owner's (1), everyone's (7) and the current user's (8)
    // rights; the group (2) and others (4) alone cannot be read (E_FAIL) and
    // are never written. A right is held when every bit of its mask is
    // granted; setting writes a grant and a deny entry per user type.
    static void GetPermissions(const GPathName& path, UserType user, bool* read, bool* write,
                               bool* execute);
    static void SetPermissions(const GPathName& path, int32_t users, bool read, bool write,
                               bool execute);
    static void GetAliasPermissions(const GPathName& path, int32_t user, bool* read, bool* write,
                                    bool* execute);
    static void SetAliasPermissions(const GPathName& path, int32_t users, bool read, bool write,
                                    bool execute);
    static void CopyPermissions(const GPathName& from, const GPathName& to);
    static void CopyAliasPermissions(const GPathName& from, const GPathName& to);
    static bool CheckIfOwner(const GPathName& path);
    static bool CheckAliasIfOwner(const GPathName& path);
    static bool IsWritable(const GPathName& path);
    static void SetWritable(const GPathName& path, bool writable);

    // Attributes.
    static bool IsHidden(const GPathName& path);
    static void SetHidden(const GPathName& path, bool hidden);
    static LockedStatus GetObjectLocked(const GPathName& path);
    static void SetObjectLocked(const GPathName& path, bool locked);
    static LockedStatus GetAliasObjectLocked(const GPathName& path);
    static void SetAliasObjectLocked(const GPathName& path, bool locked);
    static bool IsNameLocked(const GPathName&) { return false; }
    static void SetNameLocked(const GPathName&, bool) {}
    static bool FileInUse(const GPathName& path);
    static bool IsBeingCopied(const GPathName&) { return false; }

    // Shortcuts. The calling thread must have COM initialised.
    static bool IsAlias(const GPathName& path);
    static void GetAliasTarget(const GPathName& alias, GPathName& target);
    static bool AliasHasTarget(const GPathName& alias, GPathName& target);
    static void CreateAlias(GPathName& alias, const GPathName& target, const GString& description);

    // Folders of the system, of the user and of this program.
    static void GetUserHomeFolder(GPathName& out);
    static void GetUserDocumentsFolder(GPathName& out);
    static void GetApplicationsFolder(GPathName& out);
    static void GetApplicationsFolder32(GPathName& out);
    static void GetGlobalPreferenceFolder(GPathName& out);
    static void GetUserPreferenceFolder(GPathName& out);
    static void GetUserApplicationDataFolder(GPathName& out);
    static void GetDesktopFolder(GPathName& out);
    static void GetCommonAppDataFolder(GPathName& out);
    static void GetGlobalSystemFolder(GPathName& out);
    static void GetSystemFolder(GPathName& out);
    // The empty path when the system names no temporary folder.
    static void GetGlobalTempFolder(GPathName& out);
    static void GetCurrentFolder(GPathName& out);
    static void GetApplicationPath(GPathName& out);
    static void GetDllPath(GPathName& out);
    static void GetResourceFolder(GPathName& out);
    static void GetDebugFolder(GPathName& out);

    // Dates in UTC, to the second.
    static void GetCreationDateTime(const GPathName& path, GDateTime& date);
    static void GetModificationDateTime(const GPathName& path, GDateTime& date);
    static void SetCreationDateTime(const GPathName& path, const GDateTime& date);
    static void SetModificationDateTime(const GPathName& path, const GDateTime& date);

    // Volumes and programs.
    static VolumeType GetVolumeType(const GPathName& path, bool resolve);
    static bool IsOnSameVolume(const GPathName& a, const GPathName& b);
    static bool GetUNCPath(const GPathName& path, GPathName& unc);
    static bool VolumeNameExists(const GString&) { return false; }
    static bool IsSameFileOrFolder(const GPathName& a, const GPathName& b, bool flag);
    // Whether inner is folder or lies in it, also when a junction gives one of
    // them another path: the identity of the folders on inner's way up tells.
    static bool IsAtOrBelow(const GPathName& inner, const GPathName& folder);
    static bool IsApplication(const GPathName& path);
    static void GetApplicationVersion(const GPathName& path, int32_t& major, int32_t& minor);
    static void FindRealExecutable(const GPathName& in, GPathName& out);

    // File types: Windows keeps none beyond the extension.
    static const GFileType* GetFileTypePtr(const GPathName& path);
    static void SetFileType(GPathName& path, const GFileType& type, bool changeExtension);

private:
    static void GetSHFolder(int32_t csidl, GPathName& out);
    static GPathName ResolveAlias(const GPathName& path);
    // Writes a copy of the shortcut from as the shortcut to, replacing a file
    // there (a read-only one too) only once the copy is whole.
    static void CopyAlias(const GPathName& from, const GPathName& to);
    // The refusals of CopyFileW over an existing file that a copy written
    // beside it would not meet: the file itself (32), a hidden or system file
    // that the copy would not keep so (5).
    static void RefuseCopyOver(const GPathName& from, const GPathName& to);
    // The hidden and system attributes of the file at path, which a file
    // written over it must name again; 0 for a folder or where there is none.
    static DWORD HiddenOrSystem(const GPathName& path);
    // Whether the two paths name one file or folder as they stand, without
    // following shortcuts: equal paths, or the same file of the same volume.
    static bool IsSameEntry(const GPathName& a, const GPathName& b);
    // MoveFileExW of a folder, raising its error.
    static void MoveFolder(const GPathName& source, const GPathName& destination, bool overwrite);
    // The Windows error that moving the folder source to result would meet
    // (another volume, a source open without delete sharing), or 0: asked
    // before an existing result is moved aside for the move.
    static DWORD FolderMoveRefusal(const GPathName& source, const GPathName& result);
    static void MoveToTrash(const GPathName& path);
    static bool GetFileAttribute(const GPathName& path, int32_t attribute, bool resolve);
    static void SetFileAttribute(const GPathName& path, int32_t attribute, bool on, bool resolve);
    static void ReadDate(const GPathName& path, bool creation, GDateTime& date);
    static void WriteDate(const GPathName& path, bool creation, const GDateTime& date);
    static bool GetVolumeRoot(const GPathName& path, GPathName& root);
};
