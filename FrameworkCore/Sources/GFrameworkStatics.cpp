// The framework's namespace-scope objects in load order. Module load builds
// them in the order of the module's initialiser table and unload destroys
// them in reverse; objects of one source file keep their order, so the ones
// whose order matters belong here. Where each object of the list lives:
//  1. GASCIIEncoding::sTheASCIIEncoding, sASCIIDescription: GASCIIEncoding.cpp
//  2. the core layer's lock: here
//  3. GQuorvelGeneralPrefs::cGroupIDGeneralPrefs, cPrefIDLanguage,
//     cPrefIDUnit: GQuorvelGeneralPrefs.cpp
//  4. GExceptionLocation's context stack: built on first use
//     (GExceptionLocation.cpp); nothing depends on its destruction
//  5. GFileSystemBase::sSpecialPaths: an inline static member of the template
//     (GFileSystemBase.h); GFileSystemIterator::cEnd: GFileSystemIterator.cpp
//  6. the file-type table and its dictionary by extension: built on first
//     use (GFileTypeRegistry.cpp)
//  7. GInStreamTokenizer::cDefaultSeparators: GInStreamTokenizer.cpp
//  8. GMacExpertEncoding, GMacRomanEncoding holders and names: their sources
//  9. the path constants and GPathName::cEmptyPathName: GPathName*.cpp
// 10. GPDFDocEncoding holder and name: GPDFDocEncoding.cpp
// 11. GPreferences::sModules, sEncoding, sVariableSubstitutors: GPreferences.cpp
// 12. GRange::cEmptyRange: GRange.cpp
// 13. the open-object dictionary of the tracker: built on first use
//     (GSharedObjectTrackerData.cpp)
// 14. the signal tables and their lock: built on first use, never destroyed
//     (GSignalBase.cpp)
// 15. GSimpleEncoding::sSimpleDescription, GStandardEncoding holder and name:
//     their sources
// 16. the encoding names GString::AreCompatible checks: constant (GString.cpp)
// 17. GString::cEmptyString: GString.cpp
// 18. the string pool's tables and strings: GStringPool.cpp; the string
//     files' prefixes and folder: GStringPoolSupport.cpp
// 19. GUnicodeEncoding, GUTF8Encoding holders and names: their sources
// 20. the substitution tokens: GVariableSubstitutionImp.cpp
// 21. GWinAnsiEncoding holder and name: GWinAnsiEncoding.cpp
// 22. the special shared-memory ids: made at start-up (GShMemID.cpp);
//     GShMemID::cMaxLength: asked of the system on use; PRegistryKey::
//     sAllowedEncodings: PRegistryKey.cpp; the stack walker's lock: built on
//     first use; the session name pieces: constant (PWinSessionInfo.cpp);
//     the Shift-JIS name: PWinShiftJISEncoding.cpp
// 23. GBuffer::cEmptyBuffer: GBuffer.cpp
// The holders, GBuffer::cEmptyBuffer and the empty strings and tables are
// valid in their all-zero state, so a construction that runs early may use
// them before their place.
#include "GFrameworkStatics.h"

namespace {

GMutexBase<PWin32MutexImp> sCoreLayerLock;

}  // namespace

GMutexBase<PWin32MutexImp>& GFrameworkStatics::CoreLayerLock()
{
    return sCoreLayerLock;
}
