/*
 * Stores strings by integer ID, each with the encoding it was given. SetString overwrites an entry
 * and SetDefaultString only fills an empty ID. FindStringForID and GetAllStrings return the text
 * alone.
 */
#include "GStringPoolTable.h"

#include "GDictIterator.h"

void GStringPoolTable::SetString(int32_t id, const GString& text, const GEncoding* encoding)
{
    mStrings.Set(id, GStringPoolEntry{text, encoding});
}

void GStringPoolTable::SetDefaultString(int32_t id, const GString& text, const GEncoding* encoding)
{
    // A default never replaces a string already set for the ID, whichever of the two setters
    // stored it.
    if (!mStrings.Lookup(id))
        mStrings.Set(id, GStringPoolEntry{text, encoding});
}

const GString* GStringPoolTable::FindStringForID(int32_t id) const
{
    const GStringPoolEntry* entry = mStrings.Lookup(id);
    return entry ? &entry->text : nullptr;
}

void GStringPoolTable::GetAllStrings(GDict<int32_t, GString>& out) const
{
    // The output is emptied first, so it holds exactly the pool's IDs and texts afterwards; the
    // encodings are not copied.
    out.RemoveAll();
    GDictIterator<int32_t, GStringPoolEntry> it(mStrings);
    int32_t id;
    GStringPoolEntry entry{GString(), nullptr};
    while (it.GetNext(id, entry))
        out.Set(id, entry.text);
}
