#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GRectBase.h"
#include "GSizeBase.h"
#include "GTable.h"

// A vector path of the PDF path model kept as one compact byte string: per
// node an opcode byte followed directly by its numbers as little-endian
// doubles (no alignment). Opcodes: 1 moveto (x, y), 2 rect (x, y, width,
// height), 3 lineto (x, y), 4 bezier (three points), 5 v-bezier and 6
// y-bezier (two points), 7 close. Any other byte is a one-byte node of
// operator 0 for every reader.
//
// Nodes are numbered by their end points: moveto, lineto and the Beziers
// are one node each, a rect is four (its corners from the origin round),
// close is none.
class GOutline {
public:
    enum Operator : unsigned char {
        cNone = 0,
        cMoveTo = 1,
        cRect = 2,
        cLineTo = 3,
        cBezier = 4,
        cVBezier = 5,
        cYBezier = 6,
        cClose = 7
    };

    GOutline() = default;
    GOutline(const GOutline& other) = default;
    GOutline& operator=(const GOutline& other) = default;

    void AppendMoveTo(const GPointBase<double>& point);
    void AppendLineTo(const GPointBase<double>& point);
    void AppendRect(const GPointBase<double>& origin, const GSizeBase<double>& size);
    // Origin (min x, min y) and the extent; a rectangle with an infinite
    // edge is stored with infinite width and height.
    void AppendRect(const GRectBase<double>& rect);
    void AppendBezier(const GPointBase<double>& p1, const GPointBase<double>& p2, const GPointBase<double>& p3);
    void AppendVBezier(const GPointBase<double>& p1, const GPointBase<double>& p2);
    void AppendYBezier(const GPointBase<double>& p1, const GPointBase<double>& p2);
    void Close();

    // The outline becomes that single node.
    void SetMoveTo(const GPointBase<double>& point);
    void SetRect(const GPointBase<double>& origin, const GSizeBase<double>& size);
    void SetRect(const GRectBase<double>& rect);
    // Length 0; the reservation stays.
    void Clear() { mData.Clear(); }

    const GBuffer& GetData() const { return mData; }
    // The last node is a close or a rect.
    bool IsClosed() const;
    int32_t GetNumNodes() const;
    // The operator of node index with its point (a rect's first corner
    // answers moveto, its others lineto); 0, point untouched, for an index
    // that names no node.
    unsigned char GetNode(int32_t index, GPointBase<double>& point) const;
    // The point stored right after the first opcode, whatever that node is;
    // (0, 0) when fewer than 16 bytes follow it.
    void GetStartPoint(GPointBase<double>& point) const;
    // Where the pen stands after the last node.
    void GetCurrentPoint(GPointBase<double>& point) const;

    // Every point mapped by the matrix; rects become moveto, three linetos
    // and close, and a first node other than moveto or rect is dropped.
    GOutline& Transform(const GMatrixBase<double>& matrix);
    // Removes the nodes of the given indices; a sub-path whose start went
    // restarts at its next kept point.
    GOutline& RemoveNodes(const GTable<uint32_t>& indices);
    // Drops trailing closes and turns a trailing rect into an open
    // moveto and three linetos.
    void Open();
    // Gives the buffer back its unused reservation.
    void TrimMemoryUsage();

    static void RectToPoints(const GRectBase<double>& rect, GTable<GPointBase<double>>& points);

private:
    // Tests write raw byte forms through it.
    friend class GOutlineTestAccess;

    unsigned char* GetAppendPtr(int32_t n);
    void AppendNode(unsigned char op, const double* values, int32_t count);
    void AppendPoint(unsigned char op, const GPointBase<double>& point);
    void AppendRectCorners(const GPointBase<double> corners[4], bool close);

    GBuffer mData;
};
