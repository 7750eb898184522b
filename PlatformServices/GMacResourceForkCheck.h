#pragma once
#include <cstdint>
#include <vector>

class GInStream;
class GMacResource;
class GMacResourceData;

// Whether a stream holds a Mac resource fork, for content-kind detection:
// the header's data area and map lie within the data and apart, the map's
// type and name lists start inside the map, each type's reference list lies
// inside the map away from the type list and the name list, and each
// resource's data lies in the data area. A stream that cannot be read as a
// fork (a short header, an entry or length beyond the end) is none.
//
// Every list is read in one pass from one positioning, and entries that
// several types' reference lists share are checked once, so the time grows
// with the fork's size, not with the product of its counts.
class GMacResourceForkCheck {
public:
    // length: the stream's length from its start.
    static bool IsResourceFork(const GInStream& stream, int64_t length);

    // [start, end) from the start of the fork.
    struct Area {
        uint64_t start;
        uint64_t end;
        bool Overlaps(const Area& other) const { return start < other.end && other.start < end; }
        bool HasInside(uint64_t offset) const { return start <= offset && offset < end; }
    };

private:
    GMacResourceForkCheck(GMacResource& fork, int64_t length);
    bool Run();
    bool HeaderFits();
    bool MapFits();
    // Reads the type list in one pass, checks each type's reference list and
    // count, and notes the runs of reference entries to check.
    bool TypesFit(std::vector<Area>& runs);
    // The entries of a run, read a block at a time; each entry's name and
    // length are read where it says.
    bool ResourcesFit(const Area& run);
    bool ResourceFits(const GMacResourceData& data) const;

    GMacResource& mFork;
    const uint64_t mLength;
    Area mData{0, 0};
    Area mMap{0, 0};
    Area mTypeList{0, 0};
    uint64_t mNameList = 0;
};
