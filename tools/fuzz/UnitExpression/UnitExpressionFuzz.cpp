// Any text into the length field's expression evaluation (in a default unit
// the input picks) and into the kit's decimal and integer rules. The
// evaluation never divides by zero: while no number is longer than 20 digits
// its length is finite. A fixed text is always a number within the limits
// (up to the rounding to the decimals) that the rule does not refuse.
#include <QRegExpValidator>
#include <QString>

#include <cmath>
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GQUINumberRules.h"
#include "GQUIUnitExpression.h"

namespace {

// The longest run of digits, points and commas: a bound on the digits of
// any one number the pattern captures.
int LongestNumberRun(const QString& text)
{
    int longest = 0;
    int run = 0;
    for (QChar c : text) {
        const bool part = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('.') || c == QLatin1Char(',');
        run = part ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

void CheckEvaluation(const QString& text, GUnitSupport::Unit unit)
{
    const double points = GQUIUnitExpression::Evaluate(text, unit);
    if (LongestNumberRun(text) <= 20 && !std::isfinite(points))
        std::abort();
    QRegExpValidator validator(GQUIUnitExpression::GetPattern(), nullptr);
    QString copy = text;
    int position = 0;
    validator.validate(copy, position);
}

void CheckDecimalRule(const QString& text, double bottom, double top, int decimals)
{
    QString validated = text;
    const QValidator::State state = GQUIValidateDoubleText(validated, bottom, top, decimals);
    QString fixed = text;
    GQUIFixupDoubleText(fixed, bottom, top, decimals);
    // Within the limits, up to the rounding to the decimals.
    bool number = false;
    const double value = fixed.toDouble(&number);
    const double rounding = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    if (!number || value < bottom - rounding || value > top + rounding)
        std::abort();
    if (GQUIValidateDoubleText(fixed, bottom, top, decimals) == QValidator::Invalid)
        std::abort();
    if (state == QValidator::Acceptable && fixed != validated)
        std::abort();
}

void CheckIntegerRule(const QString& text, int bottom, int top)
{
    const QValidator::State state = GQUIValidateIntText(text, bottom, top);
    QString fixed = text;
    GQUIFixupIntText(fixed, bottom, top);
    bool number = false;
    const int value = fixed.toInt(&number);
    if (!number || value < bottom || value > top)
        std::abort();
    if (GQUIValidateIntText(fixed, bottom, top) != QValidator::Acceptable)
        std::abort();
    if (state == QValidator::Acceptable && fixed != text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steering = input.TakeByte();
    const int decimals = steering % 16;
    const GUnitSupport::Unit unit = (steering >> 4) % 5;
    const int limit = input.TakeInRange(0, 1000000);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(input.Rest()),
                                           int(input.RestSize()));
    CheckEvaluation(text, unit);
    CheckDecimalRule(text, -999999999999.0, 999999999999.0, decimals);
    CheckDecimalRule(text, -limit / 8.0, limit / 4.0, decimals);
    CheckIntegerRule(text, INT32_MIN, INT32_MAX);
    CheckIntegerRule(text, -limit, limit);
    return 0;
}
