#include "JBIG2SymbolEncoder.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

namespace JBIG2TestEncoder {

namespace {

std::vector<uint8_t> IntTable()
{
    return std::vector<uint8_t>(512, 0);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct Placed {
    const Instance* instance;
    const Picture* bitmap;
    int64_t strip;
    int64_t s;
    int64_t curt;
};

}  // namespace

IntegerStats::IntegerStats(int length)
    : dh(IntTable()), dw(IntTable()), ex(IntTable()), ai(IntTable()), dt(IntTable()), fs(IntTable()), ds(IntTable()),
      it(IntTable()), rdx(IntTable()), rdy(IntTable()), rdw(IntTable()), rdh(IntTable()), ri(IntTable()),
      id(size_t(1) << (length + 1), 0), codeLength(length)
{
}

void EncodeIAID(MQEncoder& enc, IntegerStats& stats, uint32_t value)
{
    uint32_t prev = 1;
    for (int i = stats.codeLength - 1; i >= 0; --i) {
        const int bit = int((value >> i) & 1);
        enc.Encode(stats.id, prev, bit);
        prev = (prev << 1) | uint32_t(bit);
    }
}

int CodeLength(size_t symbols)
{
    int n = 0;
    while ((size_t(1) << n) < symbols)
        ++n;
    return n;
}

Picture EncodeTextRegionBits(MQEncoder& enc, IntegerStats& stats, std::vector<uint8_t>& refinementStats,
                             const TextRegionCoding& c, const std::vector<Picture>& symbols,
                             const std::vector<Instance>& instances)
{
    const int64_t strips = int64_t(1) << c.logStrips;
    const bool top = c.corner & 1;
    const bool right = c.corner & 2;
    std::vector<Placed> placed;
    for (const Instance& in : instances) {
        const Picture* bitmap = in.refine ? &in.refined : &symbols.at(in.id);
        int64_t s, t;
        if (!c.transposed) {
            s = in.x;
            t = top ? in.y : in.y + bitmap->height - 1;
        } else {
            s = in.y;
            t = right ? in.x + bitmap->width - 1 : in.x;
        }
        const int64_t strip = FloorDiv(t, strips);
        placed.push_back({&in, bitmap, strip, s, t - strip * strips});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.strip != b.strip ? a.strip < b.strip : a.s < b.s; });

