// Numbers as decimal text in GBuffer. Everything here is ASCII and ignores
// the process locale: integers are written digit by digit, reals through the
// C library under the "C" locale of the calling thread only.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "GBuffer.h"
#include "GStringSupport.h"
#include "CLocaleScope.h"

namespace {

const double cLargest = std::numeric_limits<double>::max();
const int cMaxText = 1023;  // what the number setters write at most

double Clamp(double x)
{
    if (x > cLargest)
        return cLargest;
    if (x < -cLargest)
        return -cLargest;
    return x;  // NaN stays
}

// Decimal digits of an unsigned value, zero-padded to at least minDigits.
std::string Digits(uint64_t value, int minDigits)
{
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::string text;
    if (minDigits > n)
        text.assign(size_t(minDigits - n), '0');
    while (n > 0)
        text += reversed[--n];
    return text;
}

std::string SignedDigits(int64_t value, int minDigits = 1)
{
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    return (value < 0 ? "-" : "") + Digits(magnitude, minDigits);
}

// The digits of a non-negative integral double, exactly.
std::string IntegralDigits(double integral)
{
    char text[cMaxText + 1];
    CLocaleScope c;
    std::snprintf(text, sizeof text, "%.0f", integral);
    return text;
}

// Fixed notation with the fraction rounded half up to precision digits
// (a carry goes into the integer part). No sign.
std::string FixedMagnitude(double magnitude, int precision, bool& isZero)
{
    double integral = std::floor(magnitude);
    const double scale = std::pow(10.0, precision);
    double fraction = std::floor((magnitude - integral) * scale + 0.5);
    if (fraction >= scale) {
        fraction -= scale;
        integral += 1;
    }
    isZero = integral == 0 && fraction == 0;
    std::string text = IntegralDigits(integral);
    if (precision > 0)
        text += '.' + Digits(uint64_t(fraction), precision);
    return text;
}

std::string NaNText(double x)
{
    return std::signbit(x) ? "-nan" : "nan";
}

std::string Fixed(double x, int precision)
{
    if (std::isnan(x))
        return NaNText(x);
    bool isZero;
    const std::string text = FixedMagnitude(std::fabs(x), precision, isZero);
    // A value that rounds to zero is written without a sign.
    return (std::signbit(x) && !isZero ? "-" : "") + text;
}

// A decimal number d.ddd... times ten to the exponent.
struct DecimalDigits {
    std::string digits;
    int exponent;
};

// All the digits of |x| (x finite, not zero): a double's exact decimal form
// has at most 767 significant digits, and printf writes that many exactly.
DecimalDigits ExactDigits(double x)
{
    const int cExactDigits = 767;
    char text[cMaxText + 1];
    {
        CLocaleScope c;
        std::snprintf(text, sizeof text, "%.*e", cExactDigits, std::fabs(x));
    }
    const char* exponentText = std::strchr(text, 'e');
    return {text[0] + std::string(text + 2, size_t(exponentText - (text + 2))), std::atoi(exponentText + 1)};
}

// The number rounded half up to `fraction` fraction digits.
DecimalDigits RoundedHalfUp(DecimalDigits number, int fraction)
{
    std::string& digits = number.digits;
    const bool up = digits[size_t(fraction) + 1] >= '5';
    digits.resize(size_t(fraction) + 1);
    if (!up)
        return number;
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i > 0) {
        ++digits[i - 1];
    } else {  // 9.99... carried to 10
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++number.exponent;
    }
    return number;
}

std::string ScientificText(const DecimalDigits& number, bool negative)
{
    std::string text = negative ? "-" : "";
    text += number.digits[0];
    if (number.digits.size() > 1)
        text += '.' + number.digits.substr(1);
    text += 'e';
    if (number.exponent < 0)
        text += '-';
    text += Digits(uint64_t(number.exponent < 0 ? -number.exponent : number.exponent), 2);
    return text;
}

bool ReadsBackAs(const std::string& text, double x)
{
    CLocaleScope c;
    return std::strtod(text.c_str(), nullptr) == x;
}

// Mantissa in [1, 10), 'e', a '-' for a negative exponent and at least two
// exponent digits (x finite, not zero). The mantissa has the fewest fraction
// digits, up to precision, that read back as x: the value's own digits
// rounded half up. (Scaling the value into [1, 10) first would spoil the
// last digits, so that a large integer would not read back whole.)
std::string Scientific(double x, int precision)
{
    const DecimalDigits exact = ExactDigits(x);
    std::string text;
    for (int fraction = 0; fraction <= precision; ++fraction) {
        text = ScientificText(RoundedHalfUp(exact, fraction), std::signbit(x));
        if (ReadsBackAs(text, x))
            break;
    }
    return text;
}

// Drops trailing zeros of the fraction and then a '.' left alone; what
// follows the fraction (an exponent) stays.
std::string Trim(const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos)
        return text;
    size_t end = dot + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    size_t keep = end;
    while (keep > dot + 1 && text[keep - 1] == '0')
        --keep;
    if (keep == dot + 1)
        keep = dot;
    return text.substr(0, keep) + text.substr(end);
}

