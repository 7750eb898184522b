#include "GGeometryText.h"

#include <cstdio>
#include <string>

#include "GASCIIEncoding.h"
#include "CLocaleScope.h"

namespace {

GBuffer ToASCII(const GString& text)
{
    return text.GetBuffer(GASCIIEncoding::GetInstance());
}

}  // namespace

int32_t GGeometryText::ReadReals(const GString& text, double* values, int32_t count)
{
    const GBuffer ascii = ToASCII(text);
    const char* p = ascii;
    CLocaleScope c;
    // "%lf %lf" reads as "%lf" twice: a conversion skips white space itself.
    int32_t read = 0;
    for (; read < count; ++read) {
        double value;
        int consumed = 0;
        if (std::sscanf(p, "%lf%n", &value, &consumed) != 1)
            break;
        values[read] = value;
        p += consumed;
    }
    return read;
}

GString GGeometryText::Join(const GString* parts, int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        const GBuffer ascii = ToASCII(parts[i]);
        text.append(static_cast<const char*>(ascii), size_t(ascii.GetLength()));
    }
    return GString(text.c_str());
}

GString GGeometryText::FormatReals(const double* values, int32_t count, const char* format)
{
    std::string text;
    CLocaleScope c;
    for (int32_t i = 0; i < count; ++i) {
        char number[64];
        std::snprintf(number, sizeof number, format, values[i]);
        if (i > 0)
            text += ' ';
        text += number;
    }
    return GString(text.c_str());
}
