/*
 * Holds a set of integers as sorted, disjoint sequences in two parallel tables of starts and ends,
 * or as a select-all flag that stands for every value. Set parses text such as "1-3,7,10-" with a
 * small state machine, and ToString writes it back with an offset added to each number. AddRange
 * is the one place that inserts: it finds both ends with FindSequence, removes the sequences they
 * cover and joins neighbours that touch. The parser, the other Add methods and GetIntersection all
 * add through it, and the queries scan the tables linearly, relying on their order.
 */
#include "GRange.h"

#include "GASCIIEncoding.h"
#include "GBuffer.h"
#include "GString.h"

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Clamps a 64-bit intermediate into int32 so that end and length arithmetic at the extremes cannot
// wrap; for example, start INT32_MAX with length 2 gives the end INT32_MAX.
int32_t Saturate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// The states of reading the text form.
enum ReadState {
    cItemStart,        // before a number, a span or an open start
    cAfterMinus,       // after a leading '-'
    cAfterNumber,      // after the start number
    cAfterHyphen,      // after a number and '-'
    cExpectNegative,   // a negative end must follow
    cAfterSpan,        // after a complete span
};

}  // namespace

// The result code from Set is dropped here, so callers that need it must call Set themselves.
GRange::GRange(const char* text) : mSelectAll(false)
{
    Set(GBuffer(text));
}

GRange::GRange(const GString& text) : mSelectAll(false)
{
    Set(text);
}

void GRange::Clear()
{
    mSelectAll = false;
    mStarts.RemoveAll();
    mEnds.RemoveAll();
}

void GRange::SetSelectAll()
{
    // The sequences are emptied first, so the flag is not left beside stored sequences.
    Clear();
    mSelectAll = true;
}

int32_t GRange::Set(const GBuffer& text)
{
    mSelectAll = false;
    GBuffer kept;
    // Blanks and tabs are removed before parsing, so "1 2" reads as 12. Any other character
    // besides a digit, '-' or ',' rejects the text with cSetBadCharacter.
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = text[i];
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c) && c != '-' && c != ',')
            return cSetBadCharacter;
        kept += c;
    }
    mStarts.RemoveAll();
    mEnds.RemoveAll();
    if (kept.IsEmpty())
        return cSetSyntaxError;

    // Traced examples: "3-7" gives [3,7], "3-" gives 3 to the open end, "-5" gives the single
    // value -5, "--5" gives the open start to -5, "-3-7" gives [-3,7], "7-3" is swapped by
    // AddRange to [3,7], and a lone "-" gives the open start to the open end.
    ReadState state = cItemStart;
    int32_t start = 0;
    int32_t position = 0;
    while (position < kept.GetLength()) {
        const unsigned char c = kept[position];
        if (IsDigit(c)) {
            // ReadNumber moves position past all the digits, which is why this branch continues
            // without the increment below.
            const int32_t n = ReadNumber(kept, position);
            switch (state) {
            case cItemStart: start = n; state = cAfterNumber; break;
            case cAfterMinus: start = -n; state = cAfterNumber; break;
            case cAfterHyphen: AddRange(start, n); state = cAfterSpan; break;
            case cExpectNegative: AddRange(start, -n); state = cAfterSpan; break;
            default: return cSetSyntaxError;  // a number is always followed by '-' or ','
            }
            continue;
        }
        ++position;
        if (c == '-') {
            switch (state) {
            case cItemStart: state = cAfterMinus; break;
            // A second '-' right after a leading one marks the open start, so the number that
            // follows is read as the negative end.
            case cAfterMinus: start = cOpenStart; state = cExpectNegative; break;
            case cAfterNumber: state = cAfterHyphen; break;
            case cAfterHyphen: state = cExpectNegative; break;
            default: return cSetSyntaxError;
            }
        } else {  // ','
            switch (state) {
            case cAfterMinus: AddRange(cOpenStart, cOpenEnd); state = cItemStart; break;
            case cAfterNumber: AddRange(start, start); state = cItemStart; break;
            case cAfterHyphen: AddRange(start, cOpenEnd); state = cItemStart; break;
            case cAfterSpan: state = cItemStart; break;
            default: return cSetSyntaxError;
            }
        }
    }
    // Closes the last item as a ',' would; for example, "4" ends in cAfterNumber and adds [4,4].
    switch (state) {
    case cAfterMinus: AddRange(cOpenStart, cOpenEnd); return cSetRead;
    case cAfterNumber: AddRange(start, start); return cSetRead;
    case cAfterHyphen: AddRange(start, cOpenEnd); return cSetRead;
    case cAfterSpan: return cSetRead;
    default: return cSetSyntaxError;  // a trailing ',' or '-'
    }
}

