// The stream combinators over arbitrary bytes: the first byte picks one, the
// next eight its parameters, twelve more steer the reads (FilterFuzz), the
// rest is the data. Each gives what its description says of the data (a
// model computed here): the connector the pieces one after the other, the
// alternator chunks in turn until a source runs short, the interleaved stream
// the samples of each round's planes, the partial stream its window, the
// padded stream the data padded to whole blocks. Any request sizes, a reset
// and (where a clone goes on where its original stands) a clone part-way give
// the same bytes. The look-back decorator steps back as far as it says and
// then reads the data from there.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FilterFuzz.h"
#include "GBufferedInStreamDecorator.h"
#include "GInStreamAlternator.h"
#include "GInStreamConnector.h"
#include "GInterleavedInStream.h"
#include "GPaddedInStream.h"
#include "GPartialInStream.h"

namespace {

using Bytes = std::string;

struct Params {
    uint8_t b[8];
};

GMemoryInStream* Memory(const Bytes& bytes)
{
    return new GMemoryInStream(new GBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size())));
}

// The data cut into count pieces at points the parameters give.
std::vector<Bytes> Pieces(const Bytes& data, int32_t count, const Params& p)
{
    std::vector<Bytes> pieces;
    size_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        const size_t length = i + 1 == count ? data.size() - at : std::min(data.size() - at, size_t(p.b[2 + i % 6]) * 3);
        pieces.push_back(data.substr(at, length));
        at += length;
    }
    return pieces;
}

// --- The connector and the alternator ------------------------------------

GInStream* Connector(const Bytes& data, const Params& p)
{
    GTable<GInStream*> sources;
    for (const Bytes& piece : Pieces(data, 1 + p.b[1] % 6, p))
        sources.Append(Memory(piece));
    return new GInStreamConnector(sources, true);
}

int32_t ChunkLength(const Params& p, int32_t i)
{
    return int32_t(int8_t(p.b[2 + i % 6])) % 40;  // some below 1: those take no turns
}

GInStream* Alternator(const Bytes& data, const Params& p)
{
    GTable<GInStreamAlternator::tInStream> sources;
    const std::vector<Bytes> pieces = Pieces(data, 1 + p.b[1] % 6, p);
    for (size_t i = 0; i < pieces.size(); ++i)
        sources.Append({Memory(pieces[i]), true, ChunkLength(p, int32_t(i))});
    return new GInStreamAlternator(sources);
}

Bytes AlternatorModel(const Bytes& data, const Params& p)
{
    const std::vector<Bytes> pieces = Pieces(data, 1 + p.b[1] % 6, p);
    std::vector<size_t> at(pieces.size(), 0);
    Bytes out;
    for (size_t i = 0;; i = (i + 1) % pieces.size()) {
        bool anyTurn = false;
        for (size_t k = 0; k < pieces.size(); ++k)
            anyTurn |= ChunkLength(p, int32_t(k)) >= 1;
        if (!anyTurn || out.size() > FilterFuzz::cOutputLimit)
            return out;
        const int32_t chunk = ChunkLength(p, int32_t(i));
        if (chunk < 1)
            continue;
        const Bytes taken = pieces[i].substr(at[i], size_t(chunk));
        at[i] += taken.size();
        out += taken;
        if (taken.size() < size_t(chunk))
            return out;
    }
}

// --- The interleaved stream ------------------------------------------------

struct Planar {
    int32_t planes, block, sample;
};

Planar PlanarOf(const Params& p)
{
    return {p.b[1] % 6, p.b[2] % 48, p.b[3] % 4};
}

GInStream* Interleaved(const Bytes& data, const Params& p)
{
    const Planar f = PlanarOf(p);
    return new GInterleavedInStream(Memory(data), f.planes, f.block, f.sample);
}

Bytes InterleavedModel(const Bytes& data, const Params& p)
{
    const Planar f = PlanarOf(p);
    Bytes out;
    if (f.planes < 1 || f.sample < 1 || f.block < 1)
        return out;
    for (size_t at = 0; at < data.size();) {
        if (f.planes == 1) {
            out += data.substr(at, size_t(f.block));
            at += size_t(f.block);
            continue;
        }
        std::vector<Bytes> planes;
        size_t shortest = size_t(f.block);
        for (int32_t k = 0; k < f.planes; ++k) {
            planes.push_back(at < data.size() ? data.substr(at, size_t(f.block)) : Bytes());
            at += planes.back().size();
            shortest = std::min(shortest, planes.back().size());
        }
        const size_t samples = shortest / size_t(f.sample);
        if (samples == 0)
            return out;
        for (size_t i = 0; i < samples; ++i)
            for (const Bytes& plane : planes) {
                Bytes sample = plane.substr(i * size_t(f.sample), size_t(f.sample));
                if (f.sample == 2)
                    std::swap(sample[0], sample[1]);
                out += sample;
            }
    }
    return out;
}

// --- The window and the padding --------------------------------------------

int64_t WindowStart(const Params& p)
{
    return int64_t(p.b[1]) * 16 + p.b[2] % 16;
}

int64_t WindowLength(const Params& p)
{
    return p.b[3] == 255 ? -1 : int64_t(p.b[3]) * 8 + p.b[4] % 8;
}

