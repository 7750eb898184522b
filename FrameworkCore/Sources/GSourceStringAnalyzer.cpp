/*
 * Scans every .cpp file under the source folders for string-pool lookups and reports the string
 * IDs they use. Initialize must run first: it builds the delimiter and keyword tables and reads
 * enum and const values from the symbol files into mSymbolValues, which every later lookup reads.
 * AnalyzeSourceFile runs a small state machine over each file's tokens, and ClassifyArgument sorts
 * each GetString argument as a direct number, known symbol, formula or unknown identifier, with
 * ResolveUnknownIdentifiers retrying unknown ones in the same file. GenerateReport then prints
 * each owned FileResult with its strings per language.
 */
#include "GSourceStringAnalyzer.h"

#include <cstdio>
#include <memory>

#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GFileSystemIterator.h"
#include "GInStreamTokenizer.h"
#include "GPlatformEncoding.h"
#include "GRelocatable.h"
#include "GStringFileReader.h"
#include "GStringPool.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

namespace {

// Equality takes both name and value, so AddUnique keeps one entry per name and value pair.
struct SymbolicID {
    GBuffer name;
    int32_t value;

    bool operator==(const SymbolicID& other) const { return value == other.value && name == other.name; }
};

}  // namespace

G_DECLARE_RELOCATABLE(SymbolicID);

// One analyzed file's findings; every list is filled through AddUnique, so none holds duplicates.
struct GSourceStringAnalyzer::FileResult {
    GPathName path;
    GTable<int32_t> directIDs;
    GTable<SymbolicID> symbolicIDs;
    GTable<GBuffer> unknownIdentifiers;
    GTable<GBuffer> formulas;
};

namespace {

// Keyword tokens come back as these codes; scope names take 10, 11 and so on, so any token of 10
// or more is a scope name.
enum { cGetStringKeyword = 0, cStringPoolKeyword = 1, cFirstScopeKeyword = 10 };
const int32_t cFileKind = 1;
const int32_t cIntoFolders = 2;

bool IsWhiteSpace(unsigned char c)
{
    // Matches the white-space bytes of both delimiter tables, the control codes 8 and 11 included.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 8 || c == 11;
}

// The separator byte of a separator token.
unsigned char Separator(const GInStreamTokenizer& tokens)
{
    // Only meaningful for a separator token, whose first byte is the delimiter.
    return tokens.GetTokenBuffer()[0];
}

bool IsSeparator(int32_t token, const GInStreamTokenizer& tokens, unsigned char c)
{
    return token == GInStreamTokenizer::eSeparator && Separator(tokens) == c;
}

GTable<unsigned char> SeparatorsOf(const char* bytes, int32_t n)
{
    GTable<unsigned char> separators;
    for (int32_t i = 0; i < n; ++i)
        separators.Append(static_cast<unsigned char>(bytes[i]));
    return separators;
}

// How far a "GStringPool::GetString(" (call) or a "Scope::" (scope) has
// come: the keyword, then each ':'.
enum MatchState { eNone, eCall, eCallColon, eCallColons, eCallName, eScope, eScopeColon, eScopeColons };

// The state a ':' leads to; eNone where a ':' breaks the match.
MatchState AfterColon(MatchState state)
{
    // For example 'GStringPool' sets eCall, and the two ':' tokens of '::' move it to eCallColon
    // then eCallColons.
    switch (state) {
    case eCall:
        return eCallColon;
    case eCallColon:
        return eCallColons;
    case eScope:
        return eScopeColon;
    case eScopeColon:
        return eScopeColons;
    default:
        return eNone;
    }
}

// Source text is taken in the platform's encoding.
GString SourceText(const GBuffer& bytes)
{
    return GString(bytes, GPlatformEncoding::GetInstance(), true);
}

void WriteToStandardOutput(const GBuffer& bytes)
{
    // Flushed at once so each progress line appears before its file is tokenized.
    std::fwrite(bytes.GetPtr(), 1, size_t(bytes.GetLength()), stdout);
    std::fflush(stdout);
}

}  // namespace

