/*
 * Checks the byte-coded outline, where each append writes an opcode byte and then the node's
 * doubles into one growing buffer. GOutlineIterator, GetNode and the point queries read that
 * buffer back. Describe and Parse convert between outlines and a one-letter text form (M, L, R, C,
 * V, Y, Z), so most cases are written as text before and after an edit. GOutlineTestAccess writes
 * raw bytes that no append call produces, to show how unknown opcodes and cut-off nodes are
 * walked. A Python oracle supplies the expected byte form, and seeded random nodes check the
 * iterator against what was appended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GOutline.h"
#include "GOutlineIterator.h"
#include "PythonOracle.h"
#include "TestFunctions.h"

// Writes raw byte forms, for outlines that the append calls cannot make.
class GOutlineTestAccess {
public:
    // GetAppendPtr extends the data by the given number of bytes and returns where they start.
    // Every one of those bytes is then filled from the vector.
    static void AppendBytes(GOutline& outline, const std::vector<unsigned char>& bytes)
    {
        unsigned char* at = outline.GetAppendPtr(int32_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            at[i] = bytes[i];
    }
};

namespace {

using Point = GPointBase<double>;

// Writes two lowercase hex digits per byte, high half first and with no separators, so the result
// can be compared with the oracle's joined lines.
std::string Hex(const GBuffer& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int32_t i = 0; i < data.GetLength(); ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// The outline as text, one node a line, as the iterator reads it.
std::string Describe(const GOutline& outline)
{
    std::ostringstream text;
    GOutlineIterator it(outline);
    Point p[3];
    while (it.Next()) {
        switch (it.GetOperator()) {
        case GOutline::cMoveTo:
            text << "M " << it.GetPoint().GetX() << ' ' << it.GetPoint().GetY() << '\n';
            break;
        case GOutline::cLineTo:
            text << "L " << it.GetPoint().GetX() << ' ' << it.GetPoint().GetY() << '\n';
            break;
        case GOutline::cRect:
            text << "R " << it.GetPoint().GetX() << ' ' << it.GetPoint().GetY() << ' ' << it.GetSize().GetWidth()
                 << ' ' << it.GetSize().GetHeight() << '\n';
            break;
        case GOutline::cBezier:
            it.GetPoints(p[0], p[1], p[2]);
            text << "C " << p[0].GetX() << ' ' << p[0].GetY() << ' ' << p[1].GetX() << ' ' << p[1].GetY() << ' '
                 << p[2].GetX() << ' ' << p[2].GetY() << '\n';
            break;
        case GOutline::cVBezier:
        case GOutline::cYBezier:
            it.GetPoints(p[0], p[1]);
            text << (it.GetOperator() == GOutline::cVBezier ? "V " : "Y ") << p[0].GetX() << ' ' << p[0].GetY()
                 << ' ' << p[1].GetX() << ' ' << p[1].GetY() << '\n';
            break;
        case GOutline::cClose:
            text << "Z\n";
            break;
        // Any operator outside the seven handled above, such as a raw byte that is no opcode,
        // prints a bare ? so that each step of the walk stays visible.
        default:
            text << "?\n";
        }
    }
    return text.str();
}

// Builds an outline from the same one-letter form.
GOutline Parse(const std::string& text)
{
    GOutline outline;
    std::istringstream in(text);
    std::string op;
    while (in >> op) {
        double v[6] = {0, 0, 0, 0, 0, 0};
        // C takes six numbers, R, V and Y take four, and Z takes none. M, L and any other letter
        // take two; an unknown letter appends nothing after reading its two.
        const int count = op == "C" ? 6 : op == "R" || op == "V" || op == "Y" ? 4 : op == "Z" ? 0 : 2;
        for (int i = 0; i < count; ++i)
            in >> v[i];
        if (op == "M")
            outline.AppendMoveTo(Point(v[0], v[1]));
        else if (op == "L")
            outline.AppendLineTo(Point(v[0], v[1]));
        else if (op == "R")
            outline.AppendRect(Point(v[0], v[1]), GSizeBase<double>(v[2], v[3]));
        else if (op == "C")
            outline.AppendBezier(Point(v[0], v[1]), Point(v[2], v[3]), Point(v[4], v[5]));
        else if (op == "V")
            outline.AppendVBezier(Point(v[0], v[1]), Point(v[2], v[3]));
        else if (op == "Y")
            outline.AppendYBezier(Point(v[0], v[1]), Point(v[2], v[3]));
        else if (op == "Z")
            outline.Close();
    }
    return outline;
}

// Opcodes 1 to 7 stand for move, rect, line, Bézier, V, Y and close, the same numbering the random
// iterator test uses. The oracle's output lines are joined before the compare.
TEST(GOutline, ByteFormMatchesStructPack)
{
    GOutline outline;
    outline.AppendMoveTo(Point(1.5, -2.25));
    outline.AppendRect(Point(0.1, 0.2), GSizeBase<double>(3e10, -7));
    outline.AppendLineTo(Point(-0.0, 1e-300));
    outline.AppendBezier(Point(1, 2), Point(3, 4), Point(5.5, 6.125));
    outline.AppendVBezier(Point(7, 8), Point(9, 10));
    outline.AppendYBezier(Point(11, 12), Point(13, 14));
    outline.Close();
    const std::string expected = RunOracle("outline_bytes.py", {},
                                           "1 1.5 -2.25\n2 0.1 0.2 3e10 -7\n3 -0.0 1e-300\n4 1 2 3 4 5.5 6.125\n"
                                           "5 7 8 9 10\n6 11 12 13 14\n7\n");
    std::string joined;
    std::istringstream lines(expected);
    std::string line;
    while (std::getline(lines, line))
        joined += line;
    EXPECT_EQ(Hex(outline.GetData()), joined);
    // Each node is one opcode byte plus 16 bytes per point or size. That gives 17 for a move or
    // line, 33 for a rect, V or Y, 49 for a full Bézier and 1 for a close.
    EXPECT_EQ(outline.GetData().GetLength(), 17 + 33 + 17 + 49 + 33 + 33 + 1);
}

TEST(GOutline, DocumentedSixtyNineByteSquare)
{
    // Four nodes of 17 bytes plus a one-byte close make 69, and the close is not counted as a
    // node.
    GOutline outline = Parse("M 0 0 L 1 0 L 1 1 L 0 1 Z");
    EXPECT_EQ(outline.GetData().GetLength(), 69);
    EXPECT_EQ(outline.GetNumNodes(), 4);
    EXPECT_TRUE(outline.IsClosed());
    Point p;
    EXPECT_EQ(outline.GetNode(2, p), GOutline::cLineTo);
    EXPECT_EQ(p, Point(1, 1));
    EXPECT_EQ(outline.GetNode(0, p), GOutline::cMoveTo);
    EXPECT_EQ(p, Point(0, 0));
    p.Set(42, 42);
    EXPECT_EQ(outline.GetNode(4, p), 0) << "an index equal to the node count names no node";
    EXPECT_EQ(outline.GetNode(-1, p), 0);
    EXPECT_EQ(p, Point(42, 42));
}

TEST(GOutline, ReservationStartsAt126AndDoubles)
{
    GOutline outline;
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 0);
    std::vector<int32_t> reservations;
    // Twenty-five line nodes take 425 bytes. The first append reserves 126; the eighth needs 136
    // and doubles the reservation to 252; the fifteenth needs 255 and doubles it to 504.
    for (int i = 0; i < 25; ++i) {
        outline.AppendLineTo(Point(i, i));
        const int32_t reserved = outline.GetData().GetAllocatedLength();
        if (reservations.empty() || reservations.back() != reserved)
            reservations.push_back(reserved);
    }
    EXPECT_EQ(reservations, (std::vector<int32_t>{126, 252, 504}));
    outline.Clear();
    EXPECT_EQ(outline.GetData().GetLength(), 0);
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 504) << "Clear keeps the reservation";
    outline.AppendMoveTo(Point(1, 2));
    // Trimming cuts the reservation to the 17 bytes in use. A later Set call replaces the contents
    // and reserves 126 again.
    outline.TrimMemoryUsage();
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 17);
    EXPECT_EQ(Describe(outline), "M 1 2\n");
    outline.SetMoveTo(Point(3, 4));
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 126);
    EXPECT_EQ(Describe(outline), "M 3 4\n");
    outline.SetRect(Point(1, 1), GSizeBase<double>(2, 3));
    EXPECT_EQ(Describe(outline), "R 1 1 2 3\n");
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 126);
}

TEST(GOutline, RectNodesAndRectangleForms)
{
    GOutline outline;
    // The rect is given by its corners (1, 2) and (4, 7) and is stored as its origin and a 3 by 5
    // size. It counts as four nodes and makes the outline closed.
    outline.SetRect(GRectBase<double>(1, 2, 4, 7));
    EXPECT_EQ(Describe(outline), "R 1 2 3 5\n");
    EXPECT_EQ(outline.GetNumNodes(), 4);
    EXPECT_TRUE(outline.IsClosed());
    Point p;
    // GetNode reads a rect as its four corners, starting at the origin and moving along x first.
    EXPECT_EQ(outline.GetNode(0, p), GOutline::cMoveTo);
    EXPECT_EQ(p, Point(1, 2));
    EXPECT_EQ(outline.GetNode(1, p), GOutline::cLineTo);
    EXPECT_EQ(p, Point(4, 2));
    EXPECT_EQ(outline.GetNode(2, p), GOutline::cLineTo);
    EXPECT_EQ(p, Point(4, 7));
    EXPECT_EQ(outline.GetNode(3, p), GOutline::cLineTo);
    EXPECT_EQ(p, Point(1, 7));
    GOutlineIterator it(outline);
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetRect(), GRectBase<double>(1, 2, 4, 7));
    // An infinite edge stores infinite width and height.
    GOutline infinite;
    infinite.AppendRect(GRectBase<double>(0, 0, HUGE_VAL, 5));
    GOutlineIterator inf(infinite);
    ASSERT_TRUE(inf.Next());
    EXPECT_EQ(inf.GetSize().GetWidth(), HUGE_VAL);
    EXPECT_EQ(inf.GetSize().GetHeight(), HUGE_VAL);
    GTable<Point> corners;
    // RectToPoints replaces the table's contents, so the (9, 9) put in first is gone.
    corners.Append(Point(9, 9));
    GOutline::RectToPoints(GRectBase<double>(1, 2, 4, 7), corners);
    EXPECT_EQ(ToVector(corners), (std::vector<Point>{Point(1, 2), Point(4, 2), Point(4, 7), Point(1, 7)}));
}

TEST(GOutline, ClosedAndCurrentPoints)
{
    struct Case {
        const char* outline;
        bool closed;
        Point start, current;
    };
    // The start point is the first point of the whole outline, not of the last subpath, and a
    // leading lineto also serves as the start. A rect begins a subpath and makes the outline
    // closed. After a rect or a later close, the current point is the start of the last subpath.
    // An empty outline reads (0, 0) for both points.
    const Case cases[] = {
        {"", false, {0, 0}, {0, 0}},
        {"M 1 2 L 3 4", false, {1, 2}, {3, 4}},
        {"M 1 2 L 3 4 Z", true, {1, 2}, {1, 2}},
        {"M 1 2 C 3 4 5 6 7 8", false, {1, 2}, {7, 8}},
        {"M 1 2 V 3 4 5 6", false, {1, 2}, {5, 6}},
        {"M 1 2 Y 3 4 5 6", false, {1, 2}, {5, 6}},
        {"M 1 2 L 3 4 M 5 6 L 7 8 Z", true, {1, 2}, {5, 6}},
        {"M 1 2 L 3 4 R 10 20 1 1 L 30 40 Z", true, {1, 2}, {10, 20}},
        {"M 1 2 R 10 20 1 1", true, {1, 2}, {10, 20}},
        {"L 5 6 Z", true, {5, 6}, {5, 6}},
    };
    for (const Case& c : cases) {
        const GOutline outline = Parse(c.outline);
        EXPECT_EQ(outline.IsClosed(), c.closed) << c.outline;
        Point p(-9, -9);
        outline.GetStartPoint(p);
        EXPECT_EQ(p, c.start) << c.outline;
        outline.GetCurrentPoint(p);
        EXPECT_EQ(p, c.current) << c.outline;
    }
    // A leading close with too few bytes behind it reads no point.
    GOutline shortClose = Parse("Z Z");
    // p comes back as (0, 0), not the -9 it held before the call.
    Point p(-9, -9);
    shortClose.GetStartPoint(p);
    EXPECT_EQ(p, Point(0, 0));
    shortClose.GetCurrentPoint(p);
    EXPECT_EQ(p, Point(0, 0));
}

TEST(GOutline, UnknownBytesAreNodesOfOperatorZero)
{
    GOutline outline = Parse("M 1 2");
    // Bytes 0 and 0x2a each iterate as a one-byte step that Describe prints as ?. GetNumNodes and
    // GetNode skip both, so the lineto after them is node 1.
    GOutlineTestAccess::AppendBytes(outline, {0, 0x2a});
    outline.AppendLineTo(Point(3, 4));
    EXPECT_EQ(Describe(outline), "M 1 2\n?\n?\nL 3 4\n");
    EXPECT_EQ(outline.GetNumNodes(), 2);
    Point p;
    EXPECT_EQ(outline.GetNode(1, p), GOutline::cLineTo);
    EXPECT_EQ(p, Point(3, 4));
    GOutlineTestAccess::AppendBytes(outline, {9});
    EXPECT_FALSE(outline.IsClosed()) << "a last byte that is no opcode";
    // A node cut short ends the walk.
    GOutline cut = Parse("M 1 2");
    // Opcode 3 is followed by only eight bytes, fewer than the sixteen a lineto needs. The walk
    // therefore stops after the moveto, and the current point stays (1, 2).
    GOutlineTestAccess::AppendBytes(cut, {3, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f});
    EXPECT_EQ(Describe(cut), "M 1 2\n");
    EXPECT_EQ(cut.GetNumNodes(), 1);
    cut.GetCurrentPoint(p);
    EXPECT_EQ(p, Point(1, 2));
    GOutlineIterator it(cut);
    EXPECT_TRUE(it.Next());
    // After the failed step the operator reads 0, and later calls keep returning false.
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.GetOperator(), 0);
    EXPECT_FALSE(it.Next());
}

TEST(GOutline, TransformOpenAndRemoveNodes)
{
    const GMatrixBase<double> identity;
    const GMatrixBase<double> shift(2, 0, 0, 3, 10, 20);  // (2x + 10, 3y + 20)
    struct Case {
        const char* what;
        const char* before;
        std::function<void(GOutline&)> edit;
        const char* after;
    };
    // Each helper returns an edit closure, so every case runs against a fresh parse of its before
    // text. A transform spells each rect as a moveto, three linetos and a close, drops a leading
    // lineto or close, and maps every other point; under shift, (1, 1) becomes (12, 23).
    auto transform = [](const GMatrixBase<double>& m) { return [m](GOutline& o) { o.Transform(m); }; };
    // Indices count nodes as GetNode does, a rect as four and a close as none. Duplicate indices
    // and indices past the end are ignored.
    auto remove = [](std::initializer_list<uint32_t> indices) {
        const GTable<uint32_t> table = MakeTable(indices);
        return [table](GOutline& o) { o.RemoveNodes(table); };
    };
    // Open drops closes and spells a rect as four lines with no close. It keeps a close that a
    // lineto follows, and it keeps an outline made only of closes.
    auto open = [](GOutline& o) { o.Open(); };
    // After a removal, the next remaining node becomes a moveto to its own end point; a V curve
    // after a removed start becomes M 2 2. A removed rect corner turns the rect into plain moveto
    // and lineto nodes ending in a close. A close left with no point before it is dropped.
    const Case cases[] = {
        {"identity keeps points", "M 1 2 L 3 4 C 5 6 7 8 9 10 V 1 1 2 2 Y 3 3 4 4 Z", transform(identity),
         "M 1 2\nL 3 4\nC 5 6 7 8 9 10\nV 1 1 2 2\nY 3 3 4 4\nZ\n"},
        {"identity opens rects", "M 0 0 R 1 2 3 4 L 5 5", transform(identity),
         "M 0 0\nM 1 2\nL 4 2\nL 4 6\nL 1 6\nZ\nL 5 5\n"},
        {"a leading rect", "R 0 0 1 1", transform(shift), "M 10 20\nL 12 20\nL 12 23\nL 10 23\nZ\n"},
        {"every point mapped", "M 1 1 C 0 0 1 0 0 1 Z", transform(shift), "M 12 23\nC 10 20 12 20 10 23\nZ\n"},
        {"a first lineto dropped", "L 1 1 L 2 2", transform(identity), "L 2 2\n"},
        {"a first close dropped", "Z M 1 1", transform(identity), "M 1 1\n"},
        {"open removes closes", "M 0 0 L 1 0 L 1 1 Z Z", open, "M 0 0\nL 1 0\nL 1 1\n"},
        {"open turns a rect into lines", "R 0 0 2 1", open, "M 0 0\nL 2 0\nL 2 1\nL 0 1\n"},
        {"open keeps short outlines", "Z Z", open, "Z\nZ\n"},
        {"open stops at a lineto", "M 0 0 Z L 1 1", open, "M 0 0\nZ\nL 1 1\n"},
        {"remove the start", "M 0 0 L 1 0 L 1 1 Z", remove({0}), "M 1 0\nL 1 1\nZ\n"},
        {"remove all", "M 0 0 L 1 0 L 1 1 Z", remove({0, 1, 2}), ""},
        {"remove all and more", "M 0 0 L 1 0 L 1 1 Z", remove({2, 0, 1, 7, 1}), ""},
        {"remove all but the last", "M 0 0 L 1 0 L 1 1 Z", remove({1, 0}), "M 1 1\nZ\n"},
        {"remove a middle point", "M 0 0 L 1 0 L 1 1 Z", remove({1}), "M 0 0\nL 1 1\nZ\n"},
        {"remove a rect corner", "R 0 0 2 1", remove({0}), "M 2 0\nL 2 1\nL 0 1\nZ\n"},
        {"remove another corner", "R 0 0 2 1", remove({2}), "M 0 0\nL 2 0\nL 0 1\nZ\n"},
        {"remove the start of the second path", "M 0 0 L 1 1 Z M 5 5 C 1 2 3 4 6 6 Z", remove({2}),
         "M 0 0\nL 1 1\nZ\nM 6 6\nZ\n"},
        {"a close after a removed start", "M 0 0 Z M 1 1 L 2 2", remove({0}), "M 1 1\nL 2 2\n"},
        {"nothing to remove", "M 0 0 R 1 1 1 1", remove({9}), "M 0 0\nR 1 1 1 1\n"},
        {"Bezier restart", "M 0 0 V 1 1 2 2 Y 3 3 4 4", remove({0}), "M 2 2\nY 3 3 4 4\n"},
    };
    for (const Case& c : cases) {
        GOutline outline = Parse(c.before);
        c.edit(outline);
        EXPECT_EQ(Describe(outline), c.after) << c.what;
    }
}

// Two 17-byte nodes fit in the first 126-byte reservation, and Transform leaves three times that,
// 378.
TEST(GOutline, TransformReservesThreeTimesTheSpace)
{
    GOutline outline = Parse("M 1 1 L 2 2");
    ASSERT_EQ(outline.GetData().GetAllocatedLength(), 126);
    outline.Transform(GMatrixBase<double>());
    EXPECT_EQ(outline.GetData().GetAllocatedLength(), 378);
}

TEST(GOutline, IteratorGivesBackRandomAppendedNodes)
{
    // The fixed seed makes the 2000 nodes the same on every run. Kind numbers are the opcodes, and
    // the value counts follow Parse's.
    std::mt19937 gen(29);
    std::uniform_int_distribution<int> kind(1, 7);
    std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
    struct Node {
        int op;
        std::vector<double> values;
    };
    std::vector<Node> appended;
    GOutline outline;
    int nodes = 0;
    for (int i = 0; i < 2000; ++i) {
        Node node{kind(gen), {}};
        const int count = node.op == 4 ? 6 : node.op == 2 || node.op == 5 || node.op == 6 ? 4 : node.op == 7 ? 0 : 2;
        for (int v = 0; v < count; ++v)
            node.values.push_back(coordinate(gen));
        const std::vector<double>& v = node.values;
        switch (node.op) {
        case 1:
            outline.AppendMoveTo(Point(v[0], v[1]));
            break;
        case 2:
            outline.AppendRect(Point(v[0], v[1]), GSizeBase<double>(v[2], v[3]));
            break;
        case 3:
            outline.AppendLineTo(Point(v[0], v[1]));
            break;
        case 4:
            outline.AppendBezier(Point(v[0], v[1]), Point(v[2], v[3]), Point(v[4], v[5]));
            break;
        case 5:
            outline.AppendVBezier(Point(v[0], v[1]), Point(v[2], v[3]));
            break;
        case 6:
            outline.AppendYBezier(Point(v[0], v[1]), Point(v[2], v[3]));
            break;
        default:
            outline.Close();
        }
        // A rect adds four to the node count, and a close adds none.
        nodes += node.op == 2 ? 4 : node.op == 7 ? 0 : 1;
        appended.push_back(node);
    }
    EXPECT_EQ(outline.GetNumNodes(), nodes);
    GOutlineIterator it(outline);
    Point p[3];
    for (const Node& node : appended) {
        // The iterator must give back every appended value exactly, and a rect's maximum corner
        // must equal its origin plus its size.
        ASSERT_TRUE(it.Next());
        ASSERT_EQ(it.GetOperator(), node.op);
        std::vector<double> read;
        switch (node.op) {
        case 1:
        case 3:
            read = {it.GetPoint().GetX(), it.GetPoint().GetY()};
            break;
        case 2:
            read = {it.GetPoint().GetX(), it.GetPoint().GetY(), it.GetSize().GetWidth(), it.GetSize().GetHeight()};
            EXPECT_EQ(it.GetRect().GetMaxX(), read[0] + read[2]);
            EXPECT_EQ(it.GetRect().GetMaxY(), read[1] + read[3]);
            break;
        case 4:
            it.GetPoints(p[0], p[1], p[2]);
            read = {p[0].GetX(), p[0].GetY(), p[1].GetX(), p[1].GetY(), p[2].GetX(), p[2].GetY()};
            break;
        case 5:
        case 6:
            it.GetPoints(p[0], p[1]);
            read = {p[0].GetX(), p[0].GetY(), p[1].GetX(), p[1].GetY()};
            break;
        default:
            break;
        }
        EXPECT_EQ(read, node.values);
    }
    EXPECT_FALSE(it.Next());
    GOutline assigned;
    assigned = outline;
    // Assignment and copy construction both reproduce the byte buffer exactly.
    EXPECT_TRUE(assigned.GetData() == outline.GetData());
    const GOutline copied(outline);
    EXPECT_TRUE(copied.GetData() == outline.GetData());
}

}  // namespace
