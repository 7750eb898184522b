#pragma once
#include <cstdint>

#include "GStringFileReaderBase.h"

class GStringPoolTable;

// Reads a string file into the string pool: each table's texts replace those
// of the same ids in the table of the language its header names.
class GStringFileReader : public GStringFileReaderBase {
public:
    explicit GStringFileReader(const GPathName& path);
    GStringFileReader(const GStringFileReader& other) = default;
    GStringFileReader& operator=(const GStringFileReader& other) = default;
    ~GStringFileReader() override;

protected:
    void HeaderParsed() override;
    void AddString(int32_t id, const GString& text) override;

private:
    // The pool's table of the current header's language; null before one.
    GStringPoolTable* mTable;
};