GSourceStringAnalyzer::GSourceStringAnalyzer(const GTable<GPathName>& sourceFolders,
                                             const GTable<GPathName>& symbolFiles,
                                             const GTable<GPathName>& stringFiles,
                                             const GTable<GBuffer>& scopeNames)
    : mSourceFolders(sourceFolders), mSymbolFiles(symbolFiles), mStringFiles(stringFiles), mScopeNames(scopeNames)
{
}

// Results are owned pointers, so the copy makes its own FileResult for each one.
GSourceStringAnalyzer::GSourceStringAnalyzer(const GSourceStringAnalyzer& other)
    : mSourceFolders(other.mSourceFolders),
      mSymbolFiles(other.mSymbolFiles),
      mStringFiles(other.mStringFiles),
      mScopeNames(other.mScopeNames),
      mDelimiters(other.mDelimiters),
      mSourceKeywords(other.mSourceKeywords),
      mSymbolValues(other.mSymbolValues)
{
    CopyResults(other.mResults);
}

GSourceStringAnalyzer& GSourceStringAnalyzer::operator=(const GSourceStringAnalyzer& other)
{
    // Without this guard DeleteResults would free the very results about to be copied.
    if (this == &other)
        return *this;
    mSourceFolders = other.mSourceFolders;
    mSymbolFiles = other.mSymbolFiles;
    mStringFiles = other.mStringFiles;
    mScopeNames = other.mScopeNames;
    DeleteResults();
    CopyResults(other.mResults);
    mDelimiters = other.mDelimiters;
    mSourceKeywords = other.mSourceKeywords;
    mSymbolValues = other.mSymbolValues;
    return *this;
}

GSourceStringAnalyzer::~GSourceStringAnalyzer()
{
    DeleteResults();
}

// Appends deep copies; a caller replacing the results empties mResults first, as operator= does.
void GSourceStringAnalyzer::CopyResults(const GTable<FileResult*>& results)
{
    for (int32_t i = 0; i < results.GetCount(); ++i)
        mResults.Append(new FileResult(*results[i]));
}

void GSourceStringAnalyzer::DeleteResults()
{
    for (int32_t i = 0; i < mResults.GetCount(); ++i)
        delete mResults[i];
    // Emptied so the table keeps no pointers to deleted results.
    mResults.RemoveAll();
}

// Nothing here clears mResults, and Initialize only adds to mSymbolValues, so repeated calls
// accumulate.
void GSourceStringAnalyzer::Analyze()
{
    Initialize();
    for (int32_t i = 0; i < mSourceFolders.GetCount(); ++i)
        for (GFileSystemIterator it(mSourceFolders[i], cFileKind, cIntoFolders); it != GFileSystemIterator::cEnd;
             ++it) {
            GString extension = it->GetExtension();
            extension.ToLower();
            // The extension is lowered first, so 'Main.CPP' matches as well as 'main.cpp'.
            if (extension == GString("cpp"))
                AnalyzeSourceFile(*it);
        }
}

void GSourceStringAnalyzer::Initialize()
{
    // ':' and '(' are delimiters, so 'GStringPool::GetString(' reaches the tokenizer as a word,
    // two ':' tokens, a word and '('.
    static const char cDelimiters[] = {' ', ':', ';', '(', ',', ')', '=', '\r', 8, 11, '\n', '\t'};
    mDelimiters = SeparatorsOf(cDelimiters, int32_t(sizeof(cDelimiters)));
    mSourceKeywords.RemoveAll();
    mSourceKeywords.Set(GBuffer("GetString"), cGetStringKeyword);
    mSourceKeywords.Set(GBuffer("GStringPool"), cStringPoolKeyword);
    // With scope names A and B, A gets code 10 and B code 11.
    for (int32_t i = 0; i < mScopeNames.GetCount(); ++i)
        mSourceKeywords.Set(mScopeNames[i], uint32_t(cFirstScopeKeyword + i));
    // Symbol values must be known before any source file is scanned, as both the scope and the
    // argument lookups read them.
    ReadEnumSymbolValues();
    for (int32_t i = 0; i < mStringFiles.GetCount(); ++i) {
        GStringFileReader reader(mStringFiles[i]);
        reader.ParseStringFile();
    }
}