// A printf format is accepted when it holds exactly one conversion of a
// double (flags, width and precision as digits, an optional 'l') besides any
// "%%"; anything else could read arguments that are not there.
bool IsSingleRealFormat(const char* format)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (*p == 'l')
            ++p;
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool MatchWord(const unsigned char* p, const unsigned char* end, const char* word)
{
    for (; *word; ++word, ++p)
        if (p == end || (*p | 0x20) != *word)
            return false;
    return true;
}

// The longest prefix of [p, end) that reads as a real number: an optional
// sign, then "nan" (with any text in parentheses), "inf", "infinity", or
// digits with an optional '.' and fraction and an optional exponent. The
// value of that prefix; 0.0 when there is none or an 'e' lacks its digits.
double ParseReal(const unsigned char* p, const unsigned char* end)
{
    std::string text;
    if (p != end && (*p == '+' || *p == '-'))
        text += char(*p++);
    const bool negative = !text.empty() && text[0] == '-';
    if (MatchWord(p, end, "nan")) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return negative ? -nan : nan;
    }
    if (MatchWord(p, end, "inf")) {
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    int digits = 0;
    while (p != end && IsDigit(*p)) {
        text += char(*p++);
        ++digits;
    }
    if (p != end && *p == '.') {
        text += char(*p++);
        while (p != end && IsDigit(*p)) {
            text += char(*p++);
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        text += char(*p++);
        if (p != end && (*p == '+' || *p == '-'))
            text += char(*p++);
        if (p == end || !IsDigit(*p))
            return 0.0;
        while (p != end && IsDigit(*p))
            text += char(*p++);
    }
    CLocaleScope c;
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

void GBuffer::Set(int32_t value)
{
    const std::string text = SignedDigits(value);
    SetText(text.c_str(), int32_t(text.size()));
}

void GBuffer::Set(uint32_t value)
{
    const std::string text = Digits(value, 1);
    SetText(text.c_str(), int32_t(text.size()));
}

void GBuffer::Set(int32_t value, int32_t digits)
{
    // As "%.*d": a negative count means the default of one digit, and zero
    // written with no digits is no text at all.
    if (digits > cMaxText - 1)
        digits = cMaxText - 1;
    const std::string text = (digits == 0 && value == 0) ? std::string() : SignedDigits(value, digits < 0 ? 1 : digits);
    SetText(text.c_str(), int32_t(text.size()));
}

GBuffer::GBuffer(int32_t value) : GBuffer()
{
    Set(value);
}

GBuffer::GBuffer(uint32_t value) : GBuffer()
{
    Set(value);
}

GBuffer::GBuffer(int64_t value) : GBuffer()
{
    const std::string text = SignedDigits(value);
    SetText(text.c_str(), int32_t(text.size()));
}

GBuffer::GBuffer(uint64_t value) : GBuffer()
{
    const std::string text = Digits(value, 1);
    SetText(text.c_str(), int32_t(text.size()));
}

GBuffer::GBuffer(double value) : GBuffer()
{
    Set(value);
}

GBuffer::GBuffer(double value, const GBuffer& format) : GBuffer()
{
    Set(value, format);
}

void GBuffer::Set(double value)
{
    SetWithPrecision(value, 6);
}

void GBuffer::SetWithPrecision(double value, int32_t digits)
{
    if (digits < 0 || digits > 16)
        digits = 16;
    const std::string text = Trim(Fixed(Clamp(value), digits));
    SetText(text.c_str(), int32_t(text.size()));
}

void GBuffer::SetWithHighPrecision(double value)
{
    const double x = Clamp(value);
    const double magnitude = std::fabs(x);
    const bool fixed = std::isnan(x) || magnitude == 0 || (magnitude >= 0.001 && magnitude < 100000);
    const std::string text = Trim(fixed ? Fixed(x, 15) : Scientific(x, 15));
    SetText(text.c_str(), int32_t(text.size()));
}

void GBuffer::Set(double value, const GBuffer& format)
{
    const char* pattern = format;
    if (!IsSingleRealFormat(pattern)) {
        Clear();
        return;
    }
    char text[cMaxText + 1];
    int written;
    {
        CLocaleScope c;
        written = std::snprintf(text, sizeof text, pattern, Clamp(value));
    }
    if (written < 0) {
        Clear();
        return;
    }
    const std::string trimmed = Trim(text);
    SetText(trimmed.c_str(), int32_t(trimmed.size()));
}

int32_t GBuffer::GetInt32() const
{
    // As atol with a 32-bit long: C white space, a sign, digits, saturating.
    const unsigned char* p = GetRawData();
    const unsigned char* end = p + GetLength();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int64_t value = 0;
    for (; p != end && IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

uint32_t GBuffer::GetUInt32() const
{
    return uint32_t(uint64_t(GetInt64()));
}

int64_t GBuffer::GetInt64() const
{
    const unsigned char* p = GetRawData();
    const unsigned char* end = p + GetLength();
    while (p != end && GStringSupport::IsWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    uint64_t value = 0;  // wraps on overflow
    for (; p != end && IsDigit(*p); ++p)
        value = value * 10 + uint64_t(*p - '0');
    return int64_t(negative ? uint64_t(0) - value : value);
}

double GBuffer::GetReal() const
{
    return ParseReal(GetRawData(), GetRawData() + GetLength());
}
