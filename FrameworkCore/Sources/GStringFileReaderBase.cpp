#include "GStringFileReaderBase.h"

#include <cstdint>

#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GFileInStream.h"
#include "GStringPoolSupport.h"
#include "GUnicodeEncoding.h"
#include "PSystem.h"

namespace {

// String files can be large: one read of the file per half megabyte.
const int32_t cFileBufferSize = 524288;

// What the C library's atoi reads from the word's ASCII form (white space, a
// sign, digits), except that values beyond 32 bits saturate instead of being
// undefined.
int32_t ReadId(const GString& word)
{
    return word.GetBuffer(GASCIIEncoding::GetInstance()).GetInt32();
}

// The offset in units of the first "*/" in text bytes of the given unit
// size, or -1.
int32_t FindCommentClose(const GBuffer& bytes, int32_t unitSize)
{
    const int32_t units = bytes.GetLength() / unitSize;
    const auto unitAt = [&](int32_t i) -> uint32_t {
        return unitSize == 2 ? bytes.GetWordAt(i) : bytes[i];
    };
    for (int32_t i = 0; i + 1 < units; ++i)
        if (unitAt(i) == '*' && unitAt(i + 1) == '/')
            return i;
    return -1;
}

void SkipLine(GBin2TextStream& text)
{
    GString rest;
    text.ReadLine(rest);
}

}  // namespace

// The grammar's fixed words in the reader's current encoding: words read come
// in that encoding, and strings of one encoding compare by their bytes.
class GStringFileReaderBase::Words {
public:
    void Update(GEncoding* encoding)
    {
        if (mEncoding == encoding && mEncoding)
            return;
        mEncoding = encoding;
        mStringTable = In("StringTable");
        mString = In("String");
        mNext = In("Next,");
    }
    bool IsStringTable(const GString& word) const { return word == mStringTable; }
    bool IsString(const GString& word) const { return word == mString; }
    bool IsNext(const GString& word) const { return word == mNext; }

private:
    GString In(const char* ascii) const
    {
        return GString(GString(ascii).GetBuffer(mEncoding), mEncoding, true);
    }

    GEncoding* mEncoding = nullptr;
    GString mStringTable;
    GString mString;
    GString mNext;
};

GStringFileReaderBase::GStringFileReaderBase(const GPathName& path) : mPath(path), mEncoding(nullptr) {}

GStringFileReaderBase::~GStringFileReaderBase() = default;

void GStringFileReaderBase::SetDefines(const GTable<GString>& defines)
{
    mDefines = defines;
}

void GStringFileReaderBase::ParseStringFile()
{
    GFileInStream file(mPath);
    GBufferedInStreamDecorator buffered(file, cFileBufferSize);
    GBin2TextStream text(buffered, nullptr);
    InitializeParser();
    InitializeDefines();
    Words words;
    GString word;
    for (;;) {
        words.Update(text.GetEncoding());
        bool header = false;
        while (!header && text.ReadString(word))
            header = words.IsStringTable(word);
        if (!header || !ReadHeader(text) || !ReadEntries(text, words))
            break;
    }
    FinalizeParser();
}

bool GStringFileReaderBase::ReadHeader(GBin2TextStream& text)
{
    if (!text.ReadString(mLanguage))
        return false;
    CorrectLanguage();
    GString word;
    if (!text.ReadString(word))
        return false;
    mEncoding = GStringPoolSupport::GetEncoding(word.GetBuffer(GASCIIEncoding::GetInstance()));
    // A null encoding lets the reader look for a byte-order mark right here,
    // else it goes on in the platform's encoding.
    text.SetEncoding(mEncoding);
    SkipLine(text);
    HeaderParsed();
    return true;
}

bool GStringFileReaderBase::ReadEntries(GBin2TextStream& text, Words& words)
{
    words.Update(text.GetEncoding());
    int32_t counter = 0;
    GString word;
    GString entry;
    for (;;) {
        if (!text.ReadString(word))
            return false;
        if (words.IsString(word)) {
            if (!text.ReadString(word))
                return false;
            counter = words.IsNext(word) ? int32_t(uint32_t(counter) + 1u) : ReadId(word);
            ReadEntryText(text, entry);
            AddString(counter, entry);
        } else if (!ProcessSpecialToken(word, text)) {
            return true;
        }
    }
}