void GSourceStringAnalyzer::ReadEnumSymbolValues()
{
    for (int32_t i = 0; i < mSymbolFiles.GetCount(); ++i)
        AnalyzeSymbolFile(mSymbolFiles[i]);
}

// Inside each enum body a name waits for its ',' while a running counter supplies its value; an
// integer sets the counter and another symbol's name copies that symbol's value. For 'enum { A, B
// = 5, C, D = B, }' this gives A 0, B 5, C 6 and D 5, leaving the counter at 6; the '=' separators
// match no branch and are skipped.
void GSourceStringAnalyzer::AnalyzeSymbolFile(const GPathName& path)
{
    static const char cSymbolDelimiters[] = {' ', ',', '=', '/', '{', '}', '\t', '\n', '\r'};
    GDict<GBuffer, uint32_t> keywords;
    const uint32_t cEnum = 0;
    keywords.Set(GBuffer("enum"), cEnum);
    GInStreamTokenizer tokens(new GFileInStream(path), keywords,
                              SeparatorsOf(cSymbolDelimiters, int32_t(sizeof(cSymbolDelimiters))));
    int32_t token = tokens.GetNextToken();
    while (token != GInStreamTokenizer::eNoMoreTokens) {
        if (token != int32_t(cEnum)) {
            token = tokens.GetNextToken();
            continue;
        }
        // Skips everything up to the body's '{', such as the enum's own name.
        do
            token = tokens.GetNextToken();
        while (token != GInStreamTokenizer::eNoMoreTokens && !IsSeparator(token, tokens, '{'));
        uint32_t counter = 0;
        bool pending = false;
        GBuffer name;
        while (token != GInStreamTokenizer::eNoMoreTokens && !IsSeparator(token, tokens, '}')) {
            token = tokens.GetNextToken();
            if (token == GInStreamTokenizer::eInteger || token == GInStreamTokenizer::eReal) {
                counter = uint32_t(tokens.GetInt());
            } else if (token == GInStreamTokenizer::eWord && !pending) {
                name = tokens.GetTokenBuffer();
                pending = true;
            } else if (token == GInStreamTokenizer::eWord) {
                // The value is another symbol. One nobody defined gives no
                // value: the name is not recorded and the counter stays.
                if (const uint32_t* value = mSymbolValues.Lookup(tokens.GetTokenBuffer())) {
                    const uint32_t known = *value;
                    mSymbolValues.Set(name, known);
                    counter = known + 1;
                }
                pending = false;
            } else if (IsSeparator(token, tokens, ',') && pending) {
                mSymbolValues.Set(name, counter++);
                pending = false;
            } else if (IsSeparator(token, tokens, '/')) {
                do
                    token = tokens.GetNextToken();
                while (token != GInStreamTokenizer::eNoMoreTokens && !IsSeparator(token, tokens, '\n') &&
                       !IsSeparator(token, tokens, '\r'));
            }
        }
        // Steps past the '}' so the outer loop looks for the next enum.
        if (token != GInStreamTokenizer::eNoMoreTokens)
            token = tokens.GetNextToken();
    }
    // A second, separate pass over the same file.
    AnalyzeSymbolFileForConstDefinitions(path);
}

