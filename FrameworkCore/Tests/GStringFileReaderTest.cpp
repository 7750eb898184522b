// The string-file grammar and its reader: tables, entries, joined pieces,
// comments, conditional blocks, language words, ids, and the file's
// encodings.
#include "GStringFileReader.h"

#include <map>
#include <string>
#include <vector>

#include "GStringPoolTable.h"
#include "StringFilesTestSupport.h"

namespace {

using GStringFileReaderTest = StringFilesTest;
// Maps a language code to the id-to-text map its table must hold; GrammarCases compares each named
// table whole, so a missing or an extra id fails.
typedef std::map<std::string, std::map<int32_t, std::u16string>> Tables;

// Parses the bytes as the file "C:/t/case.lng".
void Parse(const std::string& bytes, const GTable<GString>* defines = nullptr)
{
    // Every Parse call writes this one sandbox file, named below the sandbox root, and the reader
    // opens the same file by its drive path.
    const std::string below = "t/case.lng";
    StringFilesTest::WriteBytes(below, bytes);
    GStringFileReader reader(GPathName("C:/t/case.lng"));
    // Without defines the reader keeps its own set, in which WIN counts as defined and NOTDEFINED,
    // OTHER and EA_OS_MACOSX do not, as the #ifdef cases show.
    if (defines)
        reader.SetDefines(*defines);
    // ParseStringFile adds each table's texts to the shared GStringPool, so a case's result is
    // read back through the pool and not through the reader.
    reader.ParseStringFile();
}

// One grammar case: the name SCOPED_TRACE shows, the file's bytes, and the tables the pool must
// hold after the parse.
struct GrammarCase {
    const char* name;
    std::string file;
    Tables expected;  // the whole content of each table named
};

// Opens a German table in WinAnsi; the language word German becomes the code deDE, so most cases
// check only that table.
const std::string cHeader = "StringTable German WinAnsiEncoding\r\n";

// Next takes the previous id plus one and starts from 0 in each table, so 500 then Next gives 501,
// and a later 20 then Next gives 21. Other ids are read like atoi: abc gives 0, +7x gives 7, and
// 99999999999 saturates to INT32_MAX. Among escapes, \\n becomes CR LF and an unknown one such as
// \\q stays as the backslash and its letter. A parse keeps what it already had when it stops at an
// unknown # word, an open comment or block, or a piece standing alone.
const GrammarCase cGrammarCases[] = {
    {"Next counts from 1",
     cHeader + "\tString\tNext,\t\"one\"\r\n\tString\tNext,\t\"two\"\r\n\tString\tNext,\t\"three\"\r\n",
     {{"deDE", {{1, u"one"}, {2, u"two"}, {3, u"three"}}}}},
    {"Next follows an explicit id",
     cHeader + "String 500, \"a\"\r\nString Next, \"b\"\r\nString 20, \"c\"\r\nString Next, \"d\"\r\n",
     {{"deDE", {{500, u"a"}, {501, u"b"}, {20, u"c"}, {21, u"d"}}}}},
    {"ids are read as atoi reads them, saturating",
     cHeader + "String 1200, \"a\"\r\nString abc \"b\"\r\nString -5, \"c\"\r\nString +7x \"d\"\r\n"
               "String 99999999999, \"e\"\r\nString -99999999999, \"f\"\r\n",
     {{"deDE", {{1200, u"a"}, {0, u"b"}, {-5, u"c"}, {7, u"d"}, {INT32_MAX, u"e"}, {INT32_MIN, u"f"}}}}},
    {"pieces on consecutive lines are joined",
     cHeader + "String 1, \"first \"\r\n   \t \"second\" trailing words\r\n\"third\"\r\nString 2, \"x\"\r\n",
     {{"deDE", {{1, u"first secondthird"}, {2, u"x"}}}}},
    {"a blank line ends the text and the lone piece ends the table",
     cHeader + "String 1, \"first\"\r\n\r\n\"second\"\r\nString 2, \"lost\"\r\n",
     {{"deDE", {{1, u"first"}}}}},
    {"a text on the line after its id is empty and ends the table",
     cHeader + "String 1,\r\n\"text\"\r\nString 2, \"lost\"\r\n",
     {{"deDE", {{1, u""}}}}},
    {"escapes in quoted texts",
     cHeader + "String 1, \"a\\tb\\nc\\\"d\\\\e\\'f\\qg\"\r\n",
     {{"deDE", {{1, u"a\tb\r\nc\"d\\e'f\\qg"}}}}},
    {"words before the header are skipped",
     "String 1, \"before\" words # /* \r\n" + cHeader + "String 2, \"after\"\r\n",
     {{"deDE", {{2, u"after"}}}}},
    {"// comments out the rest of a line",
     cHeader + "// String 1, \"no\"\r\nString 2, \"yes\" // trailing\r\n//String 3, \"no\"\r\nString 4, \"yes\"\r\n",
     {{"deDE", {{2, u"yes"}, {4, u"yes"}}}}},
    {"a comment over words is skipped",
     cHeader + "String 1, \"a\"\r\n/* String 2, \"no\"\r\n more */\r\nString 3, \"b\"\r\n",
     {{"deDE", {{1, u"a"}, {3, u"b"}}}}},
    {"a one-word comment does not close itself",
     cHeader + "String 1, \"a\"\r\n/*closed?*/ String 2, \"no\"\r\nString 3, \"no\" */\r\nString 4, \"b\"\r\n",
     {{"deDE", {{1, u"a"}, {4, u"b"}}}}},
    {"reading resumes right after */",
     cHeader + "/* note */String 7, \"x\"\r\n",
     {{"deDE", {{7, u"x"}}}}},
    {"a comment open at the end of the file ends the parse",
     cHeader + "String 1, \"a\"\r\n/* String 2, \"no\"\r\nStringTable French WinAnsiEncoding\r\nString 3, \"no\"\r\n",
     {{"deDE", {{1, u"a"}}}, {"frFR", {}}}},
    {"#ifdef WIN is read",
     cHeader + "#ifdef WIN\r\nString 1, \"win\"\r\n#endif\r\nString 2, \"after\"\r\n",
     {{"deDE", {{1, u"win"}, {2, u"after"}}}}},
    {"#ifdef EA_OS_MACOSX is skipped with its nested blocks",
     cHeader + "#ifdef EA_OS_MACOSX\r\nString 1, \"mac\"\r\n#ifdef WIN\r\nString 2, \"nested\"\r\n#endif\r\n"
               "#ifndef OTHER\r\nString 3, \"nested\"\r\n#endif\r\nString 4, \"mac\"\r\n#endif\r\nString 5, \"after\"\r\n",
     {{"deDE", {{5, u"after"}}}}},
    {"#ifndef WIN is skipped, #ifndef of another word read",
     cHeader + "#ifndef WIN\r\nString 1, \"no\"\r\n#endif\r\n#ifndef EA_OS_LINUX\r\nString 2, \"yes\"\r\n#endif\r\n",
     {{"deDE", {{2, u"yes"}}}}},
    {"only a skipped line's first word counts",
     cHeader + "#ifdef NOTDEFINED\r\nString 1, \"#endif\"\r\n  #endif\r\nString 2, \"b\"\r\n",
     {{"deDE", {{2, u"b"}}}}},
    {"the word after the tested one counts too",
     cHeader + "#ifdef NOTDEFINED #endif\r\nString 1, \"a\"\r\n",
     {{"deDE", {{1, u"a"}}}}},
    {"the end of the file inside a skipped block ends the parse",
     cHeader + "String 1, \"a\"\r\n#ifdef NOTDEFINED\r\nString 2, \"no\"\r\n",
     {{"deDE", {{1, u"a"}}}}},
    {"an unknown # word ends the table",
     cHeader + "String 1, \"a\"\r\n#pragma once\r\nString 2, \"lost\"\r\n",
     {{"deDE", {{1, u"a"}}}}},
    {"two tables for two languages, each counting from 0",
     cHeader + "String Next, \"eins\"\r\nEndStringTable\r\nStringTable French WinAnsiEncoding\r\n"
               "String Next, \"un\"\r\nString Next, \"deux\"\r\nEndStringTable\r\n",
     {{"deDE", {{1, u"eins"}}}, {"frFR", {{1, u"un"}, {2, u"deux"}}}}},
    {"language words become codes; other words stay",
     "StringTable English WinAnsiEncoding\nString 1, \"en\"\nEndStringTable\n"
     "StringTable Spanish WinAnsiEncoding\nString 1, \"es\"\nEndStringTable\n"
     "StringTable \"Neutral\" WinAnsiEncoding\nString 1, \"neutral\"\nEndStringTable\n"
     "StringTable Neutral WinAnsiEncoding\nString 2, \"plain\"\nEndStringTable\n"
     "StringTable jaJA WinAnsiEncoding\nString 1, \"ja\"\nEndStringTable\n"
     "StringTable german WinAnsiEncoding\nString 1, \"small\"\nEndStringTable\n",
     {{"enUS", {{1, u"en"}}},
      {"esES", {{1, u"es"}}},
      {"Neutral", {{1, u"neutral"}, {2, u"plain"}}},
      {"jaJA", {{1, u"ja"}}},
      {"german", {{1, u"small"}}}}},
    {"a piece open at the end of the file is dropped",
     cHeader + "String 1, \"kept \"\r\n\"open",
     {{"deDE", {{1, u"kept "}}}}},
    {"the file ends right after an id",
     cHeader + "String 1, \"a\"\r\nString 9,",
     {{"deDE", {{1, u"a"}, {9, u""}}}}},
    {"a header cut short adds nothing",
     cHeader + "String 1, \"a\"\r\nEndStringTable\r\nStringTable French",
     {{"deDE", {{1, u"a"}}}, {"frFR", {}}}},
};

}  // namespace

