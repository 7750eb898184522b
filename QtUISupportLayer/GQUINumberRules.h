#pragma once
#include <QString>
#include <QValidator>

// The kit's two number rules, shared by its spin boxes and validators. Both
// take "." as the decimal point (a typed "," becomes one) and read numbers in
// the C locale, whatever the default locale is. A text is Acceptable only in
// its tidy form: in range, no blanks, no "+", no leading or surplus zeros, no
// more fraction digits than allowed. Any other text of blanks, a sign, digits
// and (decimal rule) one point is Intermediate, and the fix makes it tidy.

// Every "," becomes "."; the number read (0 when there is none, NaN
// included) is clamped to bottom..top and written with `decimals` fraction
// digits, trailing zeros and a trailing point dropped.
void GQUIFixupDoubleText(QString& text, double bottom, double top, int decimals);
// Changes every "," of the caller's text into "." first, so that a typed
// comma shows as a point at once.
QValidator::State GQUIValidateDoubleText(QString& text, double bottom, double top, int decimals);

// The decimal integer read, else a real number rounded half away from zero
// (one at or beyond a limit becomes that limit), else 0; clamped and written
// in decimal.
void GQUIFixupIntText(QString& text, int bottom, int top);
QValidator::State GQUIValidateIntText(const QString& text, int bottom, int top);