// A declaration counts only in the form 'keywords Name = integer', the keywords being const,
// static and Int32; 'static const Int32 kMax = 12;' records kMax as 12, while 'const int kMax =
// 12;' is spoiled because 'int' is a plain word taken as the name before kMax arrives.
void GSourceStringAnalyzer::AnalyzeSymbolFileForConstDefinitions(const GPathName& path)
{
    GDict<GBuffer, uint32_t> keywords;
    keywords.Set(GBuffer("const"), 0);
    keywords.Set(GBuffer("static"), 1);
    keywords.Set(GBuffer("Int32"), 2);
    GInStreamTokenizer tokens(new GFileInStream(path), keywords, mDelimiters);
    // Where a declaration stands: after the start, a ';' or a '{' only the
    // keywords may precede its name, then '=' and a number.
    enum { eStart, eName, eEquals, eSpoiled } state = eStart;
    GBuffer name;
    for (int32_t token = tokens.GetNextToken(); token != GInStreamTokenizer::eNoMoreTokens;
         token = tokens.GetNextToken()) {
        const GBuffer& bytes = tokens.GetTokenBuffer();
        if (token == GInStreamTokenizer::eSeparator) {
            const unsigned char c = Separator(tokens);
            // Only ';' ends a declaration and starts the next; any other non-blank separator, such
            // as ',' or '(', spoils it.
            if (c == ';')
                state = eStart;
            else if (c == '=' && state == eName)
                state = eEquals;
            else if (!IsWhiteSpace(c))
                state = eSpoiled;
        } else if (token == GInStreamTokenizer::eWord) {
            // '{' is no delimiter here: it ends a word.
            if (bytes.GetLength() > 0 && bytes[bytes.GetLength() - 1] == '{') {
                // So a declaration right after a block opening still counts.
                state = eStart;
            } else if (state == eStart) {
                name = bytes;
                state = eName;
            } else {
                state = eSpoiled;
            }
        } else if (token == GInStreamTokenizer::eInteger && state == eEquals) {
            // One value per declaration; the state stays spoiled until the next ';'.
            mSymbolValues.Set(name, uint32_t(tokens.GetInt()));
            state = eSpoiled;
        } else if (token < 0 || state != eStart) {
            state = eSpoiled;
        }
    }
}

// Prints 'Analyzing: ' with the file's leaf name, then scans it. For
// 'GStringPool::GetString(kTitle)' the state runs eCall, eCallColon, eCallColons, eCallName and,
// at '(', collects 'kTitle' for ClassifyArgument; for 'Scope::kName', with Scope one of the scope
// names, a known kName is recorded at once. A blank between the parts, as in 'GStringPool ::
// GetString', is a separator that resets the state, so that form is not matched.
void GSourceStringAnalyzer::AnalyzeSourceFile(const GPathName& path)
{
    GBuffer line("Analyzing: ");
    line += path.GetLeaf().GetBuffer(GPlatformEncoding::GetInstance());
    line += GBuffer("\n");
    WriteToStandardOutput(line);

    // Held by unique_ptr until appended, so a throw while scanning frees it.
    std::unique_ptr<FileResult> result(new FileResult);
    result->path = path;
    GInStreamTokenizer tokens(new GFileInStream(path), mSourceKeywords, mDelimiters);
    MatchState state = eNone;
    for (int32_t token = tokens.GetNextToken(); token != GInStreamTokenizer::eNoMoreTokens;
         token = tokens.GetNextToken()) {
        if (IsSeparator(token, tokens, ':') && AfterColon(state) != eNone) {
            state = AfterColon(state);
        } else if (state == eCallColons && token == cGetStringKeyword) {
            state = eCallName;
        } else if (state == eCallName && IsSeparator(token, tokens, '(')) {
            // Blank separators are dropped and every other token, ':' included, is appended, so
            // 'Dlg :: kTitle' becomes 'Dlg::kTitle'; ')' or ',' ends it, so only the first
            // argument is classified.
            GBuffer argument;
            for (token = tokens.GetNextToken(); token != GInStreamTokenizer::eNoMoreTokens;
                 token = tokens.GetNextToken()) {
                if (token == GInStreamTokenizer::eSeparator) {
                    const unsigned char c = Separator(tokens);
                    if (c == ')' || c == ',')
                        break;
                    if (IsWhiteSpace(c))
                        continue;
                }
                argument += tokens.GetTokenBuffer();
            }
            ClassifyArgument(argument, *result);
            state = eNone;
            // Stops at end of input instead of asking the tokenizer for another token.
            if (token == GInStreamTokenizer::eNoMoreTokens)
                break;
        } else if (state == eScopeColons && token == GInStreamTokenizer::eWord) {
            // An unknown scope member is not recorded and never becomes an unknown identifier.
            if (const uint32_t* value = mSymbolValues.Lookup(tokens.GetTokenBuffer()))
                result->symbolicIDs.AddUnique(SymbolicID{tokens.GetTokenBuffer(), int32_t(*value)});
            state = eNone;
        } else if (token == cStringPoolKeyword) {
            state = eCall;
        } else if (token >= cFirstScopeKeyword) {
            state = eScope;
        } else {
            state = eNone;
        }
    }
    // The second pass reopens the file only when some argument stayed unknown.
    if (result->unknownIdentifiers.GetCount() > 0)
        ResolveUnknownIdentifiers(path, *result);
    // mResults owns the result from here on.
    mResults.Append(result.release());
}

