// Roman numerals and the compact decimal writer for reals. Number text never
// depends on the process locale: reals go through std::to_chars.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "GBufferSupport.h"

namespace {

// One decimal place of a Roman numeral: the letters for one, five and ten of
// that place.
void AppendRomanDigit(GBuffer& out, uint32_t digit, char one, char five, char ten)
{
    if (digit == 9) {
        out += static_cast<unsigned char>(one);
        out += static_cast<unsigned char>(ten);
        return;
    }
    if (digit == 4) {
        out += static_cast<unsigned char>(one);
        out += static_cast<unsigned char>(five);
        return;
    }
    if (digit >= 5) {
        out += static_cast<unsigned char>(five);
        digit -= 5;
    }
    for (uint32_t i = 0; i < digit; ++i)
        out += static_cast<unsigned char>(one);
}

GBuffer RomanNumeral(uint32_t value, const char letters[7])
{
    GBuffer out;
    for (uint32_t i = 0; i < value / 1000; ++i)
        out += static_cast<unsigned char>(letters[6]);
    AppendRomanDigit(out, value / 100 % 10, letters[4], letters[5], letters[6]);
    AppendRomanDigit(out, value / 10 % 10, letters[2], letters[3], letters[4]);
    AppendRomanDigit(out, value % 10, letters[0], letters[1], letters[2]);
    return out;
}

// Drops trailing '0' characters of a text with a decimal point, then the point
// itself when it ends the text.
void StripFractionZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

// |x| > 9999.99999: "%1.5lf" of x limited to +-1e50.
std::string LargeRealText(double x)
{
    x = std::clamp(x, -1e50, 1e50);
    char text[80];
    const auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 5);
    std::string out(text, result.ptr);
    StripFractionZeros(out);
    return out;
}

// 1e-16 < |x| < 0.1: six significant digits cut off without rounding. The
// digits are those of the shortest text that reads back as x, so 0.03 gives
// "0.03" rather than the tail of its binary approximation.
std::string SmallRealText(double x)
{
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific);
    const std::string scientific(text, result.ptr);
    const size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (scientific[i] != '.')
            digits += scientific[i];
    digits.resize(std::min<size_t>(digits.size(), 6));

    std::string out = x < 0 ? "-0." : "0.";
    out.append(size_t(-exponent - 1), '0');
    out += digits;
    StripFractionZeros(out);
    return out;
}

// Rounded to five fraction digits, halves up.
std::string MediumRealText(double x)
{
    const uint64_t n = static_cast<uint64_t>(std::fabs(x) * 100000.0 + 0.5);
    if (n == 0)
        return "0";
    std::string fraction = std::to_string(n % 100000);
    fraction.insert(0, 5 - fraction.size(), '0');
    std::string out = (x < 0 ? "-" : "") + std::to_string(n / 100000) + "." + fraction;
    StripFractionZeros(out);
    return out;
}

std::string RealText(double x)
{
    // Not a number has no digits to give; it reads as zero.
    if (x == 0 || std::isnan(x))
        return "0";
    const double magnitude = std::fabs(x);
    if (magnitude > 9999.99999)
        return LargeRealText(x);
    if (magnitude > 1e-16 && magnitude < 0.1)
        return SmallRealText(x);
    return MediumRealText(x);
}

}  // namespace

GBuffer GBufferSupport::IntToRomanNumeralLower(uint32_t value)
{
    return RomanNumeral(value, "ivxlcdm");
}

GBuffer GBufferSupport::IntToRomanNumeralUpper(uint32_t value)
{
    return RomanNumeral(value, "IVXLCDM");
}

void GBufferSupport::RealToBuffer(double x, GBuffer& out, bool trailingBlank)
{
    std::string text = RealText(x);
    if (trailingBlank)
        text += ' ';
    out.Set(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
}

void GBufferSupport::GenerateFormatStringForReals(int32_t digits, GBuffer& out)
{
    const std::string text = "%1." + std::to_string(std::clamp<int32_t>(digits, 0, 99)) + "f";
    out.Set(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
}
