// The kit's decimal and integer rules: against an independent model written
// in Python (Tests/Data/number_rules_model.py), against Qt's own regular
// expressions for the character patterns, and the rules' edge cases.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegExp>
#include <QStringList>

#include "GQUINumberRules.h"

namespace {

const char* Name(QValidator::State state)
{
    switch (state) {
    case QValidator::Invalid: return "Invalid";
    case QValidator::Intermediate: return "Intermediate";
    case QValidator::Acceptable: return "Acceptable";
    }
    return "?";
}

QString ModelOutput()
{
    QProcess model;
    model.start(QStringLiteral("python3"),
                {QString::fromUtf8(KIT_TEST_DATA_DIR) + QStringLiteral("/number_rules_model.py")});
    if (!model.waitForFinished(120000) || model.exitStatus() != QProcess::NormalExit ||
        model.exitCode() != 0)
        return QString();
    return QString::fromUtf8(model.readAllStandardOutput());
}

TEST(GQUINumberRules, AgreeWithTheIndependentModelOnEveryText)
{
    const QString output = ModelOutput();
    ASSERT_FALSE(output.isEmpty()) << "the model did not run";
    int cases = 0;
    int disagreements = 0;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 8) << line.toStdString();
        const bool decimal = f[0] == QLatin1String("double");
        QString validated = f[4];
        QString fixed = f[4];
        QValidator::State state;
        if (decimal) {
            const double bottom = f[1].toDouble(), top = f[2].toDouble();
            const int decimals = f[3].toInt();
            state = GQUIValidateDoubleText(validated, bottom, top, decimals);
            GQUIFixupDoubleText(fixed, bottom, top, decimals);
        } else {
            const int bottom = f[1].toInt(), top = f[2].toInt();
            state = GQUIValidateIntText(validated, bottom, top);
            GQUIFixupIntText(fixed, bottom, top);
        }
        ++cases;
        if (f[5] != QLatin1String(Name(state)) || f[6] != validated || f[7] != fixed) {
            if (++disagreements <= 20)
                ADD_FAILURE() << line.toStdString() << "\n  rules: " << Name(state) << " \""
                              << validated.toStdString() << "\" fix \"" << fixed.toStdString()
                              << "\"";
        }
    }
    EXPECT_GT(cases, 20000);
    EXPECT_EQ(disagreements, 0);
}

// The rules match their character patterns by hand; Qt's expressions (whose
// \s is every Unicode blank) decide the same, also on blanks and characters
// the model's texts do not hold.
TEST(GQUINumberRules, RefuseExactlyWhatTheirPatternsRefuse)
{
    const QRegExp decimal(QStringLiteral("^\\s*[+-]?[0-9]*[.]?[0-9]*\\s*$"));
    const QRegExp integer(QStringLiteral("^\\s*[+-]?[0-9]*\\s*$"));
    const QString texts[] = {
        QStringLiteral("\t12\n"), QString::fromUtf8("\xc2\xa0" "1.5\xe2\x80\x83"),
        QString::fromUtf8("1\xc2\xa0" "5"), QStringLiteral("1.5\r"), QStringLiteral("+"),
        QStringLiteral("-."), QStringLiteral("..1"), QStringLiteral("1e5"),
        QStringLiteral("0x1"), QString::fromUtf8("\xd9\xa3"),  // an Arabic-Indic digit
        QStringLiteral("1+"), QStringLiteral("+-1"), QStringLiteral(" - 1"),
        QString(QChar(0)), QStringLiteral("12 "), QStringLiteral("."),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QString copy = text;
        EXPECT_EQ(GQUIValidateDoubleText(copy, -10, 10, 2) == QValidator::Invalid,
                  !decimal.exactMatch(text));
        EXPECT_EQ(GQUIValidateIntText(text, -10, 10) == QValidator::Invalid,
                  !integer.exactMatch(text));
    }
}