TEST_F(GStringFileReaderTest, GrammarCases)
{
    for (const GrammarCase& c : cGrammarCases) {
        SCOPED_TRACE(c.name);
        // Each parse adds to the shared pool, so the pool is finalized and initialized again
        // before every case to drop the tables of the case before.
        GStringPool::Finalize();
        GStringPool::Initialize();
        Parse(c.file);
        // Only the tables a case names are compared; an empty expected map, as for frFR after a
        // cut header, checks that no text reached that table.
        for (const auto& table : c.expected)
            EXPECT_EQ(TableOf(GString(table.first.c_str())), table.second) << table.first;
    }
}

// Given defines join the platform word and do not replace it: MINE and WIN are both read, OTHER
// stays undefined, so only ids 1 and 2 arrive.
TEST_F(GStringFileReaderTest, GivenDefinesJoinThePlatformWord)
{
    GTable<GString> defines;
    defines.Append(GString("MINE"));
    Parse(cHeader + "#ifdef MINE\r\nString 1, \"mine\"\r\n#endif\r\n#ifdef WIN\r\nString 2, \"win\"\r\n#endif\r\n"
                    "#ifdef OTHER\r\nString 3, \"other\"\r\n#endif\r\n",
          &defines);
    EXPECT_EQ(TableOf(GString("deDE")), (std::map<int32_t, std::u16string>{{1, u"mine"}, {2, u"win"}}));
}

