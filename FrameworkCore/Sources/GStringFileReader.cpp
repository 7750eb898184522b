/*
 * Loads a string file into the string pool: the base parser calls HeaderParsed once per header,
 * which selects or creates that language's table, and then calls AddString for each entry.
 */
#include "GStringFileReader.h"

#include "GStringPool.h"
#include "GStringPoolTable.h"

GStringFileReader::GStringFileReader(const GPathName& path) : GStringFileReaderBase(path), mTable(nullptr) {}

GStringFileReader::~GStringFileReader() = default;

void GStringFileReader::HeaderParsed()
{
    mTable = &GStringPool::GetTable(mLanguage);
}

void GStringFileReader::AddString(int32_t id, const GString& text)
{
    if (mTable)
        mTable->SetString(id, text, mEncoding);
}