GInStream* Partial(const Bytes& data, const Params& p)
{
    if (p.b[5] & 1) {
        // The reference form works on a clone of a stream that stands elsewhere.
        std::unique_ptr<GInStream> source(Memory(data));
        GBuffer skipped;
        source->Read(skipped, 7);
        return new GPartialInStream(*source, WindowStart(p), WindowLength(p));
    }
    return new GPartialInStream(Memory(data), WindowStart(p), WindowLength(p));
}

Bytes PartialModel(const Bytes& data, const Params& p)
{
    const size_t start = size_t(WindowStart(p));
    if (start >= data.size())
        return Bytes();
    return WindowLength(p) < 0 ? data.substr(start) : data.substr(start, size_t(WindowLength(p)));
}

uint32_t BlockLength(const Params& p)
{
    return uint32_t(p.b[1]) % 70;  // 0 pads like 1
}

GInStream* Padded(const Bytes& data, const Params& p)
{
    return new GPaddedInStream(Memory(data), BlockLength(p), p.b[2]);
}

Bytes PaddedModel(const Bytes& data, const Params& p)
{
    const size_t block = BlockLength(p) < 1 ? 1 : BlockLength(p);
    return data + Bytes((block - data.size() % block) % block, char(p.b[2]));
}

// --- The look-back decorator -------------------------------------------------

void CheckLookBack(const Bytes& data, const Params& p, const uint8_t* program, size_t steps)
{
    const int32_t bufferSize = 1 + p.b[1] % 64;
    GBufferedInStreamDecorator stream(Memory(data), bufferSize);
    size_t position = 0;
    bool marked = false;
    GBuffer piece;
    for (size_t i = 0, rounds = 0; rounds < 400; ++i, ++rounds) {
        const uint8_t op = program[i % steps];
        const int32_t n = 1 + op / 4;
        if (op % 4 == 0 || op % 4 == 3) {
            const int32_t got = stream.Read(piece, n);
            const Bytes expected = data.substr(std::min(position, data.size()), size_t(n));
            const Bytes bytes(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
            if ((expected.empty() ? got != -1 : got != int32_t(expected.size())) || bytes != expected)
                std::abort();
            position += expected.size();
            if (expected.empty() && op % 4 == 3)
                return;
        } else if (op % 4 == 1) {
            const int32_t back = stream.Unread(n);
            if (back < 0 || back > n || size_t(back) > position)
                std::abort();
            position -= size_t(back);
        } else if (op & 4) {
            stream.SetRollBackPoint();
            marked = true;
        } else {
            const int32_t back = stream.RollBack();
            if ((!marked && back != -1) || back < -1 || (back > 0 && size_t(back) > position))
                std::abort();
            if (back > 0)
                position -= size_t(back);
            marked = false;
        }
    }
}

// --- Dispatch -------------------------------------------------------------

using Maker = GInStream* (*)(const Bytes&, const Params&);

// Read in the four request sizes of the steering, in turn.
void CheckAgainstModel(Maker make, const Bytes& data, const Params& p, const FuzzInput& steering, const Bytes& model)
{
    FuzzInput sizing = steering;
    int32_t sizes[4];
    for (int32_t& s : sizes)
        s = sizing.TakeInRange(1, 4096);
    std::unique_ptr<GInStream> stream(make(data, p));
    Bytes bytes;
    GBuffer piece;
    for (size_t turn = 0; bytes.size() < FilterFuzz::cOutputLimit && stream->Read(piece, sizes[turn % 4]) > 0; ++turn)
        FilterFuzz::Append(bytes, piece);
    if (bytes.substr(0, FilterFuzz::cOutputLimit) != model.substr(0, FilterFuzz::cOutputLimit))
        std::abort();
}

void CheckSteered(Maker make, const Bytes& data, const Params& p, FuzzInput& steering, bool exactClone)
{
    // FilterFuzz hands the data over as a source; the combinators make their
    // own sources from the same bytes.
    FuzzInput steered = steering;
    FilterFuzz::Check(
        steered,
        [&](GInStream* source) {
            delete source;
            return make(data, p);
        },
        false, exactClone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int kind = input.TakeByte() % 6;
    Params p;
    for (uint8_t& b : p.b)
        b = input.TakeByte();
    FuzzInput steering(input.Rest(), input.RestSize());
    const size_t skip = std::min<size_t>(12, input.RestSize());
    const Bytes bytes(reinterpret_cast<const char*>(input.Rest()) + skip, input.RestSize() - skip);
    switch (kind) {
    case 0:
        CheckAgainstModel(Connector, bytes, p, steering, bytes);
        CheckSteered(Connector, bytes, p, steering, true);
        break;
    case 1:
        CheckAgainstModel(Alternator, bytes, p, steering, AlternatorModel(bytes, p));
        CheckSteered(Alternator, bytes, p, steering, true);
        break;
    case 2:
        // A clone starts at its source's position, without what waits here:
        // only the reads are steered.
        CheckAgainstModel(Interleaved, bytes, p, steering, InterleavedModel(bytes, p));
        break;
    case 3:
        CheckAgainstModel(Partial, bytes, p, steering, PartialModel(bytes, p));
        CheckSteered(Partial, bytes, p, steering, true);
        break;
    case 4:
        CheckAgainstModel(Padded, bytes, p, steering, PaddedModel(bytes, p));
        CheckSteered(Padded, bytes, p, steering, true);
        break;
    default:
        if (skip > 0)
            CheckLookBack(bytes, p, input.Rest(), skip);
        break;
    }
    return 0;
}
