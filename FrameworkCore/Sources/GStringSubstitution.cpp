// Placeholders of localised messages: "%1" to "%9" and "%s".
#include "GString.h"

#include <cstdarg>
#include <initializer_list>

#include "GTable.h"
#include "GUnicodeEncoding.h"

namespace {

const char16_t cPercent = u'%';

bool IsNumbered(char16_t unit)
{
    // Only one digit is read, so "%10" is placeholder "%1" followed by a literal '0'.
    return unit >= u'1' && unit <= u'9';
}

bool IsPlaceholder(char16_t unit)
{
    return IsNumbered(unit) || unit == u's';
}

GString& SubstituteAll(GString& text, std::initializer_list<const GString*> params)
{
    GTable<const GString*> table;
    for (const GString* param : params)
        table.Append(param);
    return text.SubstituteParams(table);
}

}  // namespace

int32_t GString::GetNumSubstitutes() const
{
    // The string is scanned as UTF-16, so the byte length halved gives the unit count.
    const GBuffer units = GetBuffer(GUnicodeEncoding::GetInstance());
    const int32_t length = units.GetLength() / 2;
    int32_t count = 0;
    // Each occurrence counts, so "%1 %1" gives 2, and "%%1" gives 1 because only the second '%' is
    // followed by a placeholder character.
    for (int32_t i = 0; i + 1 < length; ++i)
        if (units.GetWordAt(i) == cPercent && IsPlaceholder(units.GetWordAt(i + 1)))
            ++count;
    return count;
}

GString& GString::SubstituteParams(const GTable<const GString*>& params)
{
    GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
    GBuffer text = GetBuffer(unicode);
    const int32_t n = params.GetCount();
    GTable<GBuffer> values;
    for (int32_t i = 0; i < n; ++i)
        values.Append(params[i] ? params[i]->GetBuffer(unicode) : GBuffer());

    int32_t next = 0;  // the parameter of the next "%s"
    int32_t i = 0;
    while (i + 1 < text.GetLength() / 2) {
        const char16_t unit = text.GetWordAt(i + 1);
        const GBuffer* value = nullptr;
        if (text.GetWordAt(i) == cPercent) {
            // Numbered placeholders pick by position and "%s" takes the parameters in turn,
            // independently of them; with ("a","b"), "%2 %s" gives "b a". A placeholder without a
            // matching parameter stays as written.
            if (IsNumbered(unit) && unit - u'1' < n)
                value = &values[unit - u'1'];
            else if (unit == u's' && next < n)
                value = &values[next++];
        }
        if (!value) {
            ++i;
            continue;
        }
        // The offset and length are in bytes: 2 * i, and 4 for the two units of the placeholder.
        text.Replace(2 * i, 4, *value);
        i += value->GetLength() / 2;  // inserted text is not scanned
    }
    Set(text, unicode, true);
    return *this;
}

GString& GString::SubstituteParams(const GString& p1)
{
    return SubstituteAll(*this, {&p1});
}

GString& GString::SubstituteParams(const GString& p1, const GString& p2)
{
    return SubstituteAll(*this, {&p1, &p2});
}

GString& GString::SubstituteParams(const GString& p1, const GString& p2, const GString& p3)
{
    return SubstituteAll(*this, {&p1, &p2, &p3});
}

GString& GString::SubstituteParams(const GString* first, ...)
{
    GTable<const GString*> table;
    va_list args;
    va_start(args, first);
    // The list ends at the first null pointer, so in this form a null cannot stand for one empty
    // parameter among others.
    for (const GString* param = first; param; param = va_arg(args, const GString*))
        table.Append(param);
    va_end(args);
    return SubstituteParams(table);
}