void GStringFileReaderBase::ReadEntryText(GBin2TextStream& text, GString& entry)
{
    entry.Clear();
    text.SkipWhitespace(false);
    GString piece;
    // A piece the file ends in before its closing quote is dropped.
    while (text.ReadQuotedString(piece)) {
        entry += piece;
        SkipLine(text);
        text.SkipWhitespace(false);
    }
}

void GStringFileReaderBase::InitializeDefines()
{
    const char* word = nullptr;
    switch (PSystem::GetPlatformCode()) {
    case 0:
        word = "EA_OS_MACOSX";
        break;
    case 1:
        word = "EA_OS_LINUX";
        break;
    case 2:
        word = "WIN";
        break;
    default:
        return;
    }
    mDefines.AddUnique(GString(word));
}

void GStringFileReaderBase::CorrectLanguage()
{
    static const struct {
        const char* word;
        const char* code;
    } cNames[] = {
        {"English", "enUS"}, {"French", "frFR"}, {"German", "deDE"},
        {"Spanish", "esES"}, {"\"Neutral\"", "Neutral"},
    };
    for (const auto& name : cNames)
        if (mLanguage == GString(name.word)) {
            mLanguage = GString(name.code);
            return;
        }
}

bool GStringFileReaderBase::ProcessSpecialToken(const GString& word, GBin2TextStream& text)
{
    if (word.GetLength() < 2)
        return false;
    if (word[0] == u'/' && word[1] == u'/') {
        SkipLine(text);
        return true;
    }
    if (word[0] == u'#')
        return ProcessDefines(word, text) || ProcessPragmas(word, text);
    if (word[0] == u'/' && word[1] == u'*')
        return SkipComment(text);
    return false;
}

bool GStringFileReaderBase::SkipComment(GBin2TextStream& text)
{
    // The opening word itself never closes the comment.
    const int32_t unitSize = text.GetEncoding() == GUnicodeEncoding::GetInstance() ? 2 : 1;
    GString word;
    while (text.ReadString(word)) {
        // Words come in the reader's encoding: their bytes are searched, so
        // that what follows "*/" is given back as the bytes it was read as
        // (UTF-16 words are composed, which may shorten that rest).
        const GBuffer& bytes = word.GetEncodedBuffer();
        const int32_t close = FindCommentClose(bytes, unitSize);
        if (close >= 0) {
            const int32_t after = bytes.GetLength() - (close + 2) * unitSize;
            if (after > 0)
                text.Unread(after);
            return true;
        }
    }
    return false;
}

bool GStringFileReaderBase::ProcessPragmas(const GString& /*word*/, GBin2TextStream& /*text*/)
{
    return false;
}

bool GStringFileReaderBase::ProcessDefines(const GString& word, GBin2TextStream& text)
{
    if (word == GString("#endif")) {
        SkipLine(text);
        return true;
    }
    const bool ifdef = word == GString("#ifdef");
    if (!ifdef && !(word == GString("#ifndef")))
        return false;
    GString name;
    if (!text.ReadString(name))
        return true;  // the file ends; so does the parse
    const bool defined = mDefines.Find(name) >= 0;
    if (defined == ifdef)
        SkipLine(text);
    else
        SkipTillEndIf(text);
    return true;
}

void GStringFileReaderBase::SkipTillEndIf(GBin2TextStream& text)
{
    const GString ifdef("#ifdef");
    const GString ifndef("#ifndef");
    const GString endif("#endif");
    GString word;
    for (int32_t depth = 1; depth > 0;) {
        // The end of the file ends the skipping; every later read finds the
        // end too, so the parse ends with it.
        if (!text.ReadString(word))
            return;
        if (word == ifdef || word == ifndef)
            ++depth;
        else if (word == endif)
            --depth;
        SkipLine(text);
    }
}

void GStringFileReaderBase::InitializeParser() {}

void GStringFileReaderBase::FinalizeParser() {}

void GStringFileReaderBase::HeaderParsed() {}
