#pragma once
#include <cstdint>

#include <ctime>
#include <string>

#include "GBuffer.h"
#include "GDateTime.h"
#include "GDict.h"
#include "GException.h"
#include "GFileSystemIterator.h"
#include "GFileSystemSupport.h"
#include "GFileType.h"
#include "GPathName.h"
#include "GRandom.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"
#include "PWin32SystemException.h"

// The file-system facade: static operations only. Every operation that takes
// paths refuses relative ones (40068) and hands the work to the platform
// layer Imp; the "Try" forms answer false instead of throwing. Well-known
// folders are found by special-path id, computed on first use; a layer may
// override any id before it asks for it. Nothing here is locked: layers
// register their paths while they start, before other threads ask.
//
// The recursive operations (removing, copying, dates and permissions of whole
// folders) list each folder once before they change it, and never go into a
// folder that they are already working in further up: a shortcut that leads
// back up is treated as a shortcut, not followed again.
// The permission forwards (GetPermissions, SetPermissions, their Alias forms,
// CheckIfOwner, IsWritable, SetWritable) reach the platform's access-control
// members.
template <class Imp>
class GFileSystemBase : public Imp {
public:
    // Folders of the platform (no path check).
    static GPathName GetCurrentFolder() { return Get(&Imp::GetCurrentFolder); }
    static GPathName GetApplicationPath() { return Get(&Imp::GetApplicationPath); }
    static GPathName GetDllPath() { return Get(&Imp::GetDllPath); }
    static GPathName GetResourceFolder() { return Get(&Imp::GetResourceFolder); }
    static GPathName GetDebugFolder() { return Get(&Imp::GetDebugFolder); }
    static GPathName GetUserHomeFolder() { return Get(&Imp::GetUserHomeFolder); }
    static GPathName GetUserDocumentsFolder() { return Get(&Imp::GetUserDocumentsFolder); }
    static GPathName GetApplicationsFolder() { return Get(&Imp::GetApplicationsFolder); }
    static GPathName Get32BitApplicationsFolder() { return Get(&Imp::GetApplicationsFolder32); }
    static GPathName GetDesktopFolder() { return Get(&Imp::GetDesktopFolder); }
    static GPathName GetCommonAppDataFolder() { return Get(&Imp::GetCommonAppDataFolder); }
    static GPathName GetSystemFolder() { return Get(&Imp::GetSystemFolder); }
    static GPathName GetGlobalSystemFolder() { return Get(&Imp::GetGlobalSystemFolder); }

    // Existence and creation.
    static bool FolderExists(const GPathName& path) { return Checked(path), Imp::FolderExists(path); }
    static bool FileExists(const GPathName& path) { return Checked(path), Imp::FileExists(path); }
    static bool CreateFolder(const GPathName& path) { return Checked(path), Imp::CreateFolder(path); }
    static bool CreateFile(const GPathName& path) { return Checked(path), Imp::CreateFile(path); }
    // With replaceExtension the path first gets the type's extension.
    static bool CreateFile(GPathName& path, const GFileType* type, bool replaceExtension)
    {
        return Checked(path), Imp::CreateFile(path, type, replaceExtension);
    }
    static bool VolumeNameExists(const GString& name) { return Imp::VolumeNameExists(name); }

    // Removal.
    static bool RemoveFile(const GPathName& path) { return Checked(path), Imp::RemoveFile(path); }
    static bool RemoveFolderOnly(const GPathName& path)
    {
        return Checked(path), Imp::RemoveFolderOnly(path);
    }
    static void MoveFileToTrash(const GPathName& path) { Checked(path), Imp::MoveFileToTrash(path); }
    static void MoveFolderToTrash(const GPathName& path)
    {
        Checked(path), Imp::MoveFolderToTrash(path);
    }

