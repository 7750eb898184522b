#pragma once
#include <QRegExp>
#include <QString>

#include "GUnitSupport.h"

// The unit field's expressions: up to ten terms, each an optional operator
// ("+", "-", "*", "/"), a number ("," or "." as its point) and an optional
// unit symbol ("pt", "p", "in", "cm", "mm", any case), worked from left to
// right without precedence. Kept apart from the widget so that it can be
// tried on any text with any default unit.
class GQUIUnitExpression {
public:
    enum { cTerms = 10 };

    GQUIUnitExpression() = delete;

    // The ten-term pattern, made once, case-insensitive: capture 3k-2 is
    // term k's operator, 3k-1 its number, 3k its unit. Unanchored: the
    // validator and exactMatch want the whole text. The framework's
    // encodings must be up when it is first asked for.
    static const QRegExp& GetPattern();

    // The text's length in points, a term without a unit counting in the
    // default unit. The captures are read from a match on a copy of the
    // pattern (a validator matches on its own copy and keeps none). NaN when
    // infinite terms cancel or multiply with 0 (a number too long to read is
    // infinite); an infinite result is left to the field's range.
    static double Evaluate(const QString& text, GUnitSupport::Unit defaultUnit);
};
