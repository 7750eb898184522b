#pragma once
#include <cstdint>

#include "GPointBase.h"
#include "GRectBase.h"
#include "GSizeBase.h"

class GOutline;

// Walks an outline's nodes in place: the outline must not change while an
// iterator walks it. Fields the current node does not fill keep the values
// of earlier nodes. A node cut short by the end of the bytes ends the walk.
class GOutlineIterator {
public:
    explicit GOutlineIterator(const GOutline& outline);

    // The next node, or false (operator 0) at the end.
    bool Next();
    unsigned char GetOperator() const { return mOperator; }
    const GPointBase<double>& GetPoint() const { return mPoints[0]; }
    void GetPoints(GPointBase<double>& p1, GPointBase<double>& p2) const;
    void GetPoints(GPointBase<double>& p1, GPointBase<double>& p2, GPointBase<double>& p3) const;
    const GSizeBase<double>& GetSize() const { return mSize; }
    const GRectBase<double>& GetRect() const { return mRect; }

private:
    friend class GOutline;

    // The byte offset of the current node in the outline's bytes.
    int32_t GetNodeOffset() const { return mNodeOffset; }
    // The byte length of a node of the opcode (1 for a byte that is none).
    static int32_t GetNodeLength(unsigned char op);
    double ReadDouble(int32_t at) const;

    const unsigned char* mData;
    int32_t mPosition;
    int32_t mEnd;
    int32_t mNodeOffset;
    unsigned char mOperator;
    GPointBase<double> mPoints[3];
    GSizeBase<double> mSize;
    GRectBase<double> mRect;
};
