#pragma once
#include "GPathName.h"
#include "GRelocatable.h"
#include "GString.h"

// The language of one string file: its code and its names as the user reads
// them, in Roman and in Japanese script (the file's texts 921032 and 921033).
class GLanguageInfo {
public:
    GLanguageInfo(const GPathName& path, const GString& languageID, const GString& romanName,
                  const GString& japaneseName);

    const GPathName& GetPathName() const { return mPath; }
    const GString& GetLanguageID() const { return mLanguageID; }
    const GString& GetLanguageNameRomanScript() const { return mRomanName; }
    const GString& GetLanguageNameJapaneseScript() const { return mJapaneseName; }

private:
    GPathName mPath;
    GString mLanguageID;
    GString mRomanName;
    GString mJapaneseName;
};

G_DECLARE_RELOCATABLE(GLanguageInfo);
