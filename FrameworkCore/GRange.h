#pragma once
#include <cstdint>

#include "GRelocatable.h"
#include "GTable.h"

class GBuffer;
class GString;

// A set of integers kept as ordered, disjoint runs of consecutive numbers
// ("sequences"), as page ranges are: the text 1-3,5 holds 1, 2, 3 and 5.
// Sequences never touch: adding joins neighbours. A start of cOpenStart means
// "from the lowest number on" and an end of cOpenEnd "up to the highest"; the
// text forms write either as nothing (5- and --5). The select-all state means
// every number and holds no sequences; adding does nothing in it.
class GRange {
public:
    static const GRange cEmptyRange;

    enum : int32_t { cOpenStart = -2147483647, cOpenEnd = 2147483646 };

    // IsInRange(first, last) and PartialOrderLessThan.
    enum CompareResult : int32_t { cContained = 0, cEqual = 1, cNotContained = 2 };
    // Results of adding: nothing changed; a sequence inserted (perhaps joined
    // with a neighbour it touches) without swallowing one; sequences extended
    // or merged. The forms that add several spans OR these.
    enum : int32_t { cAddedNothing = 0, cAddedSequence = 1, cAddedByMerging = 3 };
    // Results of Set: read; a character other than digits, '-', ',', blanks and
    // tabs (nothing read); a syntax error or an empty text.
    enum : int32_t { cSetRead = 0, cSetBadCharacter = 1, cSetSyntaxError = 2 };

    GRange() : mSelectAll(false) {}
    GRange(const GRange& other) = default;
    GRange& operator=(const GRange& other) = default;
    // Set of the zero-terminated text; the result is dropped.
    explicit GRange(const char* text);
    explicit GRange(const GString& text);

    void Clear();
    void SetSelectAll();
    bool IsSelectAll() const { return mSelectAll; }

    // Reads the text form: comma-separated numbers and spans a-b, where a
    // missing a or b is open, a leading '-' makes a number negative (-5) and a
    // second one opens the start (--5). Blanks and tabs are ignored; numbers
    // too large for 32 bits read as the largest one. The select-all state is
    // left at once. On a bad character (1) the sequences stay as they were; on
    // a syntax error (2) the sequences read before it stay; an empty text (2)
    // leaves the range empty.
    int32_t Set(const GBuffer& text);
    // The text as ASCII; a character ASCII lacks is a bad character.
    int32_t Set(const GString& text);

    // Adds first..last (swapped when last < first).
    int32_t AddRange(int32_t first, int32_t last);
    int32_t Add(int32_t n) { return AddRange(n, n); }
    // length numbers from start on (or, negative, back from start); 0 adds nothing.
    int32_t AddSequence(int32_t start, int32_t length);
    int32_t Add(const GTable<int32_t>& numbers);
    // Adds the other's sequences; its select-all state does not count.
    int32_t Add(const GRange& other);
    // The numbers in both; a select-all range counts as an empty one here.
    GRange GetIntersection(const GRange& other) const;

    // The number of members; 2147483647 for select all, and the most a count
    // can show (2147483647) for larger sets.
    int32_t GetCount() const;
    int32_t GetNumOfSequences() const { return mStarts.GetCount(); }
    // The start and length of sequence index; outputs unchanged when index is
    // out of range.
    void GetSequence(int32_t index, int32_t& start, int32_t& length) const;
    // The sequence holding value (true), or the position where a sequence
    // holding it would be inserted (false).
    bool FindSequence(int32_t value, int32_t& index) const;
    bool IsInRange(int32_t value) const;
    // cEqual when a sequence is first..last, cContained when one holds it
    // (and in the select-all state), else cNotContained.
    CompareResult IsInRange(int32_t first, int32_t last) const;
    // cNotContained unless this is a subset of other; cEqual when equal;
    // cContained for a proper subset.
    CompareResult PartialOrderLessThan(const GRange& other) const;
    // The next member after value, or value when there is none.
    int32_t GetNext(int32_t value) const;
    // The member before value, or value when there is none.
    int32_t GetPrevious(int32_t value) const;
    // The smallest start and largest end; -1 and -1 without sequences.
    void GetUnion(int32_t& first, int32_t& last) const;

    // The text form, each number shown plus offset, sequences separated by
    // separator (","), start and end of a span joined by joiner ("-"); open
    // ends of spans are written as nothing (a single number always shows).
    // Empty for select all and for no sequences.
    void ToString(GString& out, int32_t offset) const;
    void ToString(GString& out, int32_t offset, const GString& separator) const;
    void ToString(GString& out, int32_t offset, const GString& separator, const GString& joiner) const;
    // With more than maxSequences sequences only the first start and, when it
    // differs, ellipsis ("...") and the last end ("1...9"); otherwise ToString.
    void ToCompactString(GString& out, int32_t maxSequences) const;
    void ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset) const;
    void ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset,
                         const GString& separator) const;
    void ToCompactString(GString& out, int32_t maxSequences, const GString& ellipsis, int32_t offset,
                         const GString& separator, const GString& joiner) const;

    bool operator==(const GRange& other) const;
    bool operator!=(const GRange& other) const { return !(*this == other); }

private:
    // Reads the run of digits at position, saturating at the largest 32-bit
    // number, and moves position past it.
    static int32_t ReadNumber(const GBuffer& text, int32_t& position);
    // value + offset in decimal, or nothing for an open end.
    static void AppendNumber(GString& out, int32_t value, int32_t offset, bool open);
    bool CheckConsistency() const;
    void RemoveSequences(int32_t index, int32_t count);
    // Joins sequence j into i when i >= 0, j is a sequence and they touch.
    void TryJoinSequences(int32_t i, int32_t j);

    bool mSelectAll;
    GTable<int32_t> mStarts;
    GTable<int32_t> mEnds;

    friend class GRangeTestAccess;
};

G_DECLARE_RELOCATABLE(GRange);
