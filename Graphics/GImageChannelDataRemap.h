#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GImageRowFilter.h"
#include "GTable.h"

// Passes every sample of chosen components through a lookup table of 65,536
// 16-bit entries (entry v: the new value of v) and keeps the image's size and
// format: 1, 2, 4, 8 or 16 bits per component. One-byte samples v look up
// entry v x 257 and take it divided by 257, so that 8-bit values address the
// table at 0, 257, ..., 65535; 1, 2 and 4 bits keep the low bits of that. A
// null table leaves its component unchanged, and so does a value past a short
// table's end. The tables are borrowed: they outlive the filter and its
// clones. The output ends with its source, whatever the height; an
// incomplete last pixel passes unchanged. Stream behaviour: GImageRowFilter.
class GImageChannelDataRemap : public GImageRowFilter {
public:
    using LookupTable = GTable<unsigned short>;

    // Takes over the source and its ownership (the argument gives it up).
    GImageChannelDataRemap(GAutoPtr<GInStream, GDeletePtr> source, const GSizeBase<int32_t>& size,
                           int32_t components, int32_t bitsPerComponent, const GTable<const LookupTable*>& tables);
    ~GImageChannelDataRemap() override;

    GInStream* CreateClone() const override;

protected:
    bool MakeRow(int32_t row, GBuffer& unpacked) override;
    bool EndsWithSource() const override { return true; }

private:
    struct Adopted {
        GInStream* source;
        bool owns;
    };
    static Adopted Adopt(GAutoPtr<GInStream, GDeletePtr>& source);
    GImageChannelDataRemap(const Adopted& source, const GSizeBase<int32_t>& size, int32_t components,
                           int32_t bitsPerComponent, const GTable<const LookupTable*>& tables);
    GImageChannelDataRemap(const GImageChannelDataRemap& other);

    bool GetNextRemappedRow(GBuffer& row);

    GTable<const LookupTable*> mTables;
};
