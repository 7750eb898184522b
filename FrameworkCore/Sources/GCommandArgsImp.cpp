/*
 * Cleans the argument list in place: it drops empty entries, strips a leading quote together with
 * the last unit, and optionally replaces escape codes.
 */
#include "GCommandArgsImp.h"

#include "GBufferSupport.h"
#include "GUnicodeEncoding.h"

void GCommandArgsImp::ProcessArgs(bool processEscapes)
{
    GUnicodeEncoding* const unicode = GUnicodeEncoding::GetInstance();
    // Walking backward lets RemoveAt drop an entry without skipping the entry that follows it.
    for (int32_t i = mArgs.GetCount() - 1; i >= 0; --i) {
        if (mArgs[i].IsEmpty()) {
            mArgs.RemoveAt(i);
            continue;
        }
        GBuffer units;
        mArgs[i].GetBuffer(units, unicode);
        const int32_t length = units.GetLength() / 2;
        if (length > 2 && units.GetWordAt(0) == u'"') {
            units.Remove(units.GetLength() - 2, 2);
            units.Remove(0, 2);
        }
        if (processEscapes)
            GBufferSupport::UniReplaceEscapeCodes(units);
        mArgs[i] = GString(units, unicode, false);
    }
}
