/*
 * Remaps image samples through per-component lookup tables row by row: component c of each row
 * read from the source is replaced by table c's entry. A missing table leaves its component as it
 * is. Two-byte samples index the table directly; one-byte samples are scaled to the 16-bit range
 * for the lookup and back.
 */
#include "GImageChannelDataRemap.h"

GImageChannelDataRemap::Adopted GImageChannelDataRemap::Adopt(GAutoPtr<GInStream, GDeletePtr>& source)
{
    // The flag is read before Release hands the pointer over to the filter base.
    const bool owns = source.Owns();
    return Adopted{source.Release(), owns};
}

GImageChannelDataRemap::GImageChannelDataRemap(GAutoPtr<GInStream, GDeletePtr> source,
                                               const GSizeBase<int32_t>& size, int32_t components,
                                               int32_t bitsPerComponent, const GTable<const LookupTable*>& tables)
    : GImageChannelDataRemap(Adopt(source), size, components, bitsPerComponent, tables)
{
}

GImageChannelDataRemap::GImageChannelDataRemap(const Adopted& source, const GSizeBase<int32_t>& size,
                                               int32_t components, int32_t bitsPerComponent,
                                               const GTable<const LookupTable*>& tables)
    : GImageRowFilter(source.source, source.owns, size, components, bitsPerComponent, size, 16), mTables(tables)
{
}

GImageChannelDataRemap::GImageChannelDataRemap(const GImageChannelDataRemap& other)
    : GImageRowFilter(other), mTables(other.mTables)
{
}

GImageChannelDataRemap::~GImageChannelDataRemap() = default;

GInStream* GImageChannelDataRemap::CreateClone() const
{
    GImageChannelDataRemap* clone = new GImageChannelDataRemap(*this);
    // A copy that ends up without a source is deleted and nullptr returned.
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

bool GImageChannelDataRemap::MakeRow(int32_t, GBuffer& unpacked)
{
    return GetNextRemappedRow(unpacked);
}

bool GImageChannelDataRemap::GetNextRemappedRow(GBuffer& row)
{
    // An empty or failed read ends the image with a cleared row.
    if (mOutputRowBytes <= 0 || mSource->Read(row, mOutputRowBytes) < 1) {
        row.Clear();
        return false;
    }
    const int32_t C = mComponents;
    // A trailing partial pixel is left alone, and only the first C tables are applied.
    const int32_t pixels = row.GetLength() / (C * mBytesPerSample);
    const int32_t tables = mTables.GetCount() < C ? mTables.GetCount() : C;
    unsigned char* p = row.GetWritePtr();
    const size_t step = size_t(C) * size_t(mBytesPerSample);
    for (int32_t c = 0; c < tables; ++c) {
        const LookupTable* table = mTables[c];
        if (!table)
            continue;
        const unsigned short* entries = table->GetData();
        const uint32_t size = uint32_t(table->GetCount());
        if (mBytesPerSample == 2) {
            // Tables of 65,536 entries take every value: no check per sample.
            unsigned char* s = p + 2 * size_t(c);
            if (size >= 65536) {
                for (int32_t x = 0; x < pixels; ++x, s += step) {
                    const uint32_t e = entries[uint32_t(s[0]) << 8 | s[1]];
                    s[0] = static_cast<unsigned char>(e >> 8);
                    s[1] = static_cast<unsigned char>(e);
                }
                continue;
            }
            for (int32_t x = 0; x < pixels; ++x, s += step) {
                const uint32_t v = uint32_t(s[0]) << 8 | s[1];
                // Sample values past the end of a smaller table pass through unchanged.
                const uint32_t e = v < size ? entries[v] : v;
                s[0] = static_cast<unsigned char>(e >> 8);
                s[1] = static_cast<unsigned char>(e);
            }
        } else {
            // The 256 one-byte results first, read from the table as it is
            // now (the caller may change it between rows).
            unsigned char lookup[256];
            for (uint32_t v = 0; v < 256; ++v)
                lookup[v] = static_cast<unsigned char>(v * 257 < size ? entries[v * 257] / 257 : v);
            unsigned char* s = p + size_t(c);
            for (int32_t x = 0; x < pixels; ++x, s += step)
                *s = lookup[*s];
        }
    }
    return true;
}