    // Moving and renaming.
    static void MoveFileTo(const GPathName& file, const GPathName& folder, bool replace)
    {
        Checked(file), Checked(folder), Imp::MoveFileTo(file, folder, replace);
    }
    static void MoveFileTo(const GPathName& file, const GPathName& folder, GPathName& result,
                           bool replace)
    {
        Checked(file), Checked(folder), Imp::MoveFileTo(file, folder, result, replace);
    }
    static void RenameFile(GPathName& path, const GString& newName, const GFileType* type = nullptr,
                           bool replaceExtension = false)
    {
        Checked(path), Imp::RenameFile(path, newName, type, replaceExtension);
    }
    // Moves a folder into a folder; see PWin32FileSystemImp::MoveFolderTo.
    static void MoveFolderTo(const GPathName& source, const GPathName& folder, GPathName& result,
                             bool replace)
    {
        Checked(source), Checked(folder), Imp::MoveFolderTo(source, folder, result, replace);
    }

    // Copying files. An existing destination is an error unless replace is set.
    static void CopyFileTo(const GPathName& file, const GPathName& folder, GPathName& result,
                           bool replace)
    {
        Checked(file), Checked(folder), Imp::CopyFileTo(file, folder, result, replace);
    }
    static void CopyAndRenameFile(const GPathName& source, const GPathName& destination, bool replace,
                                  bool resolve)
    {
        Checked(source), Checked(destination);
        Imp::CopyAndRenameFile(source, destination, replace, resolve);
    }
    static void RenameFolder(GPathName& path, const GString& newName)
    {
        Checked(path), Imp::RenameFolder(path, newName);
    }

    // Dates.
    static void GetCreationDateTime(const GPathName& path, GDateTime& date)
    {
        Checked(path), Imp::GetCreationDateTime(path, date);
    }
    static void SetCreationDateTime(const GPathName& path, const GDateTime& date)
    {
        Checked(path), Imp::SetCreationDateTime(path, date);
    }
    static void GetModificationDateTime(const GPathName& path, GDateTime& date)
    {
        Checked(path), Imp::GetModificationDateTime(path, date);
    }
    static void SetModificationDateTime(const GPathName& path, const GDateTime& date)
    {
        Checked(path), Imp::SetModificationDateTime(path, date);
    }

    // Attributes and aliases.
    static bool IsHidden(const GPathName& path) { return Checked(path), Imp::IsHidden(path); }
    static void SetHidden(const GPathName& path, bool on) { Checked(path), Imp::SetHidden(path, on); }
    static bool IsAlias(const GPathName& path) { return Checked(path), Imp::IsAlias(path); }
    static bool AliasHasTarget(const GPathName& alias, GPathName& target)
    {
        return Checked(alias), Imp::AliasHasTarget(alias, target);
    }
    static GPathName GetAliasTarget(const GPathName& alias)
    {
        Checked(alias);
        GPathName target;
        Imp::GetAliasTarget(alias, target);
        return target;
    }
    static GPathName CreateAlias(const GPathName& alias, const GPathName& target,
                                 const GString& description)
    {
        Checked(alias), Checked(target);
        GPathName made = alias;
        Imp::CreateAlias(made, target, description);
        return made;
    }
    static bool IsNameLocked(const GPathName& path) { return Checked(path), Imp::IsNameLocked(path); }
    static void SetNameLocked(const GPathName& path, bool on) { Checked(path), Imp::SetNameLocked(path, on); }
    static typename Imp::LockedStatus GetObjectLocked(const GPathName& path)
    {
        return Checked(path), Imp::GetObjectLocked(path);
    }
    static void SetObjectLocked(const GPathName& path, bool on)
    {
        Checked(path), Imp::SetObjectLocked(path, on);
    }
    static typename Imp::LockedStatus GetAliasObjectLocked(const GPathName& path)
    {
        return Checked(path), Imp::GetAliasObjectLocked(path);
    }
    static void SetAliasObjectLocked(const GPathName& path, bool on)
    {
        Checked(path), Imp::SetAliasObjectLocked(path, on);
    }
    static bool FileInUse(const GPathName& path) { return Checked(path), Imp::FileInUse(path); }

