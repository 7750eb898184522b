#include "GQUIUnitExpression.h"

#include <string>

#include "GQStringSupport.h"

namespace {

QRegExp MakePattern()
{
    std::string units;
    for (GUnitSupport::Unit code = GUnitSupport::cPoints; code <= GUnitSupport::cMillimeters; ++code) {
        if (!units.empty())
            units += '|';
        units += static_cast<const char*>(GUnitSupport::GetSymbolForUnitCode(code).GetEncodedBuffer());
    }
    const std::string term = "\\s*([+-]?[0-9]*[.,]?[0-9]*)\\s*(" + units + ")?\\s*";
    const std::string operation = "([+\\-*/])?";
    std::string pattern;
    for (int i = 0; i < GQUIUnitExpression::cTerms; ++i)
        pattern += operation + term;
    return QRegExp(GQStringSupport::ToQString(GString(pattern.c_str())), Qt::CaseInsensitive,
                   QRegExp::RegExp);
}

// The running state of one evaluation, term by term.
class Evaluation {
public:
    Evaluation(const QString& text, GUnitSupport::Unit defaultUnit)
        : mPattern(GQUIUnitExpression::GetPattern()),
          mDefaultUnit(defaultUnit),
          mDefaultFactor(GUnitSupport::GetFactorForUnitCode(defaultUnit))
    {
        mPattern.exactMatch(text);
    }

    double Run()
    {
        for (int term = 1; term <= GQUIUnitExpression::cTerms; ++term) {
            const QString number = NumberOf(term);
            if (number.isEmpty())
                break;
            const QString operation = OperatorOf(term);
            const double value = Real(number);
            const GUnitSupport::Unit unit = UnitOf(term);
            if (operation.isEmpty() && number == QLatin1String("-")) {
                // A minus standing apart from its digits: the next term is
                // subtracted, whatever its own operator.
                ++term;
                if (term > GQUIUnitExpression::cTerms || NumberOf(term).isEmpty())
                    break;
                Add(-Real(NumberOf(term)), UnitOf(term));
                continue;
            }
            Apply(operation, value, unit);
        }
        return mResult;
    }

private:
    QString OperatorOf(int term) const { return mPattern.cap(3 * term - 2).toLower(); }

    QString NumberOf(int term) const
    {
        return mPattern.cap(3 * term - 1).replace(QLatin1Char(','), QLatin1Char('.'));
    }

    // The term's unit; the first explicit one is remembered.
    GUnitSupport::Unit UnitOf(int term)
    {
        const QString symbol = mPattern.cap(3 * term).toLower();
        if (symbol.isEmpty())
            return mDefaultUnit;
        mHasUnit = true;
        return GUnitSupport::GetUnitCodeForSymbol(GString(symbol.toLatin1().constData()));
    }

    static double Real(const QString& number)
    {
        return GString(number.toLatin1().constData()).GetReal();
    }

    void Add(double value, GUnitSupport::Unit unit)
    {
        mResult += value * GUnitSupport::GetFactorForUnitCode(unit);
        if (mHasUnit)
            mUnitCarried = true;
    }

    void Apply(const QString& operation, double value, GUnitSupport::Unit unit)
    {
        if (operation.isEmpty() || operation == QLatin1String("+")) {
            Add(value, unit);
        } else if (operation == QLatin1String("-")) {
            Add(-value, unit);
        } else if (operation == QLatin1String("*")) {
            if (mUnitCarried || !mHasUnit) {
                mResult *= value;  // a bare multiplier
            } else {
                // The first unit comes with this term: the left side was a
                // bare number, and the unit goes to the product.
                mUnitCarried = true;
                mResult = mResult / mDefaultFactor * value * GUnitSupport::GetFactorForUnitCode(unit);
            }
        } else if (operation == QLatin1String("/") && value != 0) {
            if (mUnitCarried || !mHasUnit) {
                mResult /= value;
            } else {
                mUnitCarried = true;
                mResult = mResult / mDefaultFactor / value * GUnitSupport::GetFactorForUnitCode(unit);
            }
        }
    }

    QRegExp mPattern;
    const GUnitSupport::Unit mDefaultUnit;
    const double mDefaultFactor;
    double mResult = 0;
    bool mHasUnit = false;      // a term named a unit
    bool mUnitCarried = false;  // the result carries that unit
};

}  // namespace

const QRegExp& GQUIUnitExpression::GetPattern()
{
    static const QRegExp pattern = MakePattern();
    return pattern;
}

double GQUIUnitExpression::Evaluate(const QString& text, GUnitSupport::Unit defaultUnit)
{
    return Evaluation(text, defaultUnit).Run();
}
