// Separated lists of buffers.
#include "GBufferSupport.h"

namespace {

const unsigned char cListEscape = '#';
const unsigned char cListSeparator = '|';

bool IsSeparator(unsigned char c, const GTable<unsigned char>& separators)
{
    // An empty separator table matches nothing, so the whole text becomes one piece.
    for (int32_t i = 0; i < separators.GetCount(); ++i)
        if (separators[i] == c)
            return true;
    return false;
}

}  // namespace

void GBufferSupport::BufferTableToSeparatedBuffer(const GTable<GBuffer>& items, const GBuffer& separator,
                                                  GBuffer& out)
{
    GBuffer text;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        // An empty item still gets its separator, so two empty items give the separator alone.
        // Separator bytes inside items are not marked in any way.
        if (i > 0)
            text += separator;
        text += items[i];
    }
    // The text is built locally and then swapped in, so out is replaced only once the whole result
    // is ready.
    out.Swap(text);
}

void GBufferSupport::SeparatedBufferToBufferTable(const GBuffer& text, const GTable<unsigned char>& separators,
                                                  GTable<GBuffer>& out, bool keepEmpty)
{
    out.RemoveAll();
    GBuffer piece;
    const int32_t n = text.GetLength();
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char c = text[i];
        if (!IsSeparator(c, separators)) {
            piece += c;
            continue;
        }
        // When keepEmpty is false, runs of separators and separators at either end produce no
        // items. When it is true, "a||b" gives a, an empty item, and b.
        if (keepEmpty || !piece.IsEmpty())
            out.Append(piece);
        piece.Clear();
    }
    if (keepEmpty || !piece.IsEmpty())
        out.Append(piece);
}

void GBufferSupport::MergeIntoSeparatedBuffer(const GTable<GBuffer>& items, GBuffer& out)
{
    GBuffer text;
    if (items.GetCount() > 0) {
        // The escape and separator bytes open the text, and SplitSeparatedBuffer reads them back
        // from there. An empty table gives an empty text.
        text += cListEscape;
        text += cListSeparator;
    }
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        if (i > 0)
            text += cListSeparator;
        const GBuffer& item = items[i];
        for (int32_t j = 0; j < item.GetLength(); ++j) {
            const unsigned char c = item[j];
            // Each escape or separator byte inside an item is preceded by an escape, so "a|b"
            // becomes "a#|b".
            if (c == cListEscape || c == cListSeparator)
                text += cListEscape;
            text += c;
        }
    }
    out.Swap(text);
}

void GBufferSupport::SplitSeparatedBuffer(const GBuffer& text, GTable<GBuffer>& out)
{
    out.RemoveAll();
    const int32_t n = text.GetLength();
    // A text of two bytes or fewer yields an empty table; "#|", which is what one empty item
    // merges to, is such a text.
    if (n <= 2)
        return;
    const unsigned char escape = text[0];
    const unsigned char separator = text[1];
    GBuffer item;
    for (int32_t i = 2; i < n; ++i) {
        const unsigned char c = text[i];
        if (c == separator) {
            out.Append(item);
            item.Clear();
        } else if (c == escape) {
            // An escape as the last byte has nothing to take and is dropped.
            if (i + 1 < n)
                item += text[++i];
        } else {
            item += c;
        }
    }
    // The last item is always appended, so a trailing separator yields a final empty item.
    out.Append(item);
}
