// The default modules: the only place where the store names module kinds.
#include <memory>

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GPrefFileModule.h"
#include "GPrefMemoryModule.h"
#include "GPrefSharedFileModule.h"
#include "GPreferences.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> GFileSystem;

// Special folders of the maker's preferences, for all users and for the user.
const int32_t cAllUsersPrefsFolder = 33;
const int32_t cUserPrefsFolder = 35;

// The store's file named leaf in the given special folder.
GPathName PrefsFile(int32_t folder, const GString& leaf)
{
    return GFileSystem::GetSpecialPath(folder) / GPathName(leaf);
}

// The table takes ownership; the unique_ptr is released only after SetPrefModule returns, so a
// throw there still deletes the module.
void Install(int32_t id, std::unique_ptr<GPrefModule> module)
{
    GPreferences::SetPrefModule(id, module.get(), true);
    module.release();
}

}  // namespace

// Each flag bit installs its module independently, replacing and deleting any owned module already
// at that id. The user and all-users files take sEncoding, so Initialize must have run; the shared
// module always uses the Unicode encoding and a fixed file in the user's folder.
void GPreferences::SetDefaultModules(const GString& name, PrefDefaultModule flags)
{
    if (flags & cUserPrefModule) {
        Install(cUserModuleID, std::make_unique<GPrefFileModule>(
                                   PrefsFile(cUserPrefsFolder, name + GString(".uprefs")), sEncoding.Get()));
    }
    if (flags & cSharedPrefModule) {
        Install(cSharedModuleID,
                std::make_unique<GPrefSharedFileModule>(PrefsFile(cUserPrefsFolder, GString("Quorvel.uprefs")),
                                                        GUnicodeEncoding::GetInstance()));
    }
    if (flags & cAllUsersPrefModule) {
        Install(cAllUsersModuleID, std::make_unique<GPrefFileModule>(
                                       PrefsFile(cAllUsersPrefsFolder, name + GString(".sprefs")), sEncoding.Get()));
    }
    if (flags & cMemoryPrefModule)
        Install(cMemoryModuleID, std::make_unique<GPrefMemoryModule>());
}
