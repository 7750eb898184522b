#pragma once
#include <cstddef>
#include <cstdint>

class GString;
template <class T>
class GTable;

// The records of a file's stream information as the native query returns
// them: each the offset of the next record (0 for the last), the name's
// length in bytes, the stream's size and allocation size (8 bytes each) and
// the UTF-16 name.
class PWinStreamInformation {
public:
    enum : uint32_t { cHeaderSize = 24, cAlignment = 8 };

    // Appends the names of the records that lie within the returned bytes,
    // in order. Every record is checked against them: its header and name
    // inside, an even name length, a next offset past its own name and a
    // multiple of 8. The walk stops at the first record that does not fit.
    static void ReadStreamNames(const unsigned char* records, size_t returned, GTable<GString>& names);
};