    Picture region(c.width, c.height, uint8_t(c.defaultPixel));
    enc.EncodeInteger(stats.dt, c.firstDT);
    int64_t stripIndex = -int64_t(c.firstDT);
    int64_t firstS = 0;
    for (size_t i = 0; i < placed.size();) {
        const int64_t strip = placed[i].strip;
        enc.EncodeInteger(stats.dt, int32_t(strip - stripIndex));
        stripIndex = strip;
        enc.EncodeInteger(stats.fs, int32_t(placed[i].s - firstS));
        firstS = placed[i].s;
        int64_t curS = firstS;
        for (bool first = true; i < placed.size() && placed[i].strip == strip; ++i, first = false) {
            const Placed& p = placed[i];
            const Instance& in = *p.instance;
            if (!first)
                enc.EncodeInteger(stats.ds, int32_t(p.s - curS - c.dsOffset));
            if (strips > 1)
                enc.EncodeInteger(stats.it, int32_t(p.curt));
            EncodeIAID(enc, stats, in.id);
            if (c.refine) {
                enc.EncodeInteger(stats.ri, in.refine ? 1 : 0);
                if (in.refine) {
                    const Picture& symbol = symbols.at(in.id);
                    if (in.refined.width != symbol.width + in.rdw || in.refined.height != symbol.height + in.rdh)
                        throw std::logic_error("refined size does not match its differences");
                    enc.EncodeInteger(stats.rdw, in.rdw);
                    enc.EncodeInteger(stats.rdh, in.rdh);
                    enc.EncodeInteger(stats.rdx, in.rdx);
                    enc.EncodeInteger(stats.rdy, in.rdy);
                    const int64_t dx = FloorDiv(in.rdw, 2) + in.rdx;
                    const int64_t dy = FloorDiv(in.rdh, 2) + in.rdy;
                    EncodeRefinementBits(enc, refinementStats, in.refined, symbol, dx, dy, c.refinementTemplate,
                                         c.refinementAt, false);
                }
            } else if (in.refine) {
                throw std::logic_error("a refined instance in a region without refinement");
            }
            Compose(region, *p.bitmap, in.x, in.y, c.op);
            curS = p.s + (c.transposed ? p.bitmap->height : p.bitmap->width) - 1;
        }
        enc.EncodeInteger(stats.ds, 0, true);
    }
    return region;
}

std::string TextRegionData(const TextRegionCoding& c, int32_t x, int32_t y, int externalOp,
                           const std::vector<Picture>& symbols, const std::vector<Instance>& instances,
                           Picture* region)
{
    MQEncoder enc;
    IntegerStats stats(CodeLength(symbols.size()));
    std::vector<uint8_t> refinementStats(size_t(1) << (c.refinementTemplate ? 10 : 13), 0);
    const Picture composed = EncodeTextRegionBits(enc, stats, refinementStats, c, symbols, instances);
    if (region)
        *region = composed;
    std::string d = RegionInformation(uint32_t(c.width), uint32_t(c.height), x, y, externalOp);
    const uint32_t flags = (c.refine ? 2u : 0u) | uint32_t(c.logStrips) << 2 | uint32_t(c.corner) << 4 |
                           (c.transposed ? 0x40u : 0u) | uint32_t(c.op) << 7 | uint32_t(c.defaultPixel) << 9 |
                           (uint32_t(c.dsOffset) & 0x1F) << 10 | uint32_t(c.refinementTemplate) << 15;
    d += U16(flags);
    if (c.refine && c.refinementTemplate == 0)
        for (int a : c.refinementAt)
            d += char(a);
    d += U32(uint32_t(c.announcedInstances >= 0 ? uint64_t(c.announcedInstances) : instances.size()));
    return d + enc.Finish();
}

std::string SymbolDictData(const SymbolDictCoding& c, const std::vector<Picture>& inputSymbols,
                           std::vector<NewSymbol>& newSymbols, std::vector<Picture>* exported, RetainedStats* retained)
{
    MQEncoder enc;
    IntegerStats stats(CodeLength(inputSymbols.size() + newSymbols.size()));
    std::vector<uint8_t> generic(size_t(1) << (c.templ == 0 ? 16 : c.templ == 1 ? 13 : 10), 0);
    std::vector<uint8_t> refinement(size_t(1) << (c.refinementTemplate ? 10 : 13), 0);
    if (c.useRetained && retained) {
        if (retained->generic.size() == generic.size())
            generic = retained->generic;
        if (retained->refinement.size() == refinement.size())
            refinement = retained->refinement;
    }
    std::vector<Picture> all = inputSymbols;
    for (size_t i = 0; i < newSymbols.size();) {
        const int32_t height = newSymbols[i].bitmap.height;
        enc.EncodeInteger(stats.dh, height - (i == 0 ? 0 : newSymbols[i - 1].bitmap.height));
        int32_t width = 0;
        for (; i < newSymbols.size() && newSymbols[i].bitmap.height == height; ++i) {
            NewSymbol& s = newSymbols[i];
            enc.EncodeInteger(stats.dw, s.bitmap.width - width);
            width = s.bitmap.width;
            if (!c.refAgg) {
                if (s.kind != NewSymbol::cGeneric)
                    throw std::logic_error("refinement or aggregation without the flag");
                EncodeGenericBits(enc, generic, s.bitmap, c.templ, c.at, false);
            } else if (s.kind == NewSymbol::cRefinement) {
                enc.EncodeInteger(stats.ai, 1);
                EncodeIAID(enc, stats, s.id);
                enc.EncodeInteger(stats.rdx, s.rdx);
                enc.EncodeInteger(stats.rdy, s.rdy);
                EncodeRefinementBits(enc, refinement, s.bitmap, all.at(s.id), s.rdx, s.rdy, c.refinementTemplate,
                                     c.refinementAt, false);
            } else if (s.kind == NewSymbol::cAggregate) {
                enc.EncodeInteger(stats.ai, int32_t(s.instances.size()));
                TextRegionCoding t;
                t.width = s.bitmap.width;
                t.height = s.bitmap.height;
                t.refine = true;
                t.refinementTemplate = c.refinementTemplate;
                std::copy(c.refinementAt, c.refinementAt + 4, t.refinementAt);
                s.bitmap = EncodeTextRegionBits(enc, stats, refinement, t, all, s.instances);
            } else {
                throw std::logic_error("a generic symbol with refinement and aggregation");
            }
            all.push_back(s.bitmap);
        }
        enc.EncodeInteger(stats.dw, 0, true);
    }
    std::vector<uint32_t> runs = c.exportRuns;
    if (runs.empty())
        runs = {uint32_t(inputSymbols.size()), uint32_t(newSymbols.size())};
    size_t index = 0, exportCount = 0;
    std::vector<Picture> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        enc.EncodeInteger(stats.ex, int32_t(runs[r]));
        if (r & 1) {
            for (size_t k = index; k < index + runs[r] && k < all.size(); ++k)
                out.push_back(all[k]);
            exportCount += runs[r];
        }
        index += runs[r];
    }
    if (exported)
        *exported = out;
    if (retained) {
        retained->generic = generic;
        retained->refinement = refinement;
    }
    std::string d = U16((c.refAgg ? 2u : 0u) | (c.useRetained ? 0x100u : 0u) | (c.retain ? 0x200u : 0u) |
                        uint32_t(c.templ) << 10 | uint32_t(c.refinementTemplate) << 12);
    for (int i = 0; i < (c.templ == 0 ? 8 : 2); ++i)
        d += char(c.at[i]);
    if (c.refAgg && c.refinementTemplate == 0)
        for (int a : c.refinementAt)
            d += char(a);
    d += U32(uint32_t(c.announcedExports >= 0 ? uint64_t(c.announcedExports) : exportCount));
    d += U32(uint32_t(newSymbols.size()));
    return d + enc.Finish();
}

}  // namespace JBIG2TestEncoder

