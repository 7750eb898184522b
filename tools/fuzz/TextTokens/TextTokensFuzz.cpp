// The byte tokenizer and the text stream's words, lines and quoted strings
// over arbitrary bytes in each encoding a text stream reads. Both always get
// on (every token or read takes at least one byte) and end; a quoted string
// that was read, quoted again and read back, is stable from then on.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GInStreamTokenizer.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

namespace {

void Tokenize(const GBuffer& bytes)
{
    GDict<GBuffer, uint32_t> keywords;
    keywords.Set(GBuffer("StringTable"), 1);
    keywords.Set(GBuffer("String"), 2);
    GInStreamTokenizer tokenizer(bytes, keywords, GInStreamTokenizer::cDefaultSeparators);
    for (int32_t n = 0;; ++n) {
        if (n > bytes.GetLength() + 1)
            std::abort();
        const int32_t token = tokenizer.GetNextToken();
        if (token == GInStreamTokenizer::eNoMoreTokens)
            break;
        if (token == GInStreamTokenizer::eInteger || token == GInStreamTokenizer::eReal) {
            tokenizer.GetInt64();
            tokenizer.GetReal();
        }
    }
}

// A quoted string read back after WriteQuotedString in UTF-16.
GString Requoted(const GString& text)
{
    GBuffer bytes;
    {
        GMemoryOutStream target(bytes);
        GText2BinStream out(target, GUnicodeEncoding::GetInstance());
        out.WriteQuotedString(text);
    }
    GBufferedInStreamDecorator buffered(new GMemoryInStream(bytes), 1024);
    GBin2TextStream in(buffered, nullptr);
    GString back;
    if (!in.ReadQuotedString(back))
        std::abort();
    return back;
}

void ReadTexts(const GBuffer& bytes, GEncoding* encoding, uint8_t steer)
{
    GBufferedInStreamDecorator buffered(new GMemoryInStream(bytes), 1024);
    GBin2TextStream text(buffered, encoding);
    GString out;
    for (int32_t n = 0; n <= bytes.GetLength() + 1; ++n) {
        text.SkipWhitespace(steer & 1);
        if (text.ReadQuotedString(out)) {
            const GString once = Requoted(out);
            if (FuzzUnits(Requoted(once)) != FuzzUnits(once))
                std::abort();
            continue;
        }
        const bool any = (steer & 2) ? text.ReadLine(out) : text.ReadString(out);
        if (!any && !text.ReadQuotedString(out) && text.Read(1, out) < 0)
            return;
    }
    std::abort();  // no progress
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    static const bool tokenizerStarted = (GInStreamTokenizer::Initialize(), true);
    (void)tokenizerStarted;
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const GBuffer bytes(input.Rest(), int32_t(input.RestSize()));
    Tokenize(bytes);
    ReadTexts(bytes, FuzzTextEncoding(steer), uint8_t(steer / cFuzzTextEncodings));
    return 0;
}
