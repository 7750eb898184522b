// The framework's namespace-scope objects, in load order. Loading the module
// builds them in the order of this file and unloading destroys them in
// reverse; the order of objects in different source files would be the
// link's, so every namespace-scope object of the framework (core and platform
// services) that needs code to be built or destroyed is defined here and
// nowhere else (a check of the built library makes sure). Plain numbers,
// pointers and constant arrays, which need no code, stay beside their code.
//
// The holders, tables and strings built without a constructor call (their
// all-zero state is their empty state: the shared-object holders,
// GString::cEmptyString, the string pool's tables and strings,
// GBuffer::cEmptyBuffer) are constant-initialised and valid from the start,
// so a construction that runs early may use them before their place here; the
// dictionaries and the texts exist only from their place on.
//
// Some objects are made on first use inside a function instead, and are
// destroyed before every object here that was built earlier:
//  - the file-type table and its dictionary by extension (GFileTypeRegistry.cpp);
//  - the tracker's open-object dictionary (GSharedObjectTrackerData.cpp);
//  - the signal tables and their lock (GSignalBase.cpp), the trace's lock
//    (GTraceLock.cpp) and the stack walker's lock (GDebugSupport.cpp), never
//    destroyed: they may be used after any object here is gone;
//  - the allocator (GAllocator.cpp), never destroyed by a program.
// The exception context stack is a per-thread pointer, the special
// shared-memory ids are made at start-up (GShMemID.cpp).
#include "GFrameworkStatics.h"

#include "GASCIIEncoding.h"
#include "GBuffer.h"
#include "GFileSystemIterator.h"
#include "GFileSystemSupport.h"
#include "GInStreamTokenizer.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPathName.h"
#include "GPreferences.h"
#include "GQuorvelGeneralPrefs.h"
#include "GRange.h"
#include "GSimpleEncoding.h"
#include "GStandardEncoding.h"
#include "GStaticText.h"
#include "GString.h"
#include "GStringPool.h"
#include "GStringPoolSupport.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GVariableSubstitutionImp.h"
#include "GWinAnsiEncoding.h"
#include "PRegistryKey.h"
#include "PWinShiftJISEncoding.h"

// The encodings' names borrow their static texts, so building them takes
// nothing from the allocator.

// 1. The ASCII encoding.
GSharedObject<GASCIIEncoding> GASCIIEncoding::sTheASCIIEncoding;
const GBuffer GASCIIEncoding::sASCIIDescription = GStaticText("ASCIIEncoding");

// 2. The core layer's lock.
namespace {

GMutexBase<PWin32MutexImp> sCoreLayerLock;

}  // namespace

GMutexBase<PWin32MutexImp>& GFrameworkStatics::CoreLayerLock()
{
    return sCoreLayerLock;
}

// 3. The general preference keys.
const GBuffer GQuorvelGeneralPrefs::cGroupIDGeneralPrefs = GStaticText("General");
const GBuffer GQuorvelGeneralPrefs::cPrefIDLanguage = GStaticText("Language");
const GBuffer GQuorvelGeneralPrefs::cPrefIDUnit = GStaticText("Unit");

// 4. (The exception context stack: made on first use.)

// 5. The special folders (7 slots) and the end iterator.
GDict<int32_t, GPathName> GFileSystemSupport::sSpecialPaths;
const GFileSystemIterator GFileSystemIterator::cEnd;

// 6. (The file-type table: made on first use.)

// 7. The tokenizer's separators, filled when the core starts.
GTable<unsigned char> GInStreamTokenizer::cDefaultSeparators;

// 8. The Mac Expert and Mac Roman encodings.
GSharedObject<GMacExpertEncoding> GMacExpertEncoding::sMacExpertEncoding;
const GBuffer GMacExpertEncoding::sMacExpertDescription = GStaticText("MacExpertEncoding");
GSharedObject<GMacRomanEncoding> GMacRomanEncoding::sMacRomanEncoding;
const GBuffer GMacRomanEncoding::sMacRomanDescription = GStaticText("MacRomanEncoding");

// 9. The empty path (the path texts "/", ".." and "." are constant).
const GPathName GPathName::cEmptyPathName;

// 10. The PDFDoc encoding.
GSharedObject<GPDFDocEncoding> GPDFDocEncoding::sPDFDocEncoding;
const GBuffer GPDFDocEncoding::sPDFDocDescription = GStaticText("PDFDocEncoding");

// 11. Preferences: the modules, the default encoding and the substitutors
// (the tables delete what they own when they go).
GPreferences::ModuleTable GPreferences::sModules;
GSharedObject<const GEncoding> GPreferences::sEncoding;
GPreferences::SubstitutorTable GPreferences::sVariableSubstitutors;

// 12. The empty range.
const GRange GRange::cEmptyRange;

// 13, 14. (The tracker's dictionary and the signal tables: made on first use.)

// 15. The simple and Standard encodings.
const GBuffer GSimpleEncoding::sSimpleDescription = GStaticText("SimpleEncoding");
GSharedObject<GStandardEncoding> GStandardEncoding::sStandardEncoding;
const GBuffer GStandardEncoding::sStandardDescription = GStaticText("StandardEncoding");

// 16. (The encoding names GString::AreCompatible checks: a constant array.)

// 17. The empty text.
const GString GString::cEmptyString;

// 18. The string pools (7 slots) and the string files' prefixes and folder.
GString GStringPool::sNeutralCode;
const GString& GStringPool::cNeutral = GStringPool::sNeutralCode;
GTable<GString> GStringPool::sLanguages;
GDict<GString, GStringPoolTable*> GStringPool::sStringPoolTables;
GString GStringPool::sCurrentLanguage;
GTable<GString> GStringPool::sLanguagesRead;
GTable<GString> GStringPool::sAvailableLanguages;
GString GStringPoolSupport::sProductPrefix;
GPathName GStringPoolSupport::sLNGFolder;
GString GStringPoolSupport::sPrefix;

// 19. The Unicode and UTF-8 encodings.
GSharedObject<GUnicodeEncoding> GUnicodeEncoding::sTheUnicodeEncoding;
const GBuffer GUnicodeEncoding::sUnicodeDescription = GStaticText("UnicodeEncoding");
GSharedObject<GUTF8Encoding> GUTF8Encoding::sUTF8Encoding;
const GBuffer GUTF8Encoding::sASCIIDescription = GStaticText("UTF-8Encoding");

// 20. The substitution tokens.
const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelGlobalPreferences =
    GStaticText("%QuorvelGlobalPreferences%");
const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelUserPreferences =
    GStaticText("%QuorvelUserPreferences%");
const GBuffer GVariableSubstitutionImp::cBuffer_SystemGlobalTemp = GStaticText("%SystemGlobalTemp%");
const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelResourceFolder =
    GStaticText("%QuorvelResourceFolder%");

// 21. The WinAnsi encoding.
GSharedObject<GWinAnsiEncoding> GWinAnsiEncoding::sWinAnsiEncoding;
const GBuffer GWinAnsiEncoding::sWinAnsiDescription = GStaticText("WinAnsiEncoding");

// 22. Platform objects: the encodings the registry may read text in, and the
// Shift-JIS name (the special shared-memory ids are made at start-up,
// GShMemID::cMaxLength is asked of the system on use, the session name pieces
// are constant).
GTable<GEncoding*> PRegistryKey::sAllowedEncodings;
const GBuffer PWinShiftJISEncoding::sShiftJISDescription = GStaticText("ShiftJISEncoding");

// 23. The empty buffer.
const GBuffer GBuffer::cEmptyBuffer;
