#pragma once
#include <cstdint>

#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

class GBin2TextStream;
class GEncoding;

// Reads a string file: tables of numbered texts, each opened by a header
//
//   StringTable <language> <encoding word>
//   String 1200, "text"
//   String Next, "first line "
//                "joined with this one"
//   EndStringTable
//
// Words before "StringTable" are skipped; a word the grammar does not expect
// ends the table, and the reader looks for the next header. "//" comments out
// the rest of a line, "/* ... */" spans words, and "#ifdef", "#ifndef" and
// "#endif" test the defines (the platform's word, "WIN" here, is always one).
// Grammar errors are never reported; errors of the file layer pass through.
//
// The file's encoding comes from a byte-order mark (UTF-16, UTF-8), else it is
// the platform's; each header's encoding word switches the reader from there
// on. Texts reach the derived class through AddString.
class GStringFileReaderBase {
public:
    explicit GStringFileReaderBase(const GPathName& path);
    GStringFileReaderBase(const GStringFileReaderBase& other) = default;
    GStringFileReaderBase& operator=(const GStringFileReaderBase& other) = default;
    virtual ~GStringFileReaderBase();

    void ParseStringFile();
    // The words "#ifdef" and "#ifndef" test; the platform's word is added
    // when a parse starts.
    void SetDefines(const GTable<GString>& defines);
    // The language of the last table header read, after correction.
    const GString& GetLanguageID() const { return mLanguage; }

protected:
    virtual void InitializeDefines();
    // "English", "French", "German", "Spanish" and "\"Neutral\"" become the
    // pool's codes; any other word is a code already.
    virtual void CorrectLanguage();
    // Comments and '#' words; false when the word is not special, which ends
    // the table.
    virtual bool ProcessSpecialToken(const GString& word, GBin2TextStream& text);
    virtual bool ProcessPragmas(const GString& word, GBin2TextStream& text);
    virtual bool ProcessDefines(const GString& word, GBin2TextStream& text);
    virtual void InitializeParser();
    virtual void FinalizeParser();
    virtual void HeaderParsed();
    virtual void AddString(int32_t id, const GString& text) = 0;

    // Skips a conditional block up to its "#endif", nested blocks included;
    // the first word of each line decides.
    void SkipTillEndIf(GBin2TextStream& text);

    GPathName mPath;
    GTable<GString> mDefines;
    GString mLanguage;
    // Not owned; null when the header names an encoding the grammar lacks.
    GEncoding* mEncoding;

private:
    class Words;

    // The header after "StringTable"; false when the file ends inside it.
    bool ReadHeader(GBin2TextStream& text);
    // The entries of one table, up to the word that ends it; false at the end
    // of the file.
    bool ReadEntries(GBin2TextStream& text, Words& words);
    // The quoted pieces on consecutive lines after an id.
    static void ReadEntryText(GBin2TextStream& text, GString& entry);
    // Words up to one holding "*/"; what follows it in that word is read
    // again. False when the file ends first.
    bool SkipComment(GBin2TextStream& text);
};
