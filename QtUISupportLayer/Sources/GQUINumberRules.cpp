#include "GQUINumberRules.h"

#include <cmath>

#include "GNumericFunctions.h"

namespace {

// The patterns "^\s*[+-]?[0-9]*[.]?[0-9]*\s*$" and "^\s*[+-]?[0-9]*\s*$" of
// Qt's regular expressions, matched by hand: they are tried on every
// keystroke, and \s is QChar::isSpace there as here.
bool MatchesNumberPattern(const QString& text, bool withPoint)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p != end && p->isSpace())
        ++p;
    if (p != end && (*p == QLatin1Char('+') || *p == QLatin1Char('-')))
        ++p;
    auto skipDigits = [&p, end] {
        while (p != end && p->unicode() >= '0' && p->unicode() <= '9')
            ++p;
    };
    skipDigits();
    if (withPoint && p != end && *p == QLatin1Char('.')) {
        ++p;
        skipDigits();
    }
    while (p != end && p->isSpace())
        ++p;
    return p == end;
}

QValidator::State Verdict(const QString& text, const QString& fixed)
{
    return fixed == text ? QValidator::Acceptable : QValidator::Intermediate;
}

}  // namespace

void GQUIFixupDoubleText(QString& text, double bottom, double top, int decimals)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok || std::isnan(number))
        number = 0;
    if (number < bottom)
        number = bottom;
    if (number > top)
        number = top;
    text = QString::number(number, 'f', decimals);
    if (!text.contains(QLatin1Char('.')))
        return;
    int length = text.size();
    while (length > 0 && text.at(length - 1) == QLatin1Char('0'))
        --length;
    if (length > 0 && text.at(length - 1) == QLatin1Char('.'))
        --length;
    text.truncate(length);
}

QValidator::State GQUIValidateDoubleText(QString& text, double bottom, double top, int decimals)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!MatchesNumberPattern(text, true))
        return QValidator::Invalid;
    QString fixed = text;
    GQUIFixupDoubleText(fixed, bottom, top, decimals);
    return Verdict(text, fixed);
}

void GQUIFixupIntText(QString& text, int bottom, int top)
{
    bool ok = false;
    qint64 number = text.toInt(&ok, 10);
    if (!ok) {
        const double real = text.toDouble(&ok);
        if (!ok || std::isnan(real))
            number = 0;
        else if (real >= top)
            number = top;
        else if (real <= bottom)
            number = bottom;
        else
            number = our_round(real);
    }
    if (number < bottom)
        number = bottom;
    if (number > top)
        number = top;
    text = QString::number(number);
}

QValidator::State GQUIValidateIntText(const QString& text, int bottom, int top)
{
    if (!MatchesNumberPattern(text, false))
        return QValidator::Invalid;
    QString fixed = text;
    GQUIFixupIntText(fixed, bottom, top);
    return Verdict(text, fixed);
}