int32_t GRange::Set(const GString& text)
{
    return Set(text.GetBuffer(GASCIIEncoding::GetInstance()));
}

int32_t GRange::AddRange(int32_t first, int32_t last)
{
    if (mSelectAll)
        return cAddedNothing;
    if (last < first) {
        const int32_t swap = first;
        first = last;
        last = swap;
    }
    // i is the index of the sequence holding first, or the index where first would be inserted; j
    // is the same for last. Every stored sequence between them is covered by the new span.
    int32_t i, j;
    const bool firstInside = FindSequence(first, i);
    const bool lastInside = FindSequence(last, j);
    // Both ends inside: sequence i takes j's end, and the sequences after i through j are removed.
    // For example, [1,3],[5,6],[8,9] with 2..8 gives i 0 and j 2, and the result is [1,9].
    if (firstInside && lastInside) {
        if (i == j)
            return cAddedNothing;
        mEnds[i] = mEnds[j];
        RemoveSequences(i + 1, j - i);
        return cAddedByMerging;
    }
    // Only first inside: j is the first sequence starting after last, so the sequences strictly
    // between i and j go before i is extended.
    if (firstInside) {
        RemoveSequences(i + 1, j - i - 1);
        mEnds[i] = last;
        TryJoinSequences(i, i + 1);
        return cAddedByMerging;
    }
    // Only last inside: removing j - i sequences at i moves the old j down to index i, which then
    // takes first as its start.
    if (lastInside) {
        RemoveSequences(i, j - i);
        mStarts[i] = first;
        TryJoinSequences(i - 1, i);
        return cAddedByMerging;
    }
    // Neither end inside: the covered sequences go and a new one is inserted at i. The join on the
    // right runs first, because a join on the left would shift the right neighbour down one index.
    RemoveSequences(i, j - i);
    mStarts.Insert(i, first);
    mEnds.Insert(i, last);
    TryJoinSequences(i, i + 1);
    TryJoinSequences(i - 1, i);
    // Nothing was removed only when i equals j.
    return i == j ? cAddedSequence : cAddedByMerging;
}

int32_t GRange::AddSequence(int32_t start, int32_t length)
{
    // Start 10 with length 3 gives 10..12; the sum is saturated, so it cannot wrap near INT32_MAX.
    if (length > 0)
        return AddRange(start, Saturate(int64_t(start) + length - 1));
    // A negative length counts backwards and ends at start: start 10 with length -3 gives 8..10.
    if (length < 0)
        return AddRange(Saturate(int64_t(start) + length + 1), start);
    return cAddedNothing;
}

int32_t GRange::Add(const GTable<int32_t>& numbers)
{
    // The result codes of the single adds are combined with bitwise OR.
    int32_t result = cAddedNothing;
    for (int32_t i = 0; i < numbers.GetCount(); ++i)
        result |= AddRange(numbers[i], numbers[i]);
    return result;
}

int32_t GRange::Add(const GRange& other)
{
    // A copy, so that adding a range to itself walks a fixed list.
    const GRange source(other);
    int32_t result = cAddedNothing;
    for (int32_t i = 0; i < source.GetNumOfSequences(); ++i)
        result |= AddRange(source.mStarts[i], source.mEnds[i]);
    return result;
}

// Walks both sorted lists together, intersecting each own sequence with the other's sequences that
// start at or before its end. For example, [1,5],[8,9] with [4,8] gives [4,5],[8,8].
GRange GRange::GetIntersection(const GRange& other) const
{
    GRange result;
    int32_t k = 0;
    for (int32_t s = 0; s < GetNumOfSequences(); ++s) {
        while (k < other.GetNumOfSequences() && other.mStarts[k] <= mEnds[s]) {
            const int32_t first = mStarts[s] > other.mStarts[k] ? mStarts[s] : other.mStarts[k];
            const int32_t last = mEnds[s] < other.mEnds[k] ? mEnds[s] : other.mEnds[k];
            if (first <= last)
                result.AddRange(first, last);
            ++k;
        }
        // Other's last sequence looked at may reach into the next own one.
        if (k > 0)
            --k;
    }
    return result;
}