    // Permissions and ownership.
    static void SetPermissions(const GPathName& path, int32_t users, bool read, bool write,
                               bool execute)
    {
        Checked(path), Imp::SetPermissions(path, users, read, write, execute);
    }
    static void GetPermissions(const GPathName& path, typename Imp::UserType user, bool* read,
                               bool* write, bool* execute)
    {
        Checked(path), Imp::GetPermissions(path, user, read, write, execute);
    }
    static void SetAliasPermissions(const GPathName& path, int32_t users, bool read, bool write,
                                    bool execute)
    {
        Checked(path), Imp::SetAliasPermissions(path, users, read, write, execute);
    }
    static void GetAliasPermissions(const GPathName& path, int32_t user, bool* read, bool* write,
                                    bool* execute)
    {
        Checked(path), Imp::GetAliasPermissions(path, user, read, write, execute);
    }
    static void CopyPermissions(const GPathName& from, const GPathName& to)
    {
        Checked(from), Checked(to), Imp::CopyPermissions(from, to);
    }
    static void CopyAliasPermissions(const GPathName& from, const GPathName& to)
    {
        Checked(from), Checked(to), Imp::CopyAliasPermissions(from, to);
    }
    static bool CheckIfOwner(const GPathName& path) { return Checked(path), Imp::CheckIfOwner(path); }
    static bool CheckAliasIfOwner(const GPathName& path)
    {
        return Checked(path), Imp::CheckAliasIfOwner(path);
    }
    static bool IsWritable(const GPathName& path) { return Checked(path), Imp::IsWritable(path); }
    static void SetWritable(const GPathName& path, bool on) { Checked(path), Imp::SetWritable(path, on); }
    static bool IsBeingCopied(const GPathName& path) { return Checked(path), Imp::IsBeingCopied(path); }

    // Volumes and programs.
    static typename Imp::VolumeType GetVolumeType(const GPathName& path, bool followAlias)
    {
        return Checked(path), Imp::GetVolumeType(path, followAlias);
    }
    static bool IsOnSameVolume(const GPathName& a, const GPathName& b)
    {
        return Checked(a), Checked(b), Imp::IsOnSameVolume(a, b);
    }
    static bool IsSameFileOrFolder(const GPathName& a, const GPathName& b, bool flag)
    {
        return Imp::IsSameFileOrFolder(a, b, flag);
    }
    static bool GetUNCPath(const GPathName& path, GPathName& unc)
    {
        return Checked(path), Imp::GetUNCPath(path, unc);
    }
    static bool IsApplication(const GPathName& path) { return Checked(path), Imp::IsApplication(path); }
    static void FindRealExecutable(const GPathName& path, GPathName& result)
    {
        Checked(path), Imp::FindRealExecutable(path, result);
    }
    static void GetApplicationVersion(const GPathName& path, int32_t& major, int32_t& minor)
    {
        Checked(path), Imp::GetApplicationVersion(path, major, minor);
    }
    static const GFileType* GetFileTypePtr(const GPathName& path)
    {
        return Checked(path), Imp::GetFileTypePtr(path);
    }
    static void SetFileType(GPathName& path, const GFileType& type, bool changeExtension)
    {
        Checked(path), Imp::SetFileType(path, type, changeExtension);
    }

    // The "Try" forms: false for a relative path and for any failure.
    static bool TryFolderExists(const GPathName& path)
    {
        return Try([&] { return FolderExists(path); });
    }
    static bool TryFileExists(const GPathName& path)
    {
        return Try([&] { return FileExists(path); });
    }
    static bool TryToRemoveFile(const GPathName& path)
    {
        return Try([&] { return RemoveFile(path), true; });
    }
    static bool TryMoveFileToTrash(const GPathName& path)
    {
        return Try([&] { return MoveFileToTrash(path), true; });
    }

