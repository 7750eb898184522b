// Languages, locale information and locale-aware comparison, after
// STANDIN_LANGUAGE, STANDIN_ACP and STANDIN_OEMCP.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include "StandIn.h"

namespace {

const LANGID kEnglishUS = 0x0409;

// The ICU locale id of the stand-in's language ("en-US" -> "en_US").
std::string StandInLocaleId()
{
    // uloc_forLanguageTag turns the BCP 47 tag into an ICU id. A failure, an id cut off by the
    // buffer, or an empty id all fall back to en_US.
    const std::string tag = StandIn::Setting("STANDIN_LANGUAGE", "en-US");
    char id[ULOC_FULLNAME_CAPACITY];
    UErrorCode error = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, nullptr, &error);
    if (U_FAILURE(error) || error == U_STRING_NOT_TERMINATED_WARNING || id[0] == '\0')
        return "en_US";
    return id;
}

LANGID StandInLangId()
{
    // uloc_getLCID returns 0 for an id it has no LCID for, and that case answers English (US).
    const uint32_t lcid = uloc_getLCID(StandInLocaleId().c_str());
    return lcid ? LANGIDFROMLCID(lcid) : kEnglishUS;
}

bool IsStandInLocale(LCID locale)
{
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
           locale == LOCALE_NEUTRAL || LANGIDFROMLCID(locale) == StandInLangId();
}

// The ICU locale id for an LCID; false when there is none.
bool LocaleIdFor(LCID locale, std::string& id)
{
    if (IsStandInLocale(locale)) {
        id = StandInLocaleId();
        return true;
    }
    // The empty id is ICU's root locale, so the invariant locale collates by the root order.
    if (locale == LOCALE_INVARIANT) {
        id.clear();  // ICU's root
        return true;
    }
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode error = U_ZERO_ERROR;
    // Any other LCID goes through ICU's own mapping. When there is none, CompareStringW reports
    // ERROR_INVALID_PARAMETER.
    const int32_t length = uloc_getLocaleForLCID(locale, buffer, sizeof buffer, &error);
    if (U_FAILURE(error) || length <= 0 || error == U_STRING_NOT_TERMINATED_WARNING)
        return false;
    id = buffer;
    return true;
}

// The code page answers of GetLocaleInfoA; 0 for a type the stand-in lacks.
UINT CodePageInfo(bool invariant, DWORD type)
{
    switch (type) {
    case LOCALE_IDEFAULTANSICODEPAGE:
        return invariant ? 1252 : GetACP();
    case LOCALE_IDEFAULTCODEPAGE:
        return invariant ? 437 : GetOEMCP();
    case LOCALE_IDEFAULTMACCODEPAGE:
        return 10000;
    default:
        return 0;
    }
}

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

// Every flag CompareStringW accepts. A flag outside this set is ERROR_INVALID_FLAGS.
const DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                            LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC |
                            SORT_STRINGSORT | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH |
                            NORM_LINGUISTIC_CASING;
// Accepted but not carried out, so these fail with ERROR_CALL_NOT_IMPLEMENTED instead of comparing
// differently than asked.
const DWORD kUnhonouredCompareFlags = NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH |
                                      NORM_LINGUISTIC_CASING;

void ApplyCompareFlags(UCollator* collator, DWORD flags, UErrorCode& error)
{
    const bool ignoreCase = flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE);
    const bool ignoreMarks = flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC);
    // The default strength, tertiary, tells case and accents apart. Ignoring accents drops to
    // primary, and ignoring only case drops to secondary. For example, with NORM_IGNORENONSPACE
    // alone, "Résumé" and "resume" still differ by case through the case level set below.
    UColAttributeValue strength = UCOL_TERTIARY;
    if (ignoreMarks)
        strength = UCOL_PRIMARY;
    else if (ignoreCase)
        strength = UCOL_SECONDARY;
    ucol_setStrength(collator, strength);
    // Without accents, case still counts unless it is ignored too.
    if (ignoreMarks && !ignoreCase)
        ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_ON, &error);
    // Shifted handling makes spaces and punctuation ignorable at these strengths.
    if (flags & NORM_IGNORESYMBOLS)
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &error);
}

// One collator per locale and flags for each thread: ICU collators are not
// to be shared while their attributes are set.
UCollator* CollatorFor(const std::string& localeId, DWORD flags)
{
    // Keyed by ICU id and flags. A failed open leaves an empty slot, so a later call tries again.
    thread_local std::map<std::pair<std::string, DWORD>, Collator> collators;
    Collator& slot = collators[{localeId, flags}];
    if (!slot) {
        UErrorCode error = U_ZERO_ERROR;
        Collator collator(ucol_open(localeId.c_str(), &error));
        if (U_FAILURE(error))
            return nullptr;
        ApplyCompareFlags(collator.get(), flags, error);
        if (U_FAILURE(error))
            return nullptr;
        slot = std::move(collator);
    }
    return slot.get();
}

}  // namespace

LANGID GetUserDefaultLangID()
{
    return StandInLangId();
}

LCID GetSystemDefaultLCID()
{
    return MAKELCID(StandInLangId(), SORT_DEFAULT);
}

int GetLocaleInfoA(LCID locale, DWORD type, LPSTR data, int dataCount)
{
    // A dataCount of 0 asks only for the size needed, so data may then be null.
    if (dataCount < 0 || (dataCount > 0 && !data))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    const bool invariant = locale == LOCALE_INVARIANT;
    if (!invariant && !IsStandInLocale(locale))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    // LOCALE_NOUSEROVERRIDE is masked off, so a type gives the same answer with or without it.
    const UINT value = CodePageInfo(invariant, type & ~DWORD(LOCALE_NOUSEROVERRIDE));
    if (value == 0)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const std::string text = std::to_string(value);
    // For code page 1252, the text "1252" needs 5 characters with its terminator. A dataCount of 0
    // returns 5, and a dataCount of 4 fails.
    const int needed = int(text.size()) + 1;
    if (dataCount == 0)
        return needed;
    if (dataCount < needed)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
    text.copy(data, text.size());
    data[text.size()] = '\0';
    return needed;
}

int CompareStringW(LCID locale, DWORD flags, LPCWSTR first, int firstCount, LPCWSTR second,
                   int secondCount)
{
    // A count of -1 means the string ends at its terminator.
    if (!first || !second || firstCount < -1 || secondCount < -1)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    if (flags & ~kCompareFlags)
        return StandIn::Fail(ERROR_INVALID_FLAGS), 0;
    if (flags & kUnhonouredCompareFlags)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    std::string localeId;
    if (!LocaleIdFor(locale, localeId))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    // Word sort and string sort are one order here: ICU's, in which hyphens
    // and apostrophes weigh like other punctuation.
    UCollator* collator = CollatorFor(localeId, flags & ~DWORD(SORT_STRINGSORT));
    if (!collator)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const int32_t firstLength = firstCount == -1 ? int32_t(StandIn::Length(first)) : firstCount;
    const int32_t secondLength =
        secondCount == -1 ? int32_t(StandIn::Length(second)) : secondCount;
    // UCOL_GREATER and anything else ICU returns both map to CSTR_GREATER_THAN.
    switch (ucol_strcoll(collator, first, firstLength, second, secondLength)) {
    case UCOL_LESS:
        return CSTR_LESS_THAN;
    case UCOL_EQUAL:
        return CSTR_EQUAL;
    default:
        return CSTR_GREATER_THAN;
    }
}
