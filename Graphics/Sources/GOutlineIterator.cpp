/*
 * Walks an outline's byte buffer one node at a time. Next reads the opcode, checks that the whole
 * node fits, decodes its doubles into points, size and rect, and steps past it. The getters then
 * describe that node until the next call. The buffer pointer and length are captured at
 * construction, so later changes to the outline are not seen.
 */
#include "GOutlineIterator.h"

#include <cstring>

#include "GOutline.h"

GOutlineIterator::GOutlineIterator(const GOutline& outline)
    : mData(outline.GetData().GetRawData()),
      mPosition(0),
      mEnd(outline.GetData().GetLength()),
      mNodeOffset(0),
      mOperator(0)
{
}

// Each length is 1 + 8 × the node's doubles. An unknown byte counts as one, so the walk steps over
// it.
int32_t GOutlineIterator::GetNodeLength(unsigned char op)
{
    switch (op) {
    case GOutline::cMoveTo:
    case GOutline::cLineTo:
        return 17;
    case GOutline::cRect:
    case GOutline::cVBezier:
    case GOutline::cYBezier:
        return 33;
    case GOutline::cBezier:
        return 49;
    default:
        return 1;
    }
}

// The byte form is little-endian whatever the machine.
double GOutlineIterator::ReadDouble(int32_t at) const
{
    // Assembles from byte 7 down to byte 0, so byte 0 ends up lowest.
    uint64_t bits = 0;
    for (int32_t i = 7; i >= 0; --i)
        bits = (bits << 8) | mData[at + i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool GOutlineIterator::Next()
{
    if (mPosition >= mEnd) {
        mOperator = 0;
        return false;
    }
    const unsigned char byte = mData[mPosition];
    const int32_t length = GetNodeLength(byte);
    // Example: a 49-byte bezier with 20 bytes left stops the walk rather than reading past the
    // end.
    if (length > mEnd - mPosition) {
        // A node cut short ends the walk.
        mPosition = mEnd;
        mOperator = 0;
        return false;
    }
    mNodeOffset = mPosition;
    const int32_t at = mPosition + 1;
    mPosition += length;
    // Bytes outside the opcode range report 0 and decode nothing, so the points from the previous
    // node stay in place.
    mOperator = byte >= GOutline::cMoveTo && byte <= GOutline::cClose ? byte : 0;
    switch (mOperator) {
    case GOutline::cMoveTo:
    case GOutline::cLineTo:
        mPoints[0].Set(ReadDouble(at), ReadDouble(at + 8));
        break;
    case GOutline::cRect: {
        const double x = ReadDouble(at);
        const double y = ReadDouble(at + 8);
        const double w = ReadDouble(at + 16);
        const double h = ReadDouble(at + 24);
        mPoints[0].Set(x, y);
        mSize.Set(w, h);
        // The rect is rebuilt from origin and size as x to x + w and y to y + h.
        mRect.Set(x, y, x + w, y + h);
        break;
    }
    case GOutline::cBezier:
        for (int32_t i = 0; i < 3; ++i)
            mPoints[i].Set(ReadDouble(at + 16 * i), ReadDouble(at + 16 * i + 8));
        break;
    case GOutline::cVBezier:
    case GOutline::cYBezier:
        for (int32_t i = 0; i < 2; ++i)
            mPoints[i].Set(ReadDouble(at + 16 * i), ReadDouble(at + 16 * i + 8));
        break;
    default:
        break;
    }
    return true;
}

void GOutlineIterator::GetPoints(GPointBase<double>& p1, GPointBase<double>& p2) const
{
    p1 = mPoints[0];
    p2 = mPoints[1];
}

void GOutlineIterator::GetPoints(GPointBase<double>& p1, GPointBase<double>& p2, GPointBase<double>& p3) const
{
    p1 = mPoints[0];
    p2 = mPoints[1];
    p3 = mPoints[2];
}
