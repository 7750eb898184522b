// A resource fork read every way over one input: the types and resources
// through both iterators and the look-ups, the joined 'POST' stream, and the
// resource-fork test of content-kind detection. Only 2453 may be thrown; the
// look-ups agree with the iterators; the 'POST' stream reads the same bytes
// again after Reset and from a clone; and a fork the detection accepts reads
// whole, every type and resource of it.
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GForkBase.h"
#include "GMacResource.h"
#include "GMacResourceDataIterator.h"
#include "GMacResourceForkCheck.h"
#include "GMacResourcePostInStream.h"
#include "GMacResourceTypeIterator.h"
#include "GMemoryInStream.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "GStreamSupport.h"
#include "PWinForkImp.h"

namespace {

// Look-ups walk lists: the walk here stops after this many entries so that a
// run stays short.
const int32_t cMostEntries = 2000;

void Expect(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t CodeOf(const GMacResourceType& type)
{
    const uint32_t stored = type.GetResourceType();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&stored);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

void WalkResources(const GBuffer& bytes, GMacResource& fork, const GMacResourceType& type, int32_t& entries)
{
    GMemoryInStream source(bytes);
    GMacResourceDataIterator resources(source, type);
    while (entries < cMostEntries && resources.Next()) {
        ++entries;
        const GMacResourceData& data = resources.GetResourceData();
        Expect(fork.GetData(type, data.GetResourceID()).GetResourceID() == data.GetResourceID());
        std::unique_ptr<GInStream> stream(resources.CreateData());
        Expect((stream != nullptr) == (data.GetLength() > 0));
        if (stream) {
            GBuffer head;
            const int32_t got = stream->Read(head, 16);
            Expect(got <= 16 && int64_t(data.GetOffset()) + (got > 0 ? got : 0) <= bytes.GetLength());
        }
    }
}

void WalkTypes(const GBuffer& bytes)
{
    GMacResource fork(new GMemoryInStream(new GBuffer(bytes)));
    GMemoryInStream source(bytes);
    GMacResourceTypeIterator types(source);
    int32_t entries = 0;
    for (uint16_t index = 0; entries < cMostEntries && types.Next(); ++index, ++entries) {
        const GMacResourceType& type = types.GetResourceType();
        Expect(fork.GetTypeAtIndex(index) == type);
        Expect(fork.GetType(CodeOf(type)).GetResourceType() == type.GetResourceType());
        WalkResources(bytes, fork, type, entries);
    }
}

// False when the stream gave more than 16 MiB (many resources sharing their
// bytes): the comparisons then stop.
bool ReadToEnd(GInStream& stream, int32_t request, std::string& all)
{
    all.clear();
    GBuffer out;
    for (int32_t got; (got = stream.Read(out, request)) > 0;) {
        Expect(got <= request && got == out.GetLength());
        all.append(reinterpret_cast<const char*>(out.GetRawData()), size_t(got));
        if (all.size() > (1u << 24))
            return false;
    }
    Expect(out.GetLength() == 0);
    return true;
}

void JoinPost(const GBuffer& bytes, int32_t request, int32_t cloneAfter)
{
    const GMacResource fork(new GMemoryInStream(new GBuffer(bytes)));
    // No data fork: a segment of kind 4 ends the font here.
    GMacResourcePostInStream post(GForkBase<PWinForkImp>(GPathName("C:/no data fork")), fork);
    GBuffer head;
    const int32_t first = post.Read(head, cloneAfter);
    std::unique_ptr<GInStream> clone(post.CreateClone());
    std::string rest, cloned, again;
    if (!ReadToEnd(post, request, rest) || !ReadToEnd(*clone, request, cloned))
        return;
    Expect(cloned == rest);
    post.Reset();
    if (!ReadToEnd(post, request, again))
        return;
    const std::string before = first > 0 ? std::string(reinterpret_cast<const char*>(head.GetRawData()), size_t(first))
                                         : std::string();
    Expect(again == before + rest);
}

void CheckKind(const GBuffer& bytes)
{
    GMemoryInStream stream(bytes);
    const bool fork = GMacResourceForkCheck::IsResourceFork(stream, bytes.GetLength());
    Expect(GStreamSupport::StreamIsOfType(stream, GTypeEnums::cMacResourceFork) == fork);
    if (!fork)
        return;
    Expect(GStreamSupport::GetStreamType(stream) == GTypeEnums::cMacResourceFork);
    // Accepted forks read whole.
    GMacResource reader(new GMemoryInStream(new GBuffer(bytes)));
    int32_t entries = 0;
    for (uint16_t t = 0; t < reader.GetNumTypeItems() && entries < cMostEntries; ++t) {
        const GMacResourceType type = reader.GetTypeAtIndex(t);
        for (int32_t r = 0; r < type.GetNumItems() && entries < cMostEntries; ++r, ++entries) {
            const GMacResourceData data = reader.GetDataAtIndex(type, r);
            Expect(int64_t(data.GetOffset()) <= bytes.GetLength());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzStartFramework();
    FuzzInput input(data, size);
    const int32_t request = input.TakeInRange(1, 4096);
    const int32_t cloneAfter = input.TakeInRange(1, 256);
    const GBuffer bytes(input.Rest(), int32_t(input.RestSize()));
    try {
        WalkTypes(bytes);
    } catch (const GSimpleException& e) {
        Expect(e.GetExceptionID() == 2453);
    }
    try {
        JoinPost(bytes, request, cloneAfter);
    } catch (const GSimpleException& e) {
        Expect(e.GetExceptionID() == 2453);
    }
    try {
        CheckKind(bytes);
    } catch (const GSimpleException&) {
        std::abort();  // an accepted fork must read whole
    }
    return 0;
}