TEST(GQUINumberRules, DecimalEdgeCases)
{
    const double cTop = 999999999999.0;
    const struct {
        const char* text;
        int decimals;
        QValidator::State state;
        const char* shown;  // the text after validation
        const char* fixed;
    } cases[] = {
        {"1.5", 2, QValidator::Acceptable, "1.5", "1.5"},
        {"1.50", 2, QValidator::Intermediate, "1.50", "1.5"},
        {"1.234", 2, QValidator::Intermediate, "1.234", "1.23"},
        {"+1.5", 2, QValidator::Intermediate, "+1.5", "1.5"},
        {"01.5", 2, QValidator::Intermediate, "01.5", "1.5"},
        {" 1.5 ", 2, QValidator::Intermediate, " 1.5 ", "1.5"},
        {"1,5", 2, QValidator::Acceptable, "1.5", "1.5"},
        {"", 2, QValidator::Intermediate, "", "0"},
        {"-", 2, QValidator::Intermediate, "-", "0"},
        {".", 2, QValidator::Intermediate, ".", "0"},
        {"1e5", 2, QValidator::Invalid, "1e5", "100000"},
        {"abc", 2, QValidator::Invalid, "abc", "0"},
        {"5000000000000", 2, QValidator::Intermediate, "5000000000000", "999999999999"},
        {"-5000000000000", 2, QValidator::Intermediate, "-5000000000000", "-999999999999"},
        {"0.125", 2, QValidator::Intermediate, "0.125", "0.13"},  // an exact tie: up
        {"0.1", 14, QValidator::Acceptable, "0.1", "0.1"},
        {"7", 0, QValidator::Acceptable, "7", "7"},
        {"7.5", 0, QValidator::Intermediate, "7.5", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(Name(GQUIValidateDoubleText(text, -cTop, cTop, c.decimals)), Name(c.state));
        EXPECT_EQ(text.toStdString(), c.shown);
        QString fixed = QString::fromLatin1(c.text);
        GQUIFixupDoubleText(fixed, -cTop, cTop, c.decimals);
        EXPECT_EQ(fixed.toStdString(), c.fixed);
    }
}

TEST(GQUINumberRules, IntegerEdgeCases)
{
    const struct {
        const char* text;
        QValidator::State state;
        const char* fixed;
    } cases[] = {
        {"12", QValidator::Acceptable, "12"},
        {"12.7", QValidator::Invalid, "13"},
        {"-12.5", QValidator::Invalid, "-13"},
        {"12.5", QValidator::Invalid, "13"},
        {"-12.4", QValidator::Invalid, "-12"},
        {"007", QValidator::Intermediate, "7"},
        {"+7", QValidator::Intermediate, "7"},
        {" 7", QValidator::Intermediate, "7"},
        {"-0", QValidator::Intermediate, "0"},
        {"", QValidator::Intermediate, "0"},
        {"-", QValidator::Intermediate, "0"},
        {"2147483647", QValidator::Acceptable, "2147483647"},
        {"2147483648", QValidator::Intermediate, "2147483647"},
        {"99999999999999999999", QValidator::Intermediate, "2147483647"},
        {"-2147483648", QValidator::Acceptable, "-2147483648"},
        {"-2147483649", QValidator::Intermediate, "-2147483648"},
        {"1e3", QValidator::Invalid, "1000"},
        {"nan", QValidator::Invalid, "0"},
        {"1,5", QValidator::Invalid, "0"},  // no comma in integers
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(Name(GQUIValidateIntText(text, INT_MIN, INT_MAX)), Name(c.state));
        QString fixed = text;
        GQUIFixupIntText(fixed, INT_MIN, INT_MAX);
        EXPECT_EQ(fixed.toStdString(), c.fixed);
    }
    QString fixed = QStringLiteral("75.5");
    GQUIFixupIntText(fixed, 0, 50);
    EXPECT_EQ(fixed.toStdString(), "50") << "a real beyond the top becomes the top";
}

}  // namespace
