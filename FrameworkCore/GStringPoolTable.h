#pragma once
#include <cstdint>

#include "GDict.h"
#include "GRelocatable.h"
#include "GString.h"

class GEncoding;

// One text of a language table with the encoding it was declared in. The
// encoding is a shared singleton and not owned (null when a string file named
// an encoding this system does not know); only the developer dump of string
// files groups texts by it, lookups ignore it.
struct GStringPoolEntry {
    GString text;
    const GEncoding* encoding;
};

G_DECLARE_RELOCATABLE(GStringPoolEntry);

// The texts of one language by id. Tables are made and deleted only by
// GStringPool, which owns every registered table.
class GStringPoolTable {
public:
    GStringPoolTable(const GStringPoolTable& other) = default;
    GStringPoolTable& operator=(const GStringPoolTable& other) = default;

    // Stores the text, replacing what the id held: texts read from string
    // files.
    void SetString(int32_t id, const GString& text, const GEncoding* encoding);
    // Stores the text only when the id is absent: compiled tables, so that a
    // translation read from a string file wins whichever arrives first.
    void SetDefaultString(int32_t id, const GString& text, const GEncoding* encoding);
    // Null when the id is absent. The pointer stays valid until the table
    // changes.
    const GString* FindStringForID(int32_t id) const;
    // Empties out, then copies every id and text (not the encodings).
    void GetAllStrings(GDict<int32_t, GString>& out) const;

private:
    friend class GStringPool;
    // The developer dump groups the texts by their encodings.
    friend class GStringPoolSupport;

    GStringPoolTable() = default;
    ~GStringPoolTable() = default;

    GDict<int32_t, GStringPoolEntry> mStrings;
};