// The fixtures' texts as Python's codecs decode them (cp1252, utf-8, utf-16),
// and the encodings the tables declare.
TEST_F(GStringFileReaderTest, TheThreeFileEncodingsGiveThePythonCodecsTexts)
{
    // Each fixture holds one table in one of the three encodings the grammar knows. Its texts
    // reach outside ASCII, and for UTF-16 outside the Latin range, so a wrong decoding changes
    // them.
    const struct {
        const char* fixture;
        const char* language;
        const char* encoding;
        std::map<int32_t, std::u16string> texts;
    } cases[] = {
        {"StringFiles/German_WinAnsi.lng",
         "deDE",
         "WinAnsiEncoding",
         {{921032, u"Deutsch"},
          {5000, u"Gr\u00F6\u00DFe \u20AC \u2026"},
          {5001, u"\u201EAnf\u00FChrung\u201C \u2013 \u0178\u00E9"},
          {5002, u"Tab\tund \"Zitat\""}}},
        {"StringFiles/French_UTF8.lng",
         "frFR",
         "UTF-8Encoding",
         {{921032, u"Fran\u00E7ais"},
          {5000, u"Fen\u00EAtre \u2014 \u201Cok\u201D \u20AC"},
          {5001, u"\u03A9 \u2264 \u65E5\u672C"},
          {5010, u"\u0152uvre \u2122 fin"}}},
        {"StringFiles/Japanese_UTF16.lng",
         "jaJA",
         "UnicodeEncoding",
         {{921032, u"Japanese"},
          {921033, u"\u65E5\u672C\u8A9E"},
          {5000, u"\u30D5\u30A1\u30A4\u30EB"},
          {5001, u"\u6F22\u5B57 \uFF83\uFF7D\uFF84"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Every case copies its fixture to the same sandbox name, overwriting the one before. The
        // pool is not reset between cases, because each fixture fills only its own language's
        // table.
        CopyFixture(c.fixture, "f/file.lng");
        GStringFileReader reader(CPath("f/file.lng"));
        reader.ParseStringFile();
        // GetLanguageID gives the code the header's language word was mapped to, such as German to
        // deDE.
        EXPECT_EQ(Utf8(reader.GetLanguageID()), c.language);
        EXPECT_EQ(TableOf(GString(c.language)), c.texts);
        // The pool's text for id 5000 keeps the name of the encoding it was read in; it is not
        // converted to one common encoding.
        EXPECT_EQ(Text(GStringPool::GetString(GString(c.language), 5000).GetEncodingName()), c.encoding)
            << "texts keep the encoding they were read in";
    }
}

// An encoding word the grammar lacks: the reader looks for a byte-order mark
// where the word ends, which is always at the blank or line end after it (a
// mark written right after the word is part of the word), so it goes on in
// the platform's code page.
TEST_F(GStringFileReaderTest, AnUnknownEncodingWordWithAndWithoutAMark)
{
    // The header stops at the encoding word with no line end, so each case's body starts right
    // against Bogus.
    const std::string head = "StringTable German Bogus";
    // latin and utf8 hold the same entry, its quoted text as single bytes and as multi-byte
    // sequences. Read in cp1252, each of utf8's five bytes becomes one of the five characters
    // expected.
    const std::string latin = "\r\n\tString\t1,\t\"\xE9\x80\"\r\n";
    const std::string utf8 = "\r\n\tString\t1,\t\"\xC3\xA9\xE2\x82\xAC\"\r\n";
    const struct {
        const char* name;
        std::string file;
        std::u16string text;  // cp1252 as Python decodes it
    } cases[] = {
        {"no mark", head + latin, u"\u00E9\u20AC"},
        {"a UTF-8 mark right after the word", head + "\xEF\xBB\xBF" + utf8, u"\u00C3\u00A9\u00E2\u201A\u00AC"},
        {"a UTF-8 mark after a blank", head + " \xEF\xBB\xBF" + utf8, u"\u00C3\u00A9\u00E2\u201A\u00AC"},
        {"a UTF-16 mark right after the word", head + Utf16LE(u"\r\n\tString\t1,\t\"\u00E9\"\r\n"), u"<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GStringPool::Finalize();
        GStringPool::Initialize();
        Parse(c.file);
        EXPECT_EQ(TextIn("deDE", 1), c.text);
        // The encoding is checked only when the case expects an entry; the UTF-16 case has none.
        if (c.text != u"<none>") {
            EXPECT_EQ(Text(GStringPool::GetString(GString("deDE"), 1).GetEncodingName()),
                      "WinPlatformEncoding_CodePage1252");
        }
    }
}

// A known word switches the reader at the header's end: an ASCII header, then
// UTF-16 (the header's line end already in it), or UTF-8.
TEST_F(GStringFileReaderTest, AHeaderSwitchesTheReaderToItsEncoding)
{
    // Only the header is single bytes. The header's CR LF is already the first thing in UTF-16, so
    // the switch must happen right after the word UnicodeEncoding, before the line end is read.
    Parse("StringTable jaJA UnicodeEncoding" + Utf16LE(u"\r\nString 1, \"\u65E5\u672C\"\r\nEndStringTable\r\n", false));
    EXPECT_EQ(TextIn("jaJA", 1), u"\u65E5\u672C");
    // The word UTF8Encoding is taken as UTF-8, so the two bytes after caf give the single
    // character expected.
    Parse("StringTable French UTF8Encoding\r\nString 1, \"caf\xC3\xA9\"\r\n");
    EXPECT_EQ(TextIn("frFR", 1), u"caf\u00E9");
}

TEST_F(GStringFileReaderTest, UTF16BigEndianIsReadThroughItsMark)
{
    // FE FF marks big-endian UTF-16, and every unit, the header included, is written high byte
    // first. The reader meets the mark before any header word and reads the whole file that way.
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : std::u16string(u"StringTable German UnicodeEncoding\r\nString 1, \"\u00FC\u65E5\"\r\n"))
        bytes += std::string{char(unit >> 8), char(unit & 0xFF)};
    Parse(bytes);
    EXPECT_EQ(TextIn("deDE", 1), u"\u00FC\u65E5");
}

TEST_F(GStringFileReaderTest, AFileWithoutTablesAddsNothing)
{
    // The reader is made before its file exists; making it does not read the file, only
    // ParseStringFile does.
    GStringFileReader reader(CPath("t/case.lng"));
    WriteBytes("t/case.lng", "no tables here\r\n");
    reader.ParseStringFile();
    EXPECT_TRUE(reader.GetLanguageID().IsEmpty());
    // Text without a header adds no table: the language id stays empty, and the pool still lists
    // only enUS, which the test set-up registers.
    EXPECT_EQ(CodesOf(GStringPool::GetAvailableLanguages()), std::vector<std::string>{"enUS"});
}

TEST_F(GStringFileReaderTest, AMissingFileRaisesTheFileLayersError)
{
    GStringFileReader reader(CPath("t/missing.lng"));
    // A missing file makes ParseStringFile throw GException; the reader does not turn it into an
    // empty result.
    EXPECT_THROW(reader.ParseStringFile(), GException);
}

TEST_F(GStringFileReaderTest, ACopyKeepsPathDefinesAndLanguage)
{
    WriteBytes("t/one.lng", "StringTable French WinAnsiEncoding\r\nString 1, \"un\"\r\n");
    WriteBytes("t/two.lng", "StringTable German WinAnsiEncoding\r\n#ifdef MINE\r\nString 1, \"eins\"\r\n#endif\r\n");
    GStringFileReader first(CPath("t/one.lng"));
    first.ParseStringFile();
    // The copy takes the language id that parsing one.lng set, frFR from its French header.
    GStringFileReader copy(first);
    EXPECT_EQ(Utf8(copy.GetLanguageID()), "frFR");

    GStringFileReader second(CPath("t/two.lng"));
    GTable<GString> defines;
    defines.Append(GString("MINE"));
    second.SetDefines(defines);
    // Assignment replaces path, defines and language with those of second. Parsing through copy
    // therefore reads two.lng with MINE defined, and the entry inside #ifdef MINE arrives.
    copy = second;
    copy.ParseStringFile();
    EXPECT_EQ(Utf8(copy.GetLanguageID()), "deDE");
    EXPECT_EQ(TextIn("deDE", 1), u"eins") << "the defines came with the copy";
}
