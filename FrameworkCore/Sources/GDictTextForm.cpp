#include "GDictTextForm.h"

#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GDictUtil.h"
#include "GMemoryInStream.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GTable.h"
#include "GText2BinStream.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

namespace {

const char* const cBeginDict = "#BEGINDICT";
const char* const cEndDict = "#ENDDICT";
const char* const cBeginTable = "#BEGINTABLE";
const char* const cEndTable = "#ENDTABLE";

// Byte-string keys are ASCII text.
GString KeyText(const GBuffer& key)
{
    return GString(key, GASCIIEncoding::GetInstance(), true);
}

GBuffer KeyOf(const GString& text, const GBuffer*)
{
    return text.GetBuffer(GASCIIEncoding::GetInstance());
}

GString KeyOf(const GString& text, const GString*)
{
    return text;
}

GString Escaped(GString text)
{
    GStringSupport::ReplaceSpecialChars(text);
    return text;
}

// True when the bytes are printable ASCII without quote or backslash: the
// escapes leave such text alone, and UTF-8 writes it as these same bytes.
bool IsPlainASCII(const GBuffer& bytes)
{
    const unsigned char* at = bytes.GetRawData();
    const int32_t count = bytes.GetLength();
    for (int32_t i = 0; i < count; ++i) {
        if (at[i] < 0x20 || at[i] >= 0x7F || at[i] == '"' || at[i] == '\\')
            return false;
    }
    return true;
}

bool WritesUTF8(const GText2BinStream& stream)
{
    return stream.GetEncoding() == GUTF8Encoding::GetInstance();
}

// The escaped form of a text in the stream's encoding, appended to `out`;
// straight from the text's bytes where they are that form already.
void AppendEscaped(const GString& text, GText2BinStream& stream, GBuffer& out)
{
    const GEncoding* encoding = text.GetEncoding().Get();
    // Bytes of these encodings read printable ASCII as itself.
    const bool asciiBytes = encoding && (encoding == GUTF8Encoding::GetInstance() ||
                                         encoding == GASCIIEncoding::GetInstance());
    if (asciiBytes && WritesUTF8(stream) && IsPlainASCII(text.GetEncodedBuffer())) {
        out += text.GetEncodedBuffer();
        return;
    }
    out += Escaped(text).GetBuffer(stream.GetEncoding());
}

// Byte-string keys are ASCII text.
void AppendEscapedKey(const GBuffer& key, GText2BinStream& stream, GBuffer& out)
{
    if (WritesUTF8(stream) && IsPlainASCII(key))
        out += key;
    else
        out += Escaped(KeyText(key)).GetBuffer(stream.GetEncoding());
}

void AppendEscapedKey(const GString& key, GText2BinStream& stream, GBuffer& out)
{
    AppendEscaped(key, stream, out);
}

// Entries go to the stream in blocks of this many bytes or more, not a few
// bytes at a time: the same bytes, in far fewer writes.
const int32_t cWriteBlock = 65536;

template <class K>
void WriteDictionary(const GDict<K, GString>& dict, GText2BinStream& out)
{
    // The literals, in the stream's encoding once.
    const GEncoding* encoding = out.GetEncoding();
    const GBuffer eol = GDictUtil::GetEOLString().GetBuffer(encoding);
    const GBuffer open = GString("\"").GetBuffer(encoding);
    const GBuffer between = GString("\" \"").GetBuffer(encoding);
    GBuffer block = GString(cBeginDict).GetBuffer(encoding);
    block += eol;
    GDictIterator<K, GString> entries(dict);
    K key;
    GString value;
    while (entries.GetNext(key, value)) {
        block += open;
        AppendEscapedKey(key, out, block);
        block += between;
        AppendEscaped(value, out, block);
        block += open;
        block += eol;
        if (block.GetLength() >= cWriteBlock) {
            out.Write(block);
            block.Clear();
        }
    }
    block += GString(cEndDict).GetBuffer(encoding);
    block += eol;
    out.Write(block);
}

// A block, line by line: the begin word, then entries of a quoted key and a
// quoted value on one line, then the end word (or any word starting with '#').
template <class K>
bool ReadDictionary(GDict<K, GString>& dict, GBin2TextStream& in)
{
    dict.RemoveAll();
    GString word;
    in.ReadString(word);
    if (!(word == GString(cBeginDict)))
        return false;
    in.SkipWhitespace(true);
    GString key;
    GString value;
    GString rest;
    for (;;) {
        in.SkipWhitespace(false);
        if (in.ReadQuotedString(key)) {
            in.SkipWhitespace(false);
            if (!in.ReadQuotedString(value))
                return false;
            in.ReadLine(rest);
            dict.Set(KeyOf(key, static_cast<const K*>(nullptr)), value);
            continue;
        }
        if (!in.ReadString(word))
            return false;
        if (word == GString(cEndDict) || word[0] == u'#') {
            in.ReadLine(rest);
            return true;
        }
        return false;
    }
}

}  // namespace

void GDictTextForm::ToString(const GDict<GBuffer, GString>& dict, GString& text)
{
    const GString eol = GDictUtil::GetEOLString();
    text = GString(cBeginDict);
    text += eol;
    GDictIterator<GBuffer, GString> entries(dict);
    GBuffer key;
    GString value;
    while (entries.GetNext(key, value)) {
        GString quotedKey = KeyText(key);
        GStringSupport::QuoteString(quotedKey);
        GStringSupport::QuoteString(value);
        text += quotedKey;
        text += GString(" ");
        text += value;
        text += eol;
    }
    text += GString(cEndDict);
    text += eol;
}

bool GDictTextForm::FromString(GDict<GBuffer, GString>& dict, const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    GMemoryInStream source(units);
    GBin2TextStream in(source, GUnicodeEncoding::GetInstance());
    return ReadDictionary(dict, in);
}

void GDictTextForm::WriteToStream(const GDict<GBuffer, GString>& dict, GText2BinStream& out)
{
    WriteDictionary(dict, out);
}

void GDictTextForm::WriteToStream(const GDict<GString, GString>& dict, GText2BinStream& out)
{
    WriteDictionary(dict, out);
}

void GDictTextForm::WriteToStream(const GTable<GString>& table, GText2BinStream& out)
{
    out.Write(cBeginTable);
    out.WriteEOL();
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        out.WriteQuotedString(table[i]);
        out.WriteEOL();
    }
    out.Write(cEndTable);
    out.WriteEOL();
}

bool GDictTextForm::ReadFromStream(GDict<GBuffer, GString>& dict, GBin2TextStream& in)
{
    return ReadDictionary(dict, in);
}

bool GDictTextForm::ReadFromStream(GDict<GString, GString>& dict, GBin2TextStream& in)
{
    return ReadDictionary(dict, in);
}

void GDictTextForm::ReadFromStream(GTable<GString>& table, GBin2TextStream& in)
{
    table.RemoveAll();
    GString word;
    in.ReadString(word);
    if (!(word == GString(cBeginTable)))
        return;
    in.SkipWhitespace(true);
    in.SkipWhitespace(false);
    GString item;
    GString rest;
    while (in.ReadQuotedString(item)) {
        in.ReadLine(rest);
        table.Append(item);
        in.SkipWhitespace(false);
    }
    // A line without a quoted item ends the table; its word is consumed.
    in.ReadString(word);
    if (word == GString(cEndTable))
        in.ReadLine(rest);
}