// An argument starting with a digit is direct when its number turned back into text gives the same
// bytes, and a formula otherwise, so '12' is direct and '12+1' a formula. Any other argument is
// looked up whole, then by the part after its last ':'.
void GSourceStringAnalyzer::ClassifyArgument(const GBuffer& argument, FileResult& result) const
{
    if (argument.IsEmpty())
        return;
    const unsigned char first = argument[0];
    if (first >= '0' && first <= '9') {
        const int32_t id = argument.GetInt32();
        if (GBuffer(id) == argument)
            result.directIDs.AddUnique(id);
        else
            result.formulas.AddUnique(argument);
        return;
    }
    const uint32_t* value = mSymbolValues.Lookup(argument);
    if (!value) {
        // For 'Dlg::kTitle' the scan stops at the last ':' and 'kTitle' is looked up; the entry
        // keeps 'Dlg::kTitle' as its name.
        int32_t colon = argument.GetLength() - 1;
        while (colon >= 0 && argument[colon] != ':')
            --colon;
        if (colon >= 0)
            value = mSymbolValues.Lookup(
                GBuffer(argument.GetPtr() + colon + 1, argument.GetLength() - colon - 1));
    }
    // Enum and const values are stored unsigned and recorded here as int32_t.
    if (value)
        result.symbolicIDs.AddUnique(SymbolicID{argument, int32_t(*value)});
    else
        result.unknownIdentifiers.AddUnique(argument);
}

// Looks for an unknown name followed by '=' and an integer of at least 1, blanks allowed between;
// 'kLocal = 7' makes kLocal a symbolic ID of 7 and removes it from the unknown list.
void GSourceStringAnalyzer::ResolveUnknownIdentifiers(const GPathName& path, FileResult& result) const
{
    // A copy: the keyword codes index into it while the loop removes names from the result's own
    // list.
    const GTable<GBuffer> names = result.unknownIdentifiers;
    GDict<GBuffer, uint32_t> keywords;
    for (int32_t i = 0; i < names.GetCount(); ++i)
        keywords.Set(names[i], uint32_t(i));
    GInStreamTokenizer tokens(new GFileInStream(path), keywords, mDelimiters);
    // The identifier and '=' seen so far; white space may stand between.
    int32_t identifier = -1;
    bool equals = false;
    for (int32_t token = tokens.GetNextToken(); token != GInStreamTokenizer::eNoMoreTokens;
         token = tokens.GetNextToken()) {
        if (token == GInStreamTokenizer::eSeparator && IsWhiteSpace(Separator(tokens)))
            continue;
        // A keyword token is the index of an unknown name.
        if (token >= 0) {
            identifier = token;
            equals = false;
        } else if (identifier >= 0 && !equals && IsSeparator(token, tokens, '=')) {
            equals = true;
        } else {
            // The Find check keeps only the first definition once a name has been resolved and
            // removed.
            if (identifier >= 0 && equals && token == GInStreamTokenizer::eInteger && tokens.GetInt64() >= 1 &&
                result.unknownIdentifiers.Find(names[identifier]) >= 0) {
                result.symbolicIDs.AddUnique(SymbolicID{names[identifier], tokens.GetInt()});
                result.unknownIdentifiers.Remove(names[identifier]);
            }
            // Any other token breaks the pattern.
            identifier = -1;
            equals = false;
        }
    }
}

