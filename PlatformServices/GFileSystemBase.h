#pragma once
#include <cstdint>

#include <ctime>
#include <string>

#include "GDict.h"
#include "GRandom.h"
#include "GException.h"
#include "GFileSystemSupport.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "GBuffer.h"

class GDateTime;

// The file-system facade: static operations only. Every operation that takes
// paths refuses relative ones (40068) and hands the work to the platform
// layer Imp; the "Try" forms answer false instead of throwing. Well-known
// folders are found by special-path id, computed on first use; a layer may
// override any id before it asks for it. Nothing here is locked: layers
// register their paths while they start, before other threads ask.
// Pending: RemoveFolder, TryToRemoveFolder, RemoveFolderContent,
// TryToRemoveFolderContent, RecursiveRemoveFolder, CopyFolderTo,
// CopyFolderContentsTo, CopyDateTimeInfo(Recursive), CopyPermissionsRecursive
// and the permission forwards (they need the folder iterator and the
// permission layer); CreateFile/RenameFile/CreateUniqueFile with a GFileType,
// GetFileTypePtr and SetFileType (they need the file-type registry);
// CopyFileTo, CopyAndRenameFile and MoveFolderTo (copying layer, folder
// removal).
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
    static void RenameFile(GPathName& path, const GString& newName)
    {
        Checked(path), Imp::RenameFile(path, newName);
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

    // Unique names: the run of 'X' after the first "_X" (or from the first
    // 'X'; "XXXXX" added when there is none) is replaced by a counter until
    // a new file or folder is made. Creation is exclusive, so two processes
    // drawing the same number never both get it. 40063 when the range is used up.
    static void CreateUniqueFile(const GPathName& pattern, GPathName& result)
    {
        CreateUniqueObject(pattern, true, result);
    }
    static void CreateUniqueFolder(const GPathName& pattern, GPathName& result)
    {
        CreateUniqueObject(pattern, false, result);
    }

    // Special paths. A registered path is returned as a copy; an id is
    // computed on first request; 40010 when it has no path even then.
    static GPathName GetSpecialPath(int32_t id)
    {
        if (const GPathName* known = sSpecialPaths.Lookup(id))
            return *known;
        SetSpecialPathToDefault(id);
        if (const GPathName* known = sSpecialPaths.Lookup(id))
            return *known;
        throw GSimpleException(40010);
    }
    static void AddSpecialPath(int32_t id, const GPathName& path) { sSpecialPaths.Set(id, path); }
    static void RemoveSpecialPath(int32_t id) { sSpecialPaths.Remove(id); }
    static void RemoveAllSpecialPaths() { sSpecialPaths.RemoveAll(); }
    // An id without a default registers nothing, so that asking for it
    // throws 40010 rather than answering an empty path.
    static void SetSpecialPathToDefault(int32_t id)
    {
        GPathName path;
        if (DefaultSpecialPath(id, path))
            sSpecialPaths.Set(id, path);
    }

protected:
    static void ThrowIfRelative(const GPathName& path) { GFileSystemSupport::ThrowIfRelative(path); }

private:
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

    static void CreateUniqueObject(const GPathName& pattern, bool isFile, GPathName& result)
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
        int64_t range = 1;
        for (size_t i = 0; i < digits; ++i)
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
                if (isFile ? Imp::CreateFile(candidate) : Imp::CreateFolder(candidate)) {
                    result = candidate;
                    return;
                }
            } catch (const GException&) {
                // not made: the next number
            }
        }
        result.Clear();
        throw GSimpleException(40063);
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

    static inline GDict<int32_t, GPathName> sSpecialPaths;
    static inline int64_t sUniqueFileCounter = -1;
    static inline int64_t sUniqueFolderCounter = -1;
};
