#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GBuffer.h"
#include "GForkBase.h"
#include "GInStream.h"
#include "GMacResource.h"
#include "GMacResourceType.h"
#include "PWinForkImp.h"

// A PostScript Type 1 font kept in resource form, as one stream: the data of
// its 'POST' resources 501, 502, ... in turn, each led by a kind byte and a
// reserved byte: 1 and 2 carry font bytes, 0 and 3 are skipped, 4 says the
// rest comes from the file fork's own stream (the font file's data fork) and
// 5 or above ends the font. A missing id, a short or failing segment ends the
// stream, keeping what was assembled before. Ids stop after 32,767.
//
// The resources are found as GMacResource::GetData finds them (the first of
// each id), through an index of the 'POST' list made in one pass on first
// need, and read through one clone of the fork's stream: a font of n segments
// costs time linear in n.
class GMacResourceData;

class GMacResourcePostInStream : public GInStream {
public:
    // fork: the fork whose stream continues the font (kind 4); resource: the
    // font's resource fork, copied.
    GMacResourcePostInStream(const GForkBase<PWinForkImp>& fork, const GMacResource& resource);
    GMacResourcePostInStream(const GMacResourcePostInStream& other);
    GMacResourcePostInStream& operator=(const GMacResourcePostInStream& other);
    ~GMacResourcePostInStream() override;

    // A stream with clones of both streams, the same bytes assembled, id and
    // state.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    enum State : int32_t { cEnded = 0, cReadingResources = 1, cReadingFork = 2 };

    // Where each id's first 'POST' resource lies in the list.
    struct PostIndex {
        GMacResourceType type;
        std::vector<int32_t> firstIndex;  // by id + 32,768; -1 for none
        int32_t whole;                    // the entries there were before a cut-off end
    };

    // The index, made on first need.
    const PostIndex& Index();
    // The first 'POST' resource with the id, or an empty one; throws 2453
    // where GetData would.
    GMacResourceData FindPost(int16_t id);
    // Appends the next 'POST' segment, or changes the state.
    void ReadNextSegment();
    // Reads one segment, appending the font bytes of kinds 1 and 2 (in
    // bounded pieces); its kind, or -1 when it is short or fails (nothing
    // appended then).
    int32_t ReadSegment(const GMacResourceData& data);

    GInStream* mForkStream;
    GMacResource mResource;
    GBuffer mAssembled;
    int16_t mNextID;
    int32_t mState;
    // Set after id 32,767 was looked up: no id follows it.
    bool mIDsExhausted;
    // Shared by clones: the fork does not change.
    std::shared_ptr<const PostIndex> mIndex;
    // One clone of the resource fork's stream, made on first need, that every
    // segment is read from: a clone per segment would copy a fork held in
    // memory once for each of its segments. Not shared: it moves.
    std::unique_ptr<GInStream> mSegmentSource;
};