void GSourceStringAnalyzer::GenerateReport(const GPathName& report)
{
    // Returns without writing for an empty path.
    if (report.IsEmpty())
        return;
    const GTable<GString>& languages = GStringPool::GetAvailableLanguages();
    GFileOutStream file(report, true);
    // Written through the Unicode encoding: one header row, then one row per finding.
    GText2BinStream text(file, GUnicodeEncoding::GetInstance());
    text.Write("Source File\tString name in source\tType\tString number");
    for (int32_t i = 0; i < languages.GetCount(); ++i) {
        text.Write("\t");
        text.Write(languages[i]);
    }
    text.WriteEOL();
    const GString direct("direct");
    const GString symbolic("enum or const");
    const GString formula("formula");
    const GString unknown("unknown identifier");
    for (int32_t r = 0; r < mResults.GetCount(); ++r) {
        const FileResult& result = *mResults[r];
        const GString leaf = result.path.GetLeaf();
        // Within each file rows come as direct, symbolic, formula, unknown; direct rows have an
        // empty name column.
        for (int32_t i = 0; i < result.directIDs.GetCount(); ++i)
            WriteReportLine(text, leaf, GString(), direct, result.directIDs[i]);
        for (int32_t i = 0; i < result.symbolicIDs.GetCount(); ++i)
            WriteReportLine(text, leaf, SourceText(result.symbolicIDs[i].name), symbolic,
                            result.symbolicIDs[i].value);
        // Formulas and unknown identifiers carry 0, so their number and string columns stay blank.
        for (int32_t i = 0; i < result.formulas.GetCount(); ++i)
            WriteReportLine(text, leaf, SourceText(result.formulas[i]), formula, 0);
        for (int32_t i = 0; i < result.unknownIdentifiers.GetCount(); ++i)
            WriteReportLine(text, leaf, SourceText(result.unknownIdentifiers[i]), unknown, 0);
    }
    file.Flush();
}

// Writes file, name and type, then either the ID and one string per language or as many empty
// cells; with two languages both branches write three tabs after the type, so columns stay
// aligned. Only an ID above 0 is looked up, so a symbol whose value is 0, or turned negative by
// the int32_t cast, also gets blank cells.
void GSourceStringAnalyzer::WriteReportLine(GText2BinStream& text, const GString& file, const GString& name,
                                            const GString& type, int32_t id) const
{
    const GTable<GString>& languages = GStringPool::GetAvailableLanguages();
    text.Write(file);
    text.Write("\t");
    text.Write(name);
    text.Write("\t");
    text.Write(type);
    text.Write("\t");
    if (id > 0) {
        text.Write(GString(id));
        text.Write("\t");
        for (int32_t i = 0; i < languages.GetCount(); ++i) {
            text.Write(GStringPool::GetString(languages[i], id));
            text.Write("\t");
        }
    } else {
        text.Write("\t");
        for (int32_t i = 0; i < languages.GetCount(); ++i)
            text.Write("\t");
    }
    text.WriteEOL();
}