namespace JBIG2TestEncoder {

std::string TextPageStream(int32_t width, int32_t height, const std::vector<Component>& components)
{
    // Equal components share one symbol.
    std::map<std::tuple<int32_t, int32_t, std::vector<uint8_t>>, uint32_t> ids;
    std::vector<Picture> distinct;
    std::vector<uint32_t> idOf;
    for (const Component& c : components) {
        const auto key = std::make_tuple(c.bitmap.width, c.bitmap.height, c.bitmap.pixels);
        auto it = ids.find(key);
        if (it == ids.end()) {
            it = ids.emplace(key, uint32_t(distinct.size())).first;
            distinct.push_back(c.bitmap);
        }
        idOf.push_back(it->second);
    }
    // Height classes: symbols by height, numbered in that order.
    std::vector<uint32_t> order(distinct.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return distinct[a].height < distinct[b].height; });
    std::vector<uint32_t> rank(order.size());
    std::vector<NewSymbol> symbols;
    for (uint32_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
        NewSymbol s;
        s.bitmap = distinct[order[i]];
        symbols.push_back(s);
    }
    std::vector<Picture> exported;
    std::string data = Segment(0, 48, {}, PageInformation(uint32_t(width), uint32_t(height), 0));
    data += Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols, &exported));
    std::vector<Instance> instances;
    for (size_t i = 0; i < components.size(); ++i) {
        Instance in;
        in.id = rank[idOf[i]];
        in.x = components[i].x;
        in.y = components[i].y;
        instances.push_back(in);
    }
    TextRegionCoding t;
    t.width = width;
    t.height = height;
    t.logStrips = 2;
    t.corner = 0;
    data += Segment(2, 6, {1}, TextRegionData(t, 0, 0, 0, exported, instances));
    return data + Segment(3, 49, {}, "");
}

}  // namespace JBIG2TestEncoder
