// The standard Huffman tables B.1 to B.15 of T.88 Annex B, as value, prefix
// length and range length per line in the standard's order; the codes follow
// from the lengths.
#include <cstddef>

#include "JBIG2HuffTable.h"

namespace {

// Short names that fit the tables below; both go in the range-length column, where L marks a
// table's lower-range line and O its out-of-band line.
const int32_t L = JBIG2HuffTable::cLowerRange;
const int32_t O = JBIG2HuffTable::cOOB;

// One table line. A plain line reads rangeLength extra bits after its prefix and covers value to
// value + 2^rangeLength - 1.
struct Line {
    int32_t value;
    uint32_t prefixLength;
    int32_t rangeLength;
};

// The lines follow on without gaps: {0, 1, 4} covers 0 to 15, {16, 2, 8} covers 16 to 271, and
// {272, 3, 16} starts right after that.
const Line cB1[] = {{0, 1, 4}, {16, 2, 8}, {272, 3, 16}, {65808, 3, 32}};

const Line cB2[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 3}, {11, 5, 6}, {75, 6, 32}, {0, 6, O}};

const Line cB3[] = {{-256, 8, 8}, {0, 1, 0},  {1, 2, 0},   {2, 3, 0}, {3, 4, 3},
                    {11, 5, 6},   {-257, 8, L}, {75, 7, 32}, {0, 6, O}};

const Line cB4[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 3}, {12, 5, 6}, {76, 5, 32}};

const Line cB5[] = {{-255, 7, 8}, {1, 1, 0},  {2, 2, 0},    {3, 3, 0},
                    {4, 4, 3},    {12, 5, 6}, {-256, 7, L}, {76, 6, 32}};

const Line cB6[] = {{-2048, 5, 10}, {-1024, 4, 9}, {-512, 4, 8}, {-256, 4, 7}, {-128, 5, 6},
                    {-64, 5, 5},    {-32, 4, 5},   {0, 2, 7},    {128, 3, 7},  {256, 3, 8},
                    {512, 4, 9},    {1024, 4, 10}, {-2049, 6, L}, {2048, 6, 32}};

const Line cB7[] = {{-1024, 4, 9}, {-512, 3, 8}, {-256, 4, 7}, {-128, 5, 6},   {-64, 5, 5},
                    {-32, 4, 5},   {0, 4, 5},    {32, 5, 5},   {64, 5, 6},     {128, 4, 7},
                    {256, 3, 8},   {512, 3, 9},  {1024, 3, 10}, {-1025, 5, L}, {2048, 5, 32}};

const Line cB8[] = {{-15, 8, 3},  {-7, 9, 1},   {-5, 8, 1},   {-3, 9, 0},    {-2, 7, 0},   {-1, 4, 0},  {0, 2, 1},
                    {2, 5, 0},    {3, 6, 0},    {4, 3, 4},    {20, 6, 1},    {22, 4, 4},   {38, 4, 5},  {70, 5, 6},
                    {134, 5, 7},  {262, 6, 7},  {390, 7, 8},  {646, 6, 10},  {-16, 9, L},  {1670, 9, 32}, {0, 2, O}};

const Line cB9[] = {{-31, 8, 4},   {-15, 9, 2},   {-11, 8, 2},   {-7, 9, 1},    {-5, 7, 1},    {-3, 4, 1},
                    {-1, 3, 1},    {1, 3, 1},     {3, 5, 1},     {5, 6, 1},     {7, 3, 5},     {39, 6, 2},
                    {43, 4, 5},    {75, 4, 6},    {139, 5, 7},   {267, 5, 8},   {523, 6, 8},   {779, 7, 9},
                    {1291, 6, 11}, {-32, 9, L},   {3339, 9, 32}, {0, 2, O}};

const Line cB10[] = {{-21, 7, 4},  {-5, 8, 0},   {-4, 7, 0},   {-3, 5, 0},    {-2, 2, 2},   {2, 5, 0},    {3, 6, 0},
                     {4, 7, 0},    {5, 8, 0},    {6, 2, 6},    {70, 5, 5},    {102, 6, 5},  {134, 6, 6},  {198, 6, 7},
                     {326, 6, 8},  {582, 6, 9},  {1094, 6, 10}, {2118, 7, 11}, {-22, 8, L}, {4166, 8, 32}, {0, 2, O}};

const Line cB11[] = {{1, 1, 0},   {2, 2, 1},   {4, 4, 0},   {5, 4, 1},   {7, 5, 1},   {9, 5, 2},    {13, 6, 2},
                     {17, 7, 2},  {21, 7, 3},  {29, 7, 4},  {45, 7, 5},  {77, 7, 6},  {141, 7, 32}};

const Line cB12[] = {{1, 1, 0},   {2, 2, 0},   {3, 3, 1},   {5, 5, 0},   {6, 5, 1},   {8, 6, 1},    {10, 7, 0},
                     {11, 7, 1},  {13, 7, 2},  {17, 7, 3},  {25, 7, 4},  {41, 8, 5},  {73, 8, 32}};

const Line cB13[] = {{1, 1, 0},   {2, 3, 0},   {3, 4, 0},   {4, 5, 0},   {5, 4, 1},   {7, 3, 3},    {15, 6, 1},
                     {17, 6, 2},  {21, 6, 3},  {29, 6, 4},  {45, 6, 5},  {77, 7, 6},  {141, 7, 32}};

// Every line has range length 0, so each of the five values from -2 to 2 has its own code and no
// bits follow the prefix.
const Line cB14[] = {{-2, 3, 0}, {-1, 3, 0}, {0, 1, 0}, {1, 3, 0}, {2, 3, 0}};

const Line cB15[] = {{-24, 7, 4}, {-8, 6, 2}, {-4, 5, 1}, {-2, 4, 0}, {-1, 3, 0},  {0, 1, 0},    {1, 3, 0},
                     {2, 4, 0},   {3, 5, 1},  {5, 6, 2},  {9, 7, 4},  {-25, 7, L}, {25, 7, 32}};

// Copies each line into a JBIG2HuffEntry, keeping the given order and setting the fourth field to
// 0, and lets FromLengths assign the codes. N is deduced from the array, so each table is passed
// whole.
template <size_t N>
JBIG2HuffTable Build(const Line (&lines)[N])
{
    std::vector<JBIG2HuffEntry> entries;
    for (const Line& l : lines)
        entries.push_back({l.value, l.prefixLength, l.rangeLength, 0});
    return JBIG2HuffTable::FromLengths(entries);
}

}  // namespace

const JBIG2HuffTable& JBIG2HuffTable::GetStandard(int number)
{
    // A function-local static is built once, on the first call, and since C++11 that
    // initialization is thread-safe. The references handed out stay valid for the program's
    // lifetime.
    static const JBIG2HuffTable cTables[15] = {Build(cB1),  Build(cB2),  Build(cB3),  Build(cB4),  Build(cB5),
                                               Build(cB6),  Build(cB7),  Build(cB8),  Build(cB9),  Build(cB10),
                                               Build(cB11), Build(cB12), Build(cB13), Build(cB14), Build(cB15)};
    static const JBIG2HuffTable cEmpty;
    // Any number outside 1 to 15 gets the empty table instead of an out-of-bounds index.
    if (number < 1 || number > 15)
        return cEmpty;
    return cTables[number - 1];
}