// Select-all counts as INT32_MAX. Otherwise the lengths are summed in 64 bits and clamped, because
// one sequence spanning the whole int32 range already holds more than INT32_MAX values.
int32_t GRange::GetCount() const
{
    if (mSelectAll)
        return INT32_MAX;
    int64_t count = 0;
    for (int32_t i = 0; i < GetNumOfSequences(); ++i)
        count += int64_t(mEnds[i]) - mStarts[i] + 1;
    return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

// An index out of range leaves start and length untouched.
void GRange::GetSequence(int32_t index, int32_t& start, int32_t& length) const
{
    if (index < 0 || index >= GetNumOfSequences())
        return;
    start = mStarts[index];
    // Saturated for a sequence covering the full int32 span, whose length does not fit.
    length = Saturate(int64_t(mEnds[index]) - mStarts[index] + 1);
}

// A linear scan relying on sorted, disjoint order. It returns true with the index of the sequence
// holding value, or false with the index of the first sequence starting after value, or the count
// when none does.
bool GRange::FindSequence(int32_t value, int32_t& index) const
{
    for (int32_t i = 0; i < GetNumOfSequences(); ++i) {
        if (mStarts[i] > value) {
            index = i;
            return false;
        }
        if (mEnds[i] >= value) {
            index = i;
            return true;
        }
    }
    index = GetNumOfSequences();
    return false;
}

bool GRange::IsInRange(int32_t value) const
{
    int32_t index;
    return mSelectAll || FindSequence(value, index);
}

// cEqual only when one stored sequence is exactly first..last. A span that crosses a gap between
// sequences is cNotContained.
GRange::CompareResult GRange::IsInRange(int32_t first, int32_t last) const
{
    if (mSelectAll)
        return cContained;
    for (int32_t i = 0; i < GetNumOfSequences(); ++i) {
        if (mStarts[i] == first && mEnds[i] == last)
            return cEqual;
        if (mStarts[i] <= first && last <= mEnds[i])
            return cContained;
    }
    return cNotContained;
}

// Every own sequence must lie inside one of other's. cEqual needs each of them to match exactly
// and at least as many own sequences as other has, which with disjoint sorted lists means the same
// set. An empty range against a non-empty one gives cContained.
GRange::CompareResult GRange::PartialOrderLessThan(const GRange& other) const
{
    bool allEqual = true;
    for (int32_t i = 0; i < GetNumOfSequences(); ++i) {
        const CompareResult found = other.IsInRange(mStarts[i], mEnds[i]);
        if (found == cNotContained)
            return cNotContained;
        if (found == cContained)
            allEqual = false;
    }
    return allEqual && GetNumOfSequences() >= other.GetNumOfSequences() ? cEqual : cContained;
}

// Returns the smallest member above value, or value itself when there is none. With [2,4],[8,9]: 0
// gives 2, 3 gives 4, 4 gives 8, and 9 gives 9.
int32_t GRange::GetNext(int32_t value) const
{
    if (mSelectAll)
        return value == INT32_MAX ? value : value + 1;
    const int32_t count = GetNumOfSequences();
    if (count == 0)
        return value;
    int32_t last = -1;  // the last sequence starting at or before value
    while (last + 1 < count && mStarts[last + 1] <= value)
        ++last;
    if (last < 0)
        return mStarts[0];
    // Computed in 64 bits so that value INT32_MAX cannot wrap.
    if (int64_t(value) + 1 <= mEnds[last])
        return value + 1;
    return last + 1 < count ? mStarts[last + 1] : value;
}

// Mirror of GetNext. With [2,4],[8,9]: 10 gives 9, 6 gives 4, 3 gives 2, and 2 gives 2.
int32_t GRange::GetPrevious(int32_t value) const
{
    if (mSelectAll)
        return value == INT32_MIN ? value : value - 1;
    const int32_t count = GetNumOfSequences();
    if (count == 0)
        return value;
    int32_t first = 0;  // the first sequence ending at or after value
    while (first < count && mEnds[first] < value)
        ++first;
    if (first == count)
        return mEnds[count - 1];
    if (int64_t(value) - 1 >= mStarts[first])
        return value - 1;
    return first > 0 ? mEnds[first - 1] : value;
}

// The span from the first start to the last end, gaps included; an empty range reports -1 for both
// ends.
void GRange::GetUnion(int32_t& first, int32_t& last) const
{
    if (GetNumOfSequences() == 0) {
        first = -1;
        last = -1;
        return;
    }
    first = mStarts[0];
    last = mEnds[GetNumOfSequences() - 1];
}

// Because the sequences are kept sorted and disjoint, comparing them pairwise by index compares
// the sets.
bool GRange::operator==(const GRange& other) const
{
    if (mSelectAll != other.mSelectAll || GetNumOfSequences() != other.GetNumOfSequences())
        return false;
    for (int32_t i = 0; i < GetNumOfSequences(); ++i) {
        if (mStarts[i] != other.mStarts[i] || mEnds[i] != other.mEnds[i])
            return false;
    }
    return true;
}

void GRange::ToString(GString& out, int32_t offset) const
{
    ToString(out, offset, GString(","), GString("-"));
}

void GRange::ToString(GString& out, int32_t offset, const GString& separator) const
{
    ToString(out, offset, separator, GString("-"));
}

void GRange::ToString(GString& out, int32_t offset, const GString& separator, const GString& joiner) const
{
    // Starts from an empty string, and each number is written with offset added; for example,
    // offset 1 turns [0,2],[5,5] into "1-3,6".
    out.Clear();
    for (int32_t i = 0; i < GetNumOfSequences(); ++i) {
        if (i > 0)
            out += separator;
        // A single number is written even where it is an open mark's value.
        const bool span = mStarts[i] != mEnds[i];
        // An open start is written as nothing only where the text can say
        // so: before a negative end ("--5") or an open one ("-"). Before any
        // other end ("-5") it would read as a negative number, so its value
        // is written instead, which reads back as the open start.
        const bool openStart = span && mStarts[i] == cOpenStart && (mEnds[i] < 0 || mEnds[i] == cOpenEnd);
        AppendNumber(out, mStarts[i], offset, openStart);
        if (span) {
            out += joiner;
            // An open end writes nothing after the joiner, which gives the form "3-".
            AppendNumber(out, mEnds[i], offset, mEnds[i] == cOpenEnd);
        }
    }
}

void GRange::ToCompactString(GString& out, int32_t maxSequences) const
{
    ToCompactString(out, maxSequences, GString("..."), 0, GString(","), GString("-"));
}

void GRange::ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset) const
{
    ToCompactString(out, maxSequences, ellipsis, offset, GString(","), GString("-"));
}

