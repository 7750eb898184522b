// The dictionary and table text form read from arbitrary bytes in each
// encoding a text stream reads (none: found from a byte-order mark). What was
// read, written as UTF-16 and read again, is stable from then on: a second
// round trip gives the first one's containers exactly.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

namespace {

// A text reader as the file readers set one up: a buffering decorator under
// the text stream.
struct Reader {
    Reader(const GBuffer& bytes, GEncoding* encoding)
        : data(bytes), buffered(new GMemoryInStream(data), 1024), text(buffered, encoding)
    {
    }
    GBuffer data;
    GBufferedInStreamDecorator buffered;
    GBin2TextStream text;
};

template <class Container>
GBuffer Written(const Container& c, GEncoding* encoding)
{
    GBuffer out;
    GMemoryOutStream target(out);
    GText2BinStream text(target, encoding);
    c.WriteToStream(text);
    return out;
}

template <class Dict>
void CheckDict(const GBuffer& bytes, GEncoding* encoding)
{
    Dict first;
    {
        Reader r(bytes, encoding);
        first.ReadFromStream(r.text);
    }
    // In the stream's own encoding too, where nothing need hold but the end.
    if (encoding) {
        Reader r(Written(first, encoding), encoding);
        Dict again;
        again.ReadFromStream(r.text);
    }
    GEncoding* utf16 = GUnicodeEncoding::GetInstance();
    Dict second, third;
    Reader r2(Written(first, utf16), nullptr);
    if (!second.ReadFromStream(r2.text))
        std::abort();
    Reader r3(Written(second, utf16), nullptr);
    if (!third.ReadFromStream(r3.text) || FuzzEntries(second) != FuzzEntries(third))
        std::abort();
}

void CheckTable(const GBuffer& bytes, GEncoding* encoding)
{
    GTable<GString> first, second, third;
    {
        Reader r(bytes, encoding);
        first.ReadFromStream(r.text);
    }
    GEncoding* utf16 = GUnicodeEncoding::GetInstance();
    Reader r2(Written(first, utf16), nullptr);
    second.ReadFromStream(r2.text);
    Reader r3(Written(second, utf16), nullptr);
    third.ReadFromStream(r3.text);
    if (FuzzItems(second) != FuzzItems(third) || second.GetCount() != first.GetCount())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    GEncoding* encoding = FuzzTextEncoding(steer);
    const GBuffer bytes(input.Rest(), int32_t(input.RestSize()));
    switch ((steer / cFuzzTextEncodings) % 3) {
    case 0: CheckDict<GDict<GBuffer, GString>>(bytes, encoding); break;
    case 1: CheckDict<GDict<GString, GString>>(bytes, encoding); break;
    default: CheckTable(bytes, encoding); break;
    }
    return 0;
}
