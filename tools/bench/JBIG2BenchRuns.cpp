/*
 * Times the two decoders over one prepared stream, building a fresh decoder in every iteration so
 * that setup is timed along with decoding. The filter side wraps the bytes in a memory stream and
 * reads 1 MiB at a time until Read returns 0 or less. The jbig2dec side feeds the whole stream to
 * an embedded-mode context and takes the completed page. Either side marks the run failed when the
 * decoded size differs from pageBytes.
 */
#include "JBIG2BenchRuns.h"

#include "GBuffer.h"
#include "GJBIG2Decode.h"
#include "GMemoryInStream.h"

// Last: the header defines `inline` away for compilers it takes for old C
// ones, which must reach no other header.
#include <jbig2.h>
#undef inline

void DecodeWithFilter(benchmark::State& state, const JBIG2BenchStream& s)
{
    const GBuffer data(reinterpret_cast<const unsigned char*>(s.data.data()), int32_t(s.data.size()));
    GBuffer out;
    for (auto _ : state) {
        GMemoryInStream source(data);
        GJBIG2Decode filter(source);
        size_t n = 0;
        int32_t got;
        while ((got = filter.Read(out, 1 << 20)) > 0)
            n += size_t(got);
        if (n != s.pageBytes)
            state.SkipWithError("wrong page size");
        benchmark::DoNotOptimize(out.GetPtr());
    }
}

void DecodeWithJbig2dec(benchmark::State& state, const JBIG2BenchStream& s)
{
    for (auto _ : state) {
        Jbig2Ctx* ctx = jbig2_ctx_new(nullptr, JBIG2_OPTIONS_EMBEDDED, nullptr, nullptr, nullptr);
        jbig2_data_in(ctx, reinterpret_cast<const unsigned char*>(s.data.data()), s.data.size());
        jbig2_complete_page(ctx);
        Jbig2Image* page = jbig2_page_out(ctx);
        if (!page || size_t(page->height) * page->stride != s.pageBytes)
            state.SkipWithError("jbig2dec gave no page of the size");
        benchmark::DoNotOptimize(page ? page->data : nullptr);
        if (page)
            jbig2_release_page(ctx, page);
        jbig2_ctx_free(ctx);
    }
}