    // Removing folders. Kinds: 1 files, 2 folders, 4 aliases, 8 hidden ones
    // as well (-1 everything). Descent: 2 into sub-folders, 4 into alias
    // targets (removing them too), 8 into hidden ones as well. What the
    // masks keep stays, and so does every folder above it; the answer is
    // false only when the folder did not exist. ".DS_Store" files always go.
    static bool RemoveFolder(const GPathName& folder, int32_t kinds, int32_t descent)
    {
        Checked(folder);
        if (!Imp::FolderExists(folder))
            return false;
        const bool alias = Imp::IsAlias(folder);
        if ((alias && !(descent & cIntoAliases)) || IsLinkedFolder(folder)) {
            Imp::RemoveFolderOnly(folder);
            return true;
        }
        // Resolved first: the target may hold the shortcut, which then goes
        // with the content.
        const GPathName listed = Listed(folder);
        Chain chain;
        if (RecursiveRemoveFolder(folder, kinds, descent, chain))
            RemoveFolderAndTarget(folder, listed);
        return true;
    }
    static bool TryToRemoveFolder(const GPathName& folder, int32_t kinds, int32_t descent)
    {
        return Try([&] { return RemoveFolder(folder, kinds, descent), true; });
    }
    // The content only; the folder itself stays.
    static void RemoveFolderContent(const GPathName& folder, int32_t kinds, int32_t descent)
    {
        Checked(folder);
        Chain chain;
        RecursiveRemoveFolder(folder, kinds, descent, chain);
    }
    static bool TryToRemoveFolderContent(const GPathName& folder, int32_t kinds, int32_t descent)
    {
        return Try([&] { return RemoveFolderContent(folder, kinds, descent), true; });
    }

    // Copying folders. CopyFolderTo makes parent/leaf of source (40065 when
    // it exists and replace is not set) with everything in it, then gives it
    // the source's modification date, permissions and read-only state. A
    // folder is never copied into itself (40068).
    static void CopyFolderTo(const GPathName& source, const GPathName& parent, GPathName& result,
                             bool replace)
    {
        Checked(source), Checked(parent);
        Chain chain;
        CopyFolderTo(source, parent, result, replace, chain);
    }
    // Copies what source holds into destination, keeping files that are
    // there already unless replace is set; no dates, permissions or states.
    static void CopyFolderContentsTo(const GPathName& source, const GPathName& destination,
                                     bool replace)
    {
        Checked(source), Checked(destination);
        Chain chain;
        CopyFolderContentsTo(source, destination, replace, chain);
    }

    // Creation and then modification date of source set on destination.
    static void CopyDateTimeInfo(const GPathName& source, const GPathName& destination)
    {
        Checked(source), Checked(destination);
        GDateTime date;
        Imp::GetCreationDateTime(source, date);
        Imp::SetCreationDateTime(destination, date);
        Imp::GetModificationDateTime(source, date);
        Imp::SetModificationDateTime(destination, date);
    }
    // The dates of every entry below source set on the entry of the same
    // name below destination; the two folders themselves keep theirs.
    static void CopyDateTimeInfoRecursive(const GPathName& source, const GPathName& destination)
    {
        Checked(source), Checked(destination);
        Chain chain;
        CopyDatesBelow(source, destination, chain);
    }
    // The same for permissions; entries that are neither file nor folder are skipped.
    static void CopyPermissionsRecursive(const GPathName& source, const GPathName& destination)
    {
        Checked(source), Checked(destination);
        Chain chain;
        CopyPermissionsBelow(source, destination, chain);
    }

    // Unique names: the run of 'X' after the first "_X" (or from the first
    // 'X'; "XXXXX" added when there is none) is replaced by a counter until
    // a new file or folder is made. Creation is exclusive, so two processes
    // drawing the same number never both get it. Only a name that exists
    // moves on to the next number: any other error of the creation passes on
    // at once (the result emptied). 40063 when the range is used up.
    static void CreateUniqueFile(const GPathName& pattern, GPathName& result,
                                 const GFileType* type = nullptr, bool replaceExtension = false)
    {
        CreateUniqueObject(pattern, true, result, type, replaceExtension);
    }
    static void CreateUniqueFolder(const GPathName& pattern, GPathName& result)
    {
        CreateUniqueObject(pattern, false, result, nullptr, false);
    }

