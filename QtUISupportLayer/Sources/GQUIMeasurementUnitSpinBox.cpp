#include "GQUIMeasurementUnitSpinBox.h"

#include <algorithm>
#include <limits>

namespace {

const qint64 cLargest = std::numeric_limits<int>::max();

QRegExp MakePattern(const QStringList& names, Qt::CaseSensitivity caseSensitivity)
{
    // Escaped: raw, a name with ".", "+" or "(" would match other texts or
    // break the pattern.
    QStringList escaped;
    for (const QString& name : names)
        escaped << QRegExp::escape(name);
    return QRegExp(QStringLiteral("\\s*(\\d+)(?:\\s*)(") + escaped.join(QLatin1Char('|')) +
                       QStringLiteral(")?"),
                   caseSensitivity, QRegExp::RegExp);
}

// A product of non-negative numbers, held at `limit`.
qint64 Product(qint64 count, qint64 factor, qint64 limit)
{
    if (factor != 0 && count > limit / factor)
        return limit;
    return count * factor;
}

}  // namespace

GQUIMeasurementUnitSpinBox::GQUIMeasurementUnitSpinBox(const QStringList& names,
                                                       const QList<int>& factors,
                                                       Qt::CaseSensitivity caseSensitivity,
                                                       QWidget* parent)
    : QSpinBox(parent),
      mNames(names),
      mFactors(factors),
      mValidator(this),
      mCaseSensitivity(caseSensitivity),
      mFirstFactorIsOne(!factors.isEmpty() && factors.first() == 1)
{
    setLocale(QLocale::c());
    setKeyboardTracking(false);
    const qint64 last = mFactors.isEmpty() ? 1 : mFactors.last();
    setRange(0, int(cLargest / last * last));
    mValidator.setRegExp(MakePattern(mNames, mCaseSensitivity));
}

QValidator::State GQUIMeasurementUnitSpinBox::validate(QString& text, int& position) const
{
    return mValidator.validate(text, position);
}

int GQUIMeasurementUnitSpinBox::UnitIndexOf(const QString& name) const
{
    for (int i = 0; i < mNames.size(); ++i)
        if (mNames.at(i).compare(name, mCaseSensitivity) == 0)
            return i;
    return 0;
}

qint64 GQUIMeasurementUnitSpinBox::ClampToRange(qint64 value) const
{
    return qBound<qint64>(minimum(), value, maximum());
}

int GQUIMeasurementUnitSpinBox::valueFromText(const QString& text) const
{
    QRegExp pattern = mValidator.regExp();
    if (!pattern.exactMatch(text))
        return 0;
    bool fits = false;
    qint64 number = pattern.cap(1).toLongLong(&fits, 10);
    if (!fits)
        number = cLargest;  // only digits: too many of them
    number = std::min(number, cLargest);
    if (!pattern.cap(2).isEmpty())
        number = Product(number, mFactors.value(UnitIndexOf(pattern.cap(2)), 1), cLargest);
    return int(ClampToRange(number));
}

QString GQUIMeasurementUnitSpinBox::textFromValue(int value) const
{
    const int units = std::min(mNames.size(), mFactors.size());
    int unit = -1;
    if (value != 0) {
        for (int i = units - 1; i >= 0 && unit < 0; --i)
            if (value % mFactors.at(i) == 0)
                unit = i;
    } else if (mFirstFactorIsOne) {
        unit = 0;
    }
    if (unit < 0)
        return QString::number(value);
    return QString::number(value / mFactors.at(unit)) + QLatin1Char(' ') + mNames.at(unit);
}

void GQUIMeasurementUnitSpinBox::stepBy(int steps)
{
    qint64 factor = 1;
    QRegExp pattern = mValidator.regExp();
    if (pattern.exactMatch(text()) && !pattern.cap(2).isEmpty())
        factor = mFactors.value(UnitIndexOf(pattern.cap(2)), 1);
    // One step is one unit shown; a step past the range is held at its size.
    const qint64 span = qint64(steps) * factor;
    QSpinBox::stepBy(int(qBound<qint64>(-maximum(), span, maximum())));
}
