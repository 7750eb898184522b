/*
 * One language's string file path, language ID, and names in Roman and Japanese script.
 */
#include "GLanguageInfo.h"

GLanguageInfo::GLanguageInfo(const GPathName& path, const GString& languageID, const GString& romanName,
                             const GString& japaneseName)
    : mPath(path), mLanguageID(languageID), mRomanName(romanName), mJapaneseName(japaneseName)
{
}
