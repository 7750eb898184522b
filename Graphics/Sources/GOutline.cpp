/*
 * Stores a path as a flat byte buffer of nodes. Each node is an opcode byte followed by
 * little-endian doubles: two for move and line, four for a rect (origin and size) and for the
 * two-point beziers, six for a full bezier, and none for close. The Append methods grow the buffer
 * and write nodes. The Set methods replace the buffer with a fresh one holding a single node.
 * Queries and edits walk the buffer with GOutlineIterator. GetNumNodes, GetNode and RemoveNodes
 * count a rect as four nodes, its corners. Transform and RemoveNodes build a new outline and swap
 * its buffer in.
 */
#include "GOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "GOutlineIterator.h"

namespace {

const int32_t cFirstReservation = 126;

// Stores the double's bit pattern low byte first, matching the iterator's reader whatever the
// machine's byte order.
void WriteDouble(unsigned char* at, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int32_t i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Rebuilds the bit pattern from byte 7 down to byte 0, so byte 0 ends up lowest.
double ReadDouble(const unsigned char* at)
{
    uint64_t bits = 0;
    for (int32_t i = 7; i >= 0; --i)
        bits = (bits << 8) | at[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

GPointBase<double> Mapped(GPointBase<double> point, const GMatrixBase<double>& matrix)
{
    return point.Transform(matrix);
}

// Gives the rect node's corners in RectToPoints order: min-min, max-min, max-max, min-max.
void Corners(const GOutlineIterator& it, GPointBase<double> corners[4])
{
    GTable<GPointBase<double>> points;
    GOutline::RectToPoints(it.GetRect(), points);
    for (int32_t i = 0; i < 4; ++i)
        corners[i] = points[i];
}

}  // namespace

// Returns a pointer to n new bytes at the end of the buffer. The first node gets a 126-byte
// reservation, and capacity doubles when short. Example: capacity 126, length 120, n = 17 needs
// 137, so capacity grows to 252. The pointer is only good until the next append.
unsigned char* GOutline::GetAppendPtr(int32_t n)
{
    const int32_t length = mData.GetLength();
    if (length == 0 && mData.GetAllocatedLength() < cFirstReservation)
        mData.Allocate(cFirstReservation);
    // No node is longer than 49 bytes, so one doubling always makes room.
    if (length + n > mData.GetAllocatedLength())
        mData.Allocate(2 * mData.GetAllocatedLength());
    mData.SetLength(length + n);
    return mData.GetWritePtr() + length;
}

void GOutline::AppendNode(unsigned char op, const double* values, int32_t count)
{
    // A node takes 1 + 8 × count bytes: 17 for move and line, 33 for rect and the two-point
    // beziers, 49 for a full bezier, 1 for close.
    unsigned char* at = GetAppendPtr(1 + 8 * count);
    at[0] = op;
    for (int32_t i = 0; i < count; ++i)
        WriteDouble(at + 1 + 8 * i, values[i]);
}

void GOutline::AppendPoint(unsigned char op, const GPointBase<double>& point)
{
    const double values[2] = {point.GetX(), point.GetY()};
    AppendNode(op, values, 2);
}

void GOutline::AppendMoveTo(const GPointBase<double>& point)
{
    AppendPoint(cMoveTo, point);
}

void GOutline::AppendLineTo(const GPointBase<double>& point)
{
    AppendPoint(cLineTo, point);
}

void GOutline::AppendRect(const GPointBase<double>& origin, const GSizeBase<double>& size)
{
    const double values[4] = {origin.GetX(), origin.GetY(), size.GetWidth(), size.GetHeight()};
    AppendNode(cRect, values, 4);
}

void GOutline::AppendRect(const GRectBase<double>& rect)
{
    // If any edge is infinite, both sizes are stored as infinite, with the origin still at the min
    // corner. Subtracting edges would otherwise give NaN, as in inf - inf.
    const double infinity = HUGE_VAL;
    const bool infinite = rect.GetMinX() == -infinity || rect.GetMinY() == -infinity ||
                          rect.GetMaxX() == infinity || rect.GetMaxY() == infinity;
    const GSizeBase<double> size = infinite ? GSizeBase<double>(infinity, infinity)
                                            : GSizeBase<double>(rect.GetMaxX() - rect.GetMinX(),
                                                                rect.GetMaxY() - rect.GetMinY());
    AppendRect(GPointBase<double>(rect.GetMinX(), rect.GetMinY()), size);
}

void GOutline::AppendBezier(const GPointBase<double>& p1, const GPointBase<double>& p2, const GPointBase<double>& p3)
{
    const double values[6] = {p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY(), p3.GetX(), p3.GetY()};
    AppendNode(cBezier, values, 6);
}

void GOutline::AppendVBezier(const GPointBase<double>& p1, const GPointBase<double>& p2)
{
    const double values[4] = {p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY()};
    AppendNode(cVBezier, values, 4);
}

void GOutline::AppendYBezier(const GPointBase<double>& p1, const GPointBase<double>& p2)
{
    const double values[4] = {p1.GetX(), p1.GetY(), p2.GetX(), p2.GetY()};
    AppendNode(cYBezier, values, 4);
}

void GOutline::Close()
{
    AppendNode(cClose, nullptr, 0);
}

void GOutline::SetMoveTo(const GPointBase<double>& point)
{
    // Drops the old path and its capacity for a fresh 126-byte buffer, then writes the single
    // node.
    GBuffer fresh;
    fresh.Allocate(cFirstReservation);
    mData.Swap(fresh);
    AppendMoveTo(point);
}

void GOutline::SetRect(const GPointBase<double>& origin, const GSizeBase<double>& size)
{
    GBuffer fresh;
    fresh.Allocate(cFirstReservation);
    mData.Swap(fresh);
    AppendRect(origin, size);
}

void GOutline::SetRect(const GRectBase<double>& rect)
{
    GBuffer fresh;
    fresh.Allocate(cFirstReservation);
    mData.Swap(fresh);
    AppendRect(rect);
}

// Only the last node decides. A trailing rect counts as closed, and an empty outline does not.
bool GOutline::IsClosed() const
{
    GOutlineIterator it(*this);
    unsigned char last = cNone;
    while (it.Next())
        last = it.GetOperator();
    return last == cClose || last == cRect;
}

// Example: move, line, line, close, rect counts 3 + 0 + 4 = 7.
int32_t GOutline::GetNumNodes() const
{
    GOutlineIterator it(*this);
    int32_t count = 0;
    while (it.Next()) {
        const unsigned char op = it.GetOperator();
        if (op == cRect)
            count += 4;
        else if (op != cClose && op != cNone)
            ++count;
    }
    return count;
}

// Indexes nodes the same way GetNumNodes counts them. A rect's first corner is reported as a move
// and the rest as lines. A bezier reports its end point: the third point for a full bezier, the
// second for the two-point forms. A negative index or one past the end gives cNone.
unsigned char GOutline::GetNode(int32_t index, GPointBase<double>& point) const
{
    if (index < 0)
        return cNone;
    GOutlineIterator it(*this);
    int32_t node = 0;
    while (it.Next()) {
        const unsigned char op = it.GetOperator();
        if (op == cRect) {
            if (index < node + 4) {
                GPointBase<double> corners[4];
                Corners(it, corners);
                point = corners[index - node];
                return index == node ? cMoveTo : cLineTo;
            }
            node += 4;
        } else if (op == cMoveTo || op == cLineTo) {
            if (index == node++) {
                point = it.GetPoint();
                return op;
            }
        } else if (op == cBezier || op == cVBezier || op == cYBezier) {
            if (index == node++) {
                GPointBase<double> p[3];
                it.GetPoints(p[0], p[1], p[2]);
                point = op == cBezier ? p[2] : p[1];
                return op;
            }
        }
    }
    return cNone;
}

void GOutline::GetStartPoint(GPointBase<double>& point) const
{
    // Read as the first node's point whatever its opcode.
    const unsigned char* data = mData.GetRawData();
    // A buffer shorter than one move node, 17 bytes, gives (0, 0).
    if (mData.GetLength() < 17)
        point.Set(0, 0);
    else
        point.Set(ReadDouble(data + 1), ReadDouble(data + 9));
}

// Tracks the pen through the walk. A move or rect starts a new sub-path at its point, and a close
// returns to that start. An empty outline yields (0, 0).
void GOutline::GetCurrentPoint(GPointBase<double>& point) const
{
    GPointBase<double> start;
    GetStartPoint(start);
    GPointBase<double> current = start;
    GOutlineIterator it(*this);
    GPointBase<double> p[3];
    while (it.Next()) {
        switch (it.GetOperator()) {
        case cMoveTo:
        case cRect:
            start = current = it.GetPoint();
            break;
        case cLineTo:
            current = it.GetPoint();
            break;
        case cBezier:
            it.GetPoints(p[0], p[1], p[2]);
            current = p[2];
            break;
        case cVBezier:
        case cYBezier:
            it.GetPoints(p[0], p[1]);
            current = p[1];
            break;
        case cClose:
            current = start;
            break;
        default:
            break;
        }
    }
    point = current;
}

// Writes the corners as a move followed by three lines. The close node is optional.
void GOutline::AppendRectCorners(const GPointBase<double> corners[4], bool close)
{
    AppendMoveTo(corners[0]);
    for (int32_t i = 1; i < 4; ++i)
        AppendLineTo(corners[i]);
    if (close)
        Close();
}

GOutline& GOutline::Transform(const GMatrixBase<double>& matrix)
{
    GOutline result;
    // Three times the old capacity covers the growth when rects expand. A 33-byte rect becomes
    // four 17-byte points plus a close, which is 69 bytes.
    result.mData.Allocate(3 * mData.GetAllocatedLength());
    GOutlineIterator it(*this);
    GPointBase<double> p[3];
    bool first = true;
    while (it.Next()) {
        const unsigned char op = it.GetOperator();
        if (first) {
            first = false;
            // Only the very first node is checked. It is dropped unless it is a move or a rect, so
            // the result starts with a point.
            if (op != cMoveTo && op != cRect)
                continue;
        }
        switch (op) {
        case cMoveTo:
        case cLineTo:
            result.AppendPoint(op, Mapped(it.GetPoint(), matrix));
            break;
        case cBezier:
            it.GetPoints(p[0], p[1], p[2]);
            result.AppendBezier(Mapped(p[0], matrix), Mapped(p[1], matrix), Mapped(p[2], matrix));
            break;
        case cVBezier:
        case cYBezier: {
            it.GetPoints(p[0], p[1]);
            const double values[4] = {Mapped(p[0], matrix).GetX(), Mapped(p[0], matrix).GetY(),
                                      Mapped(p[1], matrix).GetX(), Mapped(p[1], matrix).GetY()};
            result.AppendNode(op, values, 4);
            break;
        }
        case cRect: {
            GPointBase<double> corners[4];
            Corners(it, corners);
            // Each corner is mapped separately, so a rotated rect stays exact as a four-point
            // closed path.
            for (GPointBase<double>& corner : corners)
                corner.Transform(matrix);
            result.AppendRectCorners(corners, true);
            break;
        }
        case cClose:
            result.Close();
            break;
        default:
            break;
        }
    }
    mData.Swap(result.mData);
    return *this;
}

// Strips trailing close nodes and turns a trailing rect into an unclosed corner path, repeating
// until the last node is neither. Outlines of 16 bytes or less are left alone. Each pass rewalks
// the buffer. Example: move, line, close, close takes two passes to remove both closes.
void GOutline::Open()
{
    if (mData.GetLength() <= 16)
        return;
    for (;;) {
        GOutlineIterator it(*this);
        unsigned char last = cNone;
        int32_t offset = 0;
        GPointBase<double> corners[4];
        while (it.Next()) {
            last = it.GetOperator();
            offset = it.GetNodeOffset();
            if (last == cRect)
                Corners(it, corners);
        }
        if (last == cClose) {
            mData.SetLength(offset);
        } else if (last == cRect) {
            mData.SetLength(offset);
            AppendRectCorners(corners, false);
        } else {
            return;
        }
    }
}

namespace {

// The sorted distinct indices to remove, asked in ascending node order.
class RemovalList {
public:
    explicit RemovalList(const GTable<uint32_t>& indices)
        : mIndices(indices.GetData(), indices.GetData() + indices.GetCount())
    {
        std::sort(mIndices.begin(), mIndices.end());
        mIndices.erase(std::unique(mIndices.begin(), mIndices.end()), mIndices.end());
    }

    // Binary search for how many listed indices fall below limit. Indices at or past the node
    // count are left out.
    size_t CountBelow(uint32_t limit) const
    {
        return size_t(std::lower_bound(mIndices.begin(), mIndices.end(), limit) - mIndices.begin());
    }

    // Moves a cursor forward only, so calls must use non-decreasing indices. An index smaller than
    // one asked earlier reports false.
    bool Contains(uint32_t index)
    {
        while (mNext < mIndices.size() && mIndices[mNext] < index)
            ++mNext;
        return mNext < mIndices.size() && mIndices[mNext] == index;
    }

private:
    std::vector<uint32_t> mIndices;
    size_t mNext = 0;
};

}  // namespace

// Duplicate indices count once, and indices past the last node are ignored. Listing every node
// clears the outline. When a sub-path's start is removed, the next kept segment's end point
// becomes the new move. Example: move A, line B, line C with index 0 removed gives move B, line C.
GOutline& GOutline::RemoveNodes(const GTable<uint32_t>& indices)
{
    RemovalList removal(indices);
    const uint32_t total = uint32_t(GetNumNodes());
    if (removal.CountBelow(total) == total) {
        Clear();
        return *this;
    }
    GOutline result;
    result.mData.Allocate(2 * mData.GetLength());
    GOutlineIterator it(*this);
    uint32_t node = 0;
    // Set while the start of the current sub-path has been removed.
    bool restart = false;
    GPointBase<double> p[3];
    while (it.Next()) {
        const unsigned char op = it.GetOperator();
        switch (op) {
        case cMoveTo:
            if (removal.Contains(node++)) {
                restart = true;
            } else {
                result.AppendMoveTo(it.GetPoint());
                restart = false;
            }
            break;
        case cLineTo:
        case cBezier:
        case cVBezier:
        case cYBezier: {
            if (removal.Contains(node++))
                break;
            // Copies all three stored points. A line uses only p[0], and the two-point beziers use
            // p[0] and p[1].
            it.GetPoints(p[0], p[1], p[2]);
            if (restart) {
                result.AppendMoveTo(op == cLineTo ? p[0] : op == cBezier ? p[2] : p[1]);
                restart = false;
            } else if (op == cLineTo) {
                result.AppendLineTo(p[0]);
            } else if (op == cBezier) {
                result.AppendBezier(p[0], p[1], p[2]);
            } else {
                const double values[4] = {p[0].GetX(), p[0].GetY(), p[1].GetX(), p[1].GetY()};
                result.AppendNode(op, values, 4);
            }
            break;
        }
        case cRect: {
            bool removed[4];
            bool any = false;
            for (int32_t c = 0; c < 4; ++c)
                any |= removed[c] = removal.Contains(node + uint32_t(c));
            node += 4;
            if (!any) {
                result.AppendRect(it.GetPoint(), it.GetSize());
                break;
            }
            GPointBase<double> corners[4];
            Corners(it, corners);
            for (int32_t c = 0; c < 4; ++c) {
                if (removed[c]) {
                    if (c == 0)
                        restart = true;
                } else if (c == 0 || restart) {
                    result.AppendMoveTo(corners[c]);
                    restart = false;
                } else {
                    result.AppendLineTo(corners[c]);
                }
            }
            if (!restart)
                result.Close();
            restart = false;
            break;
        }
        case cClose:
            // A close that follows a removed start with no kept segment is dropped.
            if (restart)
                restart = false;
            else
                result.Close();
            break;
        default:
            break;
        }
    }
    mData.Swap(result.mData);
    return *this;
}

// Shrinks capacity to the used length by copying into an exactly sized buffer. It does nothing if
// capacity already equals the length.
void GOutline::TrimMemoryUsage()
{
    const int32_t length = mData.GetLength();
    if (mData.GetAllocatedLength() == length)
        return;
    GBuffer copy;
    copy.Allocate(length);
    copy.AppendByteArray(mData.GetRawData(), length);
    mData.Swap(copy);
}

// Replaces the table's contents with the four corners, going round from min-min through max-min
// and max-max to min-max.
void GOutline::RectToPoints(const GRectBase<double>& rect, GTable<GPointBase<double>>& points)
{
    points.RemoveAll();
    points.Append(GPointBase<double>(rect.GetMinX(), rect.GetMinY()));
    points.Append(GPointBase<double>(rect.GetMaxX(), rect.GetMinY()));
    points.Append(GPointBase<double>(rect.GetMaxX(), rect.GetMaxY()));
    points.Append(GPointBase<double>(rect.GetMinX(), rect.GetMaxY()));
}
