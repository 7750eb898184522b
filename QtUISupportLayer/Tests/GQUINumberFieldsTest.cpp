// The kit's spin boxes and validators: their meta-objects, ranges and
// defaults, validation around a prefix and suffix, and what a user typing
// into them sees, under the C, a German default and a German environment
// locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <limits>

#include "GQUIDoubleSpinBox.h"
#include "GQUIDoubleValidator.h"
#include "GQUIIntSpinBox.h"
#include "GQUIIntValidator.h"
#include "GQUILineEdit.h"
#include "GQUILineEditWithWidgets.h"
#include "NumberFieldScenarios.h"
#include "TestLocale.h"

using ::testing::IsEmpty;

namespace {

// Own methods of a meta-object: signals, slots and invokables it adds.
QStringList OwnMethods(const QMetaObject& meta)
{
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    return methods;
}

TEST(GQUINumberFields, MetaObjectsAreNamedAfterTheirClasses)
{
    GQUIDoubleSpinBox decimalBox(nullptr);
    GQUIIntSpinBox integerBox(nullptr);
    GQUIDoubleValidator decimal(nullptr);
    GQUIIntValidator integer(nullptr);
    GQUILineEditWithWidgets withWidgets(nullptr, nullptr, nullptr);
    const struct {
        QObject* object;
        const char* name;
        const char* base;
        QStringList methods;
    } cases[] = {
        {&decimalBox, "GQUIDoubleSpinBox", "QDoubleSpinBox", {}},
        {&integerBox, "GQUIIntSpinBox", "QSpinBox", {}},
        {&decimal, "GQUIDoubleValidator", "QValidator", {}},
        {&integer, "GQUIIntValidator", "QValidator", {}},
        {&withWidgets, "GQUILineEditWithWidgets", "QLineEdit", {QStringLiteral("PositionWidgets()")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.object->metaObject()->className(), c.name);
        EXPECT_STREQ(c.object->metaObject()->superClass()->className(), c.base);
        EXPECT_EQ(OwnMethods(*c.object->metaObject()), c.methods);
        EXPECT_EQ(c.object->qt_metacast(c.name), c.object);
        EXPECT_EQ(c.object->qt_metacast(c.base), c.object);
        EXPECT_EQ(c.object->qt_metacast("QObject"), c.object);
        EXPECT_EQ(c.object->qt_metacast("GReceiver<GEmptyMessage>"), nullptr);
    }
    GQUILineEdit edit(nullptr);
    EXPECT_EQ(edit.metaObject(), &QLineEdit::staticMetaObject) << "no meta-object of its own";
}

TEST(GQUINumberFields, SpinBoxesSpanTheirWholeRanges)
{
    GQUIDoubleSpinBox decimal(nullptr);
    EXPECT_EQ(decimal.minimum(), -999999999999.0);
    EXPECT_EQ(decimal.maximum(), 999999999999.0);
    EXPECT_EQ(decimal.decimals(), 2);
    GQUIIntSpinBox integer(nullptr);
    EXPECT_EQ(integer.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(integer.maximum(), std::numeric_limits<int>::max());
    for (const QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(&decimal),
                                        static_cast<QAbstractSpinBox*>(&integer)})
        EXPECT_EQ(box->locale(), QLocale::c());
}

TEST(GQUINumberFields, ValidatorsTakeNewLimitsAtTheNextValidation)
{
    GQUIDoubleValidator decimal(nullptr);
    EXPECT_EQ(decimal.GetBottom(), -999999999999.0);
    EXPECT_EQ(decimal.GetTop(), 999999999999.0);
    EXPECT_EQ(decimal.GetDecimals(), 14);
    QString text = QStringLiteral("0.12345678901234");
    int position = 0;
    EXPECT_EQ(decimal.validate(text, position), QValidator::Acceptable);
    decimal.SetDecimals(2);
    EXPECT_EQ(decimal.validate(text, position), QValidator::Intermediate);
    decimal.SetRange(1, 5);
    EXPECT_EQ(decimal.GetBottom(), 1.0);
    EXPECT_EQ(decimal.GetTop(), 5.0);
    text = QStringLiteral("7");
    EXPECT_EQ(decimal.validate(text, position), QValidator::Intermediate);
    decimal.fixup(text);
    EXPECT_EQ(text, QStringLiteral("5"));
    decimal.SetBottom(-1);
    decimal.SetTop(9);
    text = QStringLiteral("7");
    EXPECT_EQ(decimal.validate(text, position), QValidator::Acceptable);

    GQUIIntValidator integer(nullptr);
    EXPECT_EQ(integer.GetBottom(), std::numeric_limits<int>::min());
    EXPECT_EQ(integer.GetTop(), std::numeric_limits<int>::max());
    integer.SetRange(0, 10);
    text = QStringLiteral("-3");
    EXPECT_EQ(integer.validate(text, position), QValidator::Intermediate);
    integer.fixup(text);
    EXPECT_EQ(text, QStringLiteral("0"));
    GQUIIntValidator limited(-4, 4, nullptr);
    text = QStringLiteral("12.7");
    EXPECT_EQ(limited.validate(text, position), QValidator::Invalid);
    limited.fixup(text);
    EXPECT_EQ(text, QStringLiteral("4"));
    limited.SetBottom(1);
    limited.SetTop(2);
    EXPECT_EQ(limited.GetBottom(), 1);
    EXPECT_EQ(limited.GetTop(), 2);
}

TEST(GQUINumberFields, SpinBoxesCheckTheTextBetweenPrefixAndSuffix)
{
    GQUIDoubleSpinBox decimal(nullptr);
    decimal.setPrefix(QStringLiteral("$ "));
    decimal.setSuffix(QStringLiteral(" each"));
    const struct {
        const char* text;
        QValidator::State state;
        const char* after;
    } cases[] = {
        {"$ 1,5 each", QValidator::Acceptable, "$ 1.5 each"},
        {"$ 1.234 each", QValidator::Intermediate, "$ 1.234 each"},
        {"$ 1x each", QValidator::Invalid, "$ 1x each"},
        {"1,5", QValidator::Acceptable, "$ 1.5 each"},  // put back where missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        int position = 0;
        EXPECT_EQ(decimal.validate(text, position), c.state);
        EXPECT_EQ(text.toStdString(), c.after);
    }
    QString text = QStringLiteral("$ 1.234 each");
    decimal.fixup(text);
    EXPECT_EQ(text.toStdString(), "$ 1.23 each") << "the prefix is no part of the number";

    GQUIIntSpinBox integer(nullptr);
    integer.setPrefix(QStringLiteral("#"));
    text = QStringLiteral("#007");
    int position = 0;
    EXPECT_EQ(integer.validate(text, position), QValidator::Intermediate);
    integer.fixup(text);
    EXPECT_EQ(text.toStdString(), "#7");
}

TEST(GQUINumberFields, TypedNumbersUnderTheDefaultLocale)
{
    EXPECT_THAT(KitTest::TypedNumberProblems(), IsEmpty());
}

// The base's own reading follows the default locale; the kit's boxes do not.
TEST(GQUINumberFields, TypedNumbersUnderAGermanDefaultLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList problems = KitTest::TypedNumberProblems();
    // Without the C locale the base would read what the rule leaves ("2,5"
    // shows as "2.5") in the default locale.
    GQUIDoubleSpinBox german(nullptr);
    german.setLocale(QLocale());
    const double plainValues[] = {german.valueFromText(QStringLiteral("2.5")),
                                  german.valueFromText(QStringLiteral("7.25"))};
    QLocale::setDefault(previous);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(plainValues[0], 25) << "the base reads the point as a group separator";
    EXPECT_EQ(plainValues[1], 725);
}

TEST(GQUINumberFields, TypedNumbersUnderAGermanEnvironment)
{
    ASSERT_TRUE(UseDecimalCommaLocale());
    CLocaleRestorer restorer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("KIT_TEST_GERMAN_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GQUINumberFieldsInChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test."))) << output.toStdString();
}

// The child of the test above, in a process whose environment names a
// German locale; skipped anywhere else.
TEST(GQUINumberFieldsInChild, TypedNumbersUnderTheEnvironmentsLocale)
{
    if (qEnvironmentVariableIsEmpty("KIT_TEST_GERMAN_CHILD"))
        GTEST_SKIP() << "runs as the child of TypedNumbersUnderAGermanEnvironment";
    ASSERT_EQ(QLocale().decimalPoint(), QLatin1Char(',')) << "the environment's locale took";
    EXPECT_THAT(KitTest::TypedNumberProblems(), IsEmpty());
}

}  // namespace