void GRange::ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset,
                             const GString& separator) const
{
    ToCompactString(out, maxSequences, ellipsis, offset, separator, GString("-"));
}

void GRange::ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset,
                             const GString& separator, const GString& joiner) const
{
    const int32_t count = GetNumOfSequences();
    // Within the limit the full form is written; beyond it only the outer bounds are. For example,
    // [1,2],[5,5],[9,12] with a limit of 2 gives "1...12".
    if (count <= maxSequences) {
        ToString(out, offset, separator, joiner);
        return;
    }
    out.Clear();
    // Reached with no sequences only when maxSequences is negative.
    if (count == 0)
        return;
    const int32_t first = mStarts[0];
    const int32_t last = mEnds[count - 1];
    // Unlike ToString, an open start is left blank whenever first and last differ, whatever the
    // end.
    AppendNumber(out, first, offset, first != last && first == cOpenStart);
    if (first != last) {
        out += ellipsis;
        AppendNumber(out, last, offset, last == cOpenEnd);
    }
}

// Open marks write nothing, and the sum is taken in 64 bits so that an offset cannot wrap.
void GRange::AppendNumber(GString& out, int32_t value, int32_t offset, bool open)
{
    if (!open)
        out += GString(int64_t(value) + offset);
}

// Accumulation stops once the value exceeds INT32_MAX, so the 64-bit value cannot overflow however
// many digits follow. The result is clamped to INT32_MAX, and position always ends after the last
// digit.
int32_t GRange::ReadNumber(const GBuffer& text, int32_t& position)
{
    int64_t value = 0;
    while (position < text.GetLength() && IsDigit(text[position])) {
        if (value <= INT32_MAX)
            value = value * 10 + (text[position] - '0');
        ++position;
    }
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

// Checks the order the other methods rely on: equal table sizes, start at most end in each
// sequence, and each start above the previous end. Adjacent sequences pass, although AddRange
// joins them.
bool GRange::CheckConsistency() const
{
    if (mSelectAll)
        return true;
    if (mStarts.GetCount() != mEnds.GetCount())
        return false;
    for (int32_t i = 0; i < mStarts.GetCount(); ++i) {
        if (mStarts[i] > mEnds[i])
            return false;
        if (i > 0 && mStarts[i] <= mEnds[i - 1])
            return false;
    }
    return true;
}

// Each removal shifts the rest down, so the same index is removed count times; a count of 0 or
// less removes nothing.
void GRange::RemoveSequences(int32_t index, int32_t count)
{
    for (int32_t n = 0; n < count; ++n) {
        mStarts.RemoveAt(index);
        mEnds.RemoveAt(index);
    }
}

// Joins j into i when j starts right after i ends; callers pass neighbours with j equal to i + 1.
// The end is widened to 64 bits so that an end of INT32_MAX does not wrap around to match
// INT32_MIN.
void GRange::TryJoinSequences(int32_t i, int32_t j)
{
    if (i < 0 || j < 0 || j >= GetNumOfSequences())
        return;
    if (int64_t(mEnds[i]) + 1 == mStarts[j]) {
        mEnds[i] = mEnds[j];
        RemoveSequences(j, 1);
    }
}
