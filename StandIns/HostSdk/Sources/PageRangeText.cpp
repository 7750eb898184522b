#include "PageRangeText.h"

#include <algorithm>

namespace HostSdk {

namespace {

// Numbers of more digits than this are outside the form, so nothing overflows.
const size_t kMaxDigits = 9;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string Trim(const std::u16string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

bool ToNumber(const std::u16string& text, int64_t& value)
{
    const std::u16string digits = Trim(text);
    if (digits.empty() || digits.size() > kMaxDigits)
        return false;
    value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// One item: a number or a span "a-b"; the pages from `first` to `last` (either
// way round) that exist.
bool ParseItem(const std::u16string& item, int32_t pageCount, std::vector<int32_t>& pages)
{
    const size_t dash = item.find(u'-');
    int64_t first = 0;
    int64_t last = 0;
    if (dash == std::u16string::npos) {
        if (!ToNumber(item, first))
            return false;
        last = first;
    } else if (!ToNumber(item.substr(0, dash), first) || !ToNumber(item.substr(dash + 1), last)) {
        return false;
    }
    if (pageCount < 1)
        return true;
    // Only the part of the span inside the document is walked.
    const int64_t step = first <= last ? 1 : -1;
    if (step > 0 ? (first > pageCount || last < 1) : (last > pageCount || first < 1))
        return true;
    const int64_t from = std::clamp<int64_t>(first, 1, pageCount);
    const int64_t to = std::clamp<int64_t>(last, 1, pageCount);
    for (int64_t page = from;; page += step) {
        pages.push_back(static_cast<int32_t>(page));
        if (page == to)
            break;
    }
    return true;
}

}  // namespace

bool PageRangeText::Parse(const std::u16string& text, int32_t pageCount,
                          std::vector<int32_t>& pages)
{
    std::vector<int32_t> named;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(u',', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (!ParseItem(text.substr(start, end - start), pageCount, named))
            return false;
        if (end == text.size())
            break;
        start = end + 1;
    }
    pages.insert(pages.end(), named.begin(), named.end());
    return true;
}

}  // namespace HostSdk
