// Integer-range text and PDF date text from arbitrary bytes. A range that was
// read writes a text that reads back to the same sequences and the same text;
// a date that was read writes a text that reads back (result 1) to the same
// moment, offset and text.
#include <cstdlib>
#include <string>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GDateTime.h"
#include "GRange.h"
#include "GString.h"

namespace {

bool SameSequences(const GRange& a, const GRange& b)
{
    if (a.GetNumOfSequences() != b.GetNumOfSequences() || a.IsSelectAll() != b.IsSelectAll())
        return false;
    for (int32_t i = 0; i < a.GetNumOfSequences(); ++i) {
        int32_t startA = 0, lengthA = 0, startB = 0, lengthB = 0;
        a.GetSequence(i, startA, lengthA);
        b.GetSequence(i, startB, lengthB);
        if (startA != startB || lengthA != lengthB)
            return false;
    }
    return true;
}

void CheckRange(const GBuffer& text)
{
    GRange range;
    if (range.Set(text) != GRange::cSetRead)
        return;
    GString written;
    range.ToString(written, 0);
    GRange back;
    if (back.Set(written) != GRange::cSetRead && range.GetNumOfSequences() > 0)
        std::abort();
    GString again;
    back.ToString(again, 0);
    if (!SameSequences(range, back) || !(again == written))
        std::abort();
}

std::string Text(const GDateTime& t)
{
    GBuffer out;
    t.GetAsPDFDateTime(out);
    return std::string(reinterpret_cast<const char*>(out.GetPtr()), size_t(out.GetLength()));
}

// The same moment and offset; -00:00 is written as Z and reads back +00:00.
bool SameMoment(const GDateTime& a, const GDateTime& b)
{
    const bool zero = a.GetOffsetHours() == 0 && a.GetOffsetMinutes() == 0;
    return a == b && (zero || a.GetRelationToUTC() == b.GetRelationToUTC()) &&
           a.GetOffsetHours() == b.GetOffsetHours() && a.GetOffsetMinutes() == b.GetOffsetMinutes();
}

void CheckDate(const GBuffer& text)
{
    GDateTime date(false);
    const int32_t result = date.SetFromPDFDateTime(text);
    if (result != GDateTime::CheckPDFDateTime(text))
        std::abort();
    if (result == 0)
        return;
    const std::string written = Text(date);
    // Only years of four digits have a text that holds them whole.
    if (written.size() < 6 || written.compare(2, 4, "0000") == 0 || written[2] < '0' || written[2] > '9' ||
        date.GetYear() > 9998 || date.GetYear() < 1)
        return;
    GDateTime back(false);
    if (back.SetFromPDFDateTime(GBuffer(written.c_str())) != 1 || !SameMoment(back, date) || Text(back) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const bool date = input.TakeByte() & 1;
    const GBuffer text(input.Rest(), int32_t(input.RestSize()));
    if (date)
        CheckDate(text);
    else
        CheckRange(text);
    return 0;
}
