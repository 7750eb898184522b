// The kit's number fields against Qt's own: the length field's validation
// and evaluation of a typical expression and of a text as long as a line
// edit takes (32,767 characters) against QDoubleSpinBox's validate and
// text-to-value of the same kind of text, and the decimal rule against
// QDoubleValidator.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDoubleValidator>

#include <cstdlib>

#include "GQUINumberRules.h"
#include "GQUIUnitSpinBox.h"
#include "QtBenchStart.h"

namespace {

// The framework, an application object and one field of each kind, made
// once for the process.
class Fields {
public:
    Fields()
    {
        StartQtBenchOnce();
        unit = new GQUIUnitSpinBox(nullptr);
        plain = new QDoubleSpinBox;
        plain->setLocale(QLocale::c());
        plain->setRange(-999999999999.0, 999999999999.0);
    }

    GQUIUnitSpinBox* unit;
    QDoubleSpinBox* plain;
};

Fields& TheFields()
{
    static Fields fields;
    return fields;
}

const QString& LongText()
{
    static const QString text(32767, QLatin1Char('1'));
    return text;
}

template <class Box>
void ValidateAndRead(benchmark::State& state, Box* box, const QString& text)
{
    for (auto _ : state) {
        QString copy = text;
        int position = copy.size();
        benchmark::DoNotOptimize(box->validate(copy, position));
        benchmark::DoNotOptimize(box->valueFromText(copy));
    }
}

void BM_UnitField_TypicalExpression(benchmark::State& state)
{
    ValidateAndRead(state, TheFields().unit, QStringLiteral("12 mm + 3 pt"));
}
BENCHMARK(BM_UnitField_TypicalExpression);

void BM_QDoubleSpinBox_TypicalNumber(benchmark::State& state)
{
    ValidateAndRead(state, TheFields().plain, QStringLiteral("12.5"));
}
BENCHMARK(BM_QDoubleSpinBox_TypicalNumber);

void BM_UnitField_LongText(benchmark::State& state)
{
    ValidateAndRead(state, TheFields().unit, LongText());
}
BENCHMARK(BM_UnitField_LongText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QDoubleSpinBox_LongText(benchmark::State& state)
{
    ValidateAndRead(state, TheFields().plain, LongText());
}
BENCHMARK(BM_QDoubleSpinBox_LongText)->Unit(benchmark::kMillisecond);

void BM_DecimalRule(benchmark::State& state)
{
    for (auto _ : state) {
        QString text = QStringLiteral("1234.56");
        benchmark::DoNotOptimize(
            GQUIValidateDoubleText(text, -999999999999.0, 999999999999.0, 2));
    }
}
BENCHMARK(BM_DecimalRule);

void BM_QDoubleValidator(benchmark::State& state)
{
    QDoubleValidator validator(-999999999999.0, 999999999999.0, 2, nullptr);
    validator.setLocale(QLocale::c());
    validator.setNotation(QDoubleValidator::StandardNotation);
    for (auto _ : state) {
        QString text = QStringLiteral("1234.56");
        int position = text.size();
        benchmark::DoNotOptimize(validator.validate(text, position));
    }
}
BENCHMARK(BM_QDoubleValidator);

}  // namespace