    // Special paths. A registered path is returned as a copy; an id is
    // computed on first request; 40010 when it has no path even then.
    static GPathName GetSpecialPath(int32_t id)
    {
        if (const GPathName* known = GFileSystemSupport::sSpecialPaths.Lookup(id))
            return *known;
        SetSpecialPathToDefault(id);
        if (const GPathName* known = GFileSystemSupport::sSpecialPaths.Lookup(id))
            return *known;
        throw GSimpleException(40010);
    }
    static void AddSpecialPath(int32_t id, const GPathName& path)
    {
        GFileSystemSupport::sSpecialPaths.Set(id, path);
    }
    static void RemoveSpecialPath(int32_t id) { GFileSystemSupport::sSpecialPaths.Remove(id); }
    static void RemoveAllSpecialPaths() { GFileSystemSupport::sSpecialPaths.RemoveAll(); }
    // An id without a default registers nothing, so that asking for it
    // throws 40010 rather than answering an empty path.
    static void SetSpecialPathToDefault(int32_t id)
    {
        GPathName path;
        if (DefaultSpecialPath(id, path))
            GFileSystemSupport::sSpecialPaths.Set(id, path);
    }

protected:
    static void ThrowIfRelative(const GPathName& path) { GFileSystemSupport::ThrowIfRelative(path); }

private:
    enum { cFileKind = 1, cFolderKind = 2, cAliasKind = 4, cHiddenKind = 8 };
    enum { cIntoFolders = 2, cIntoAliases = 4, cIntoHidden = 8 };
    enum { cReparsePointAttribute = 0x400 };

    // The folders a recursive operation is working in, outermost first, as
    // their listed (alias-resolved) paths.
    using Chain = GTable<GString>;
    class ChainLink {
    public:
        ChainLink(Chain& chain, const GPathName& folder) : mChain(chain)
        {
            mChain.Append(Listed(folder).GetCrossPlatformString());
        }
        ~ChainLink() { mChain.RemoveAt(mChain.GetCount() - 1); }
        ChainLink(const ChainLink&) = delete;
        ChainLink& operator=(const ChainLink&) = delete;

    private:
        Chain& mChain;
    };

    // The folder whose entries a listing of folder gives.
    static GPathName Listed(const GPathName& folder)
    {
        if (!Imp::IsAlias(folder))
            return folder;
        GPathName target;
        Imp::GetAliasTarget(folder, target);
        return target;
    }

    // Whether going into the folder entry would come back to a folder the
    // operation is already in (a shortcut to it or to one above it).
    static bool LeadsBackUp(const GPathName& entry, const Chain& chain)
    {
        const GPathName listed = Listed(entry);
        for (int32_t i = 0; i < chain.GetCount(); ++i) {
            const GPathName working(chain[i]);
            if (working == listed || GFileSystemSupport::IsBelow(working, listed))
                return true;
        }
        return false;
    }
    // A junction reaches a folder on the chain under another path: only the
    // folder's identity tells.
    static bool JunctionLeadsBackUp(const GPathName& entry, const Chain& chain)
    {
        for (int32_t i = 0; i < chain.GetCount(); ++i)
            if (Imp::IsSameFileOrFolder(entry, GPathName(chain[i]), false))
                return true;
        return false;
    }
    // Such a junction has no end to copy: it is left out of copies, and so
    // are its dates and permissions.
    static bool IsJunctionBackUp(const GPathName& entry, const Chain& chain)
    {
        return IsLinkedFolder(entry) && JunctionLeadsBackUp(entry, chain);
    }

    // A folder's entries (all kinds, hidden ones too, no descent), listed
    // before anything changes them.
    static Chain ListEntries(const GPathName& folder)
    {
        Chain entries;
        for (GFileSystemIterator it(folder, -1, 0); it.CurrentFileOrFolderIsValid(); ++it)
            entries.Append(it->GetCrossPlatformString());
        return entries;
    }

    static GPathName Joined(const GPathName& folder, const GPathName& entry)
    {
        GPathName joined = folder;
        joined /= GPathName(entry.GetLeaf());
        return joined;
    }

    // A junction or symbolic link: removing it removes the link only, and
    // what it leads to is never the removed folder's content.
    static bool IsLinkedFolder(const GPathName& folder)
    {
        return Imp::FolderExists(folder) && Imp::GetFileAttribute(folder, cReparsePointAttribute, false);
    }

    // The folder, and for a shortcut (listed is then its target) the target.
    static void RemoveFolderAndTarget(const GPathName& folder, const GPathName& listed)
    {
        Imp::RemoveFolderOnly(folder);
        if (!(listed == folder))
            Imp::RemoveFolderOnly(listed);
    }

    // Removes what the masks allow inside folder; true when nothing stayed.
    static bool RecursiveRemoveFolder(const GPathName& folder, int32_t kinds, int32_t descent,
                                      Chain& chain)
    {
        ThrowIfRelative(folder);
        const ChainLink link(chain, folder);
        const Chain entries = ListEntries(folder);
        bool everything = true;
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const GPathName entry(entries[i]);
            if (!RemoveEntry(entry, kinds, descent, chain))
                everything = false;
        }
        return everything;
    }

    // Removes one entry as the masks allow; false when it stays.
    static bool RemoveEntry(const GPathName& entry, int32_t kinds, int32_t descent, Chain& chain)
    {
        // Gone since the listing: the target of a shortcut followed before it.
        if (!Imp::FileExists(entry) && !Imp::FolderExists(entry))
            return true;
        const bool alias = Imp::IsAlias(entry);
        const bool hidden = Imp::IsHidden(entry);
        const bool hiddenAllowed = !hidden || (kinds & cHiddenKind);
        if (Imp::FileExists(entry)) {
            const bool wanted = (kinds & (alias ? cAliasKind : cFileKind)) && hiddenAllowed;
            if (!wanted && entry.GetLeaf() != GString(".DS_Store"))
                return false;
            Imp::RemoveFile(entry);
            return true;
        }
        if (Imp::FolderExists(entry))
            return RemoveSubfolder(entry, alias, hidden, hiddenAllowed, kinds, descent, chain);
        // A shortcut whose target is gone.
        if (!alias || !(kinds & cAliasKind))
            return false;
        Imp::RemoveFile(entry);
        return true;
    }

    static bool RemoveSubfolder(const GPathName& entry, bool alias, bool hidden, bool hiddenAllowed,
                                int32_t kinds, int32_t descent, Chain& chain)
    {
        const int32_t kind = alias ? cAliasKind : cFolderKind;
        const bool linked = !alias && IsLinkedFolder(entry);
        if ((descent & kind) && !linked && !(alias && LeadsBackUp(entry, chain))) {
            if (hidden && !(descent & cIntoHidden))
                return false;
            const GPathName listed = Listed(entry);
            const bool emptied = RecursiveRemoveFolder(entry, kinds, descent, chain);
            if (!emptied || !(kinds & kind) || !hiddenAllowed)
                return false;
            RemoveFolderAndTarget(entry, listed);
            return true;
        }
        if (!(kinds & kind) || !hiddenAllowed)
            return false;
        if (alias || linked) {
            Imp::RemoveFolderOnly(entry);
            return true;
        }
        if (GFileSystemIterator(entry, -1, 0).CurrentFileOrFolderIsValid())
            return false;
        Imp::RemoveFolderOnly(entry);
        return true;
    }

    static void RefuseCopyIntoItself(const GPathName& source, const GPathName& destination)
    {
        const GPathName listed = Listed(source);
        if (destination == listed || GFileSystemSupport::IsBelow(destination, listed) || destination == source ||
            GFileSystemSupport::IsBelow(destination, source) || Imp::IsAtOrBelow(destination, listed))
            throw GSimpleException(40068);
    }

    static void CopyFolderTo(const GPathName& source, const GPathName& parent, GPathName& result,
                             bool replace, Chain& chain)
    {
        result = Joined(parent, source);
        RefuseCopyIntoItself(source, result);
        if (!Imp::CreateFolder(result) && !replace)
            throw GSimpleException(40065);
        const ChainLink link(chain, source);
        const Chain entries = ListEntries(source);
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const GPathName entry(entries[i]);
            GPathName copied;
            if (Imp::FileExists(entry))
                Imp::CopyFileTo(entry, result, copied, replace);
            else if (IsJunctionBackUp(entry, chain))
                continue;
            else if (LeadsBackUp(entry, chain))
                Imp::CopyAndRenameFile(entry, Joined(result, entry), replace, false);
            else
                CopyFolderTo(entry, result, copied, replace, chain);
        }
        GDateTime date;
        Imp::GetModificationDateTime(source, date);
        Imp::SetModificationDateTime(result, date);
        Imp::CopyPermissions(source, result);
        Imp::SetObjectLocked(result, Imp::GetObjectLocked(source) == Imp::kLocked);
    }

    static void CopyFolderContentsTo(const GPathName& source, const GPathName& destination,
                                     bool replace, Chain& chain)
    {
        RefuseCopyIntoItself(source, destination);
        const ChainLink link(chain, source);
        const Chain entries = ListEntries(source);
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const GPathName entry(entries[i]);
            if (Imp::FileExists(entry)) {
                CopyFileKeepingExisting(entry, destination, replace);
            } else if (IsJunctionBackUp(entry, chain)) {
                continue;
            } else if (LeadsBackUp(entry, chain)) {
                // Copied as the shortcut it is, not followed round again.
                CopyAliasKeepingExisting(entry, Joined(destination, entry), replace);
            } else {
                const GPathName folder = Joined(destination, entry);
                if (!Imp::FolderExists(folder))
                    Imp::CreateFolder(folder);
                CopyFolderContentsTo(entry, folder, replace, chain);
            }
        }
    }

    static bool IsExistingDestination(const GException& e)
    {
        const auto* system = dynamic_cast<const PWin32SystemException*>(&e);
        return (system && system->GetSystemErrorCode() == 80) || e.GetExceptionID() == 40015;
    }
    static void CopyFileKeepingExisting(const GPathName& file, const GPathName& folder, bool replace)
    {
        try {
            GPathName copied;
            Imp::CopyFileTo(file, folder, copied, replace);
        } catch (const GException& e) {
            if (!IsExistingDestination(e))
                throw;
        }
    }
    static void CopyAliasKeepingExisting(const GPathName& alias, const GPathName& copy, bool replace)
    {
        try {
            Imp::CopyAndRenameFile(alias, copy, replace, false);
        } catch (const GException& e) {
            if (!IsExistingDestination(e))
                throw;
        }
    }

    static void CopyDatesBelow(const GPathName& source, const GPathName& destination, Chain& chain)
    {
        const ChainLink link(chain, source);
        const Chain entries = ListEntries(source);
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const GPathName entry(entries[i]);
            const GPathName target = Joined(destination, entry);
            if (!Imp::FileExists(entry) && IsJunctionBackUp(entry, chain))
                continue;
            if (!Imp::FileExists(entry) && !LeadsBackUp(entry, chain))
                CopyDatesBelow(entry, target, chain);
            CopyDateTimeInfo(entry, target);
        }
    }

    static void CopyPermissionsBelow(const GPathName& source, const GPathName& destination,
                                     Chain& chain)
    {
        const ChainLink link(chain, source);
        const Chain entries = ListEntries(source);
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const GPathName entry(entries[i]);
            const GPathName target = Joined(destination, entry);
            const bool file = Imp::FileExists(entry);
            if (!file && (!Imp::FolderExists(entry) || IsJunctionBackUp(entry, chain)))
                continue;
            if (!file && !LeadsBackUp(entry, chain))
                CopyPermissionsBelow(entry, target, chain);
            Imp::CopyPermissions(entry, target);
        }
    }

    static GPathName GetGlobalTempFolder() { return Get(&Imp::GetGlobalTempFolder); }
    static GPathName GetGlobalPreferenceFolder() { return Get(&Imp::GetGlobalPreferenceFolder); }
    static GPathName GetUserPreferenceFolder() { return Get(&Imp::GetUserPreferenceFolder); }

    static GPathName Get(void (*getter)(GPathName&))
    {
        GPathName path;
        getter(path);
        return path;
    }
    static void Checked(const GPathName& path) { ThrowIfRelative(path); }

    template <class Operation>
    static bool Try(Operation operation)
    {
        try {
            return operation();
        } catch (const GException&) {
            return false;
        }
    }

    static GPathName Below(GPathName folder, const char* name)
    {
        folder /= GPathName(name);
        return folder;
    }

    static bool DefaultSpecialPath(int32_t id, GPathName& path)
    {
        switch (id) {
        case -1: path = GetGlobalSystemFolder(); return true;
        case -2: path = GetGlobalTempFolder(); return true;
        case -3: path = GetGlobalPreferenceFolder(); return true;
        case -4: path = GetUserPreferenceFolder(); return true;
        case -5: path = GetApplicationPath(); return true;
        case -6: path = GetDllPath(); return true;
        case -7: path = GetSystemFolder(); return true;
        case -8: path = GetUserPreferenceFolder(); return true;
        case 7: path = Below(GetSpecialPath(11), "CMap"); return true;
        case 11: path = GetResourceFolder(); return true;
        case 21: path = Below(GetSpecialPath(11), "FontMetrics"); return true;
        case 22: path = Below(GetSpecialPath(11), "lng"); return true;
        case 23: path = Below(GetSpecialPath(11), "ICC"); return true;
        // 33 and 35 ask the platform, so overrides of -3 and -4 leave them be.
        case 33: path = Below(GetGlobalPreferenceFolder(), "Quorvel Prefs Folder"); return true;
        case 35: path = Below(GetUserPreferenceFolder(), "Quorvel Prefs Folder"); return true;
        case 52: path = Below(GetSpecialPath(11), "xml"); return true;
        case 53: path = Below(GetSpecialPath(-8), "Quorvel"); return true;
        case 54: path = Below(GetSpecialPath(11), "Artwork"); return true;
        default: return false;
        }
    }

    static void CreateUniqueObject(const GPathName& pattern, bool isFile, GPathName& result,
                                   const GFileType* type, bool replaceExtension)
    {
        ThrowIfRelative(pattern);
        const GPathName folder = pattern.GetBranch();
        if (!Imp::FolderExists(folder))
            Imp::CreateFolder(folder);
        std::u16string leaf = Units(pattern.GetLeaf());
        size_t start = leaf.find(u"_X");
        start = start == std::u16string::npos ? leaf.find(u'X') : start + 1;
        if (start == std::u16string::npos) {
            start = isFile ? Units(pattern.GetLeafWithoutExtension()).size() : leaf.size();
            leaf.insert(start, u"XXXXX");
        }
        size_t digits = 0;
        while (start + digits < leaf.size() && leaf[start + digits] == u'X')
            ++digits;
        // Ten to the power of the width, held below 10^18: a longer run
        // would overflow the counter (and divide by zero past 63 digits);
        // its numbers are still written at full width.
        int64_t range = 1;
        for (size_t i = 0; i < digits && i < 18; ++i)
            range *= 10;
        int64_t& counter = isFile ? sUniqueFileCounter : sUniqueFolderCounter;
        if (counter < 0) {
            unsigned int seed = unsigned(clock());
            counter = GFramework::rand_r(&seed) % range;
        }
        if (counter >= range)
            counter = 0;
        for (int64_t attempt = 0; attempt < range; ++attempt) {
            std::u16string number;
            for (int64_t n = counter; number.size() < digits; n /= 10)
                number.insert(number.begin(), char16_t(u'0' + n % 10));
            counter = (counter + 1) % range;
            std::u16string candidateLeaf = leaf;
            candidateLeaf.replace(start, digits, number);
            GPathName candidate = folder;
            candidate /= GPathName(FromUnits(candidateLeaf));
            try {
                if (isFile ? Imp::CreateFile(candidate, type, replaceExtension)
                           : Imp::CreateFolder(candidate)) {
                    result = candidate;
                    return;
                }
            } catch (const GException& e) {
                // Only a taken name passes to the next number: any other
                // error (a name too long, a folder refused) would come back
                // for every number of the range.
                if (!IsTakenName(e)) {
                    result.Clear();
                    throw;
                }
            }
        }
        result.Clear();
        throw GSimpleException(40063);
    }

    // What the platform reports for a name that exists: a file where a file
    // is made (80; an existing folder too) or an entry of another kind where
    // a folder is made (183).
    static bool IsTakenName(const GException& e)
    {
        const auto* system = dynamic_cast<const PWin32SystemException*>(&e);
        return system && (system->GetSystemErrorCode() == 80 || system->GetSystemErrorCode() == 183);
    }

    static std::u16string Units(const GString& text)
    {
        const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
        return std::u16string(reinterpret_cast<const char16_t*>(units.GetPtr()),
                              size_t(units.GetLength() / 2));
    }
    static GString FromUnits(const std::u16string& units)
    {
        return GString(reinterpret_cast<const unsigned char*>(units.data()),
                       int32_t(2 * units.size()), GUnicodeEncoding::GetInstance(), true);
    }

    static inline int64_t sUniqueFileCounter = -1;
    static inline int64_t sUniqueFolderCounter = -1;
};
