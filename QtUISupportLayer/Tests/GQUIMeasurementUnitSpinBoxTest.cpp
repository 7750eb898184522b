// The integer field with named units: values shown in the largest unit that
// divides them, typed numbers with a unit name, steps of the unit shown,
// names with characters that mean something in a pattern, and products
// held within the range.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "GQUIMeasurementUnitSpinBox.h"
#include "TestScreenshot.h"

namespace {

const QStringList cSizes{QStringLiteral("B"), QStringLiteral("KB"), QStringLiteral("MB")};
const QList<int> cSizeFactors{1, 1024, 1048576};

QLineEdit* EditOf(QSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

void Enter(QSpinBox* box, const QString& keys)
{
    EditOf(box)->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(GQUIMeasurementUnitSpinBox, ShowsEachValueInTheLargestUnitThatDividesIt)
{
    GQUIMeasurementUnitSpinBox box(cSizes, cSizeFactors, Qt::CaseInsensitive, nullptr);
    EXPECT_STREQ(box.metaObject()->className(), "GQUIMeasurementUnitSpinBox");
    EXPECT_EQ(box.metaObject()->methodOffset(), box.metaObject()->methodCount());
    EXPECT_EQ(box.minimum(), 0);
    EXPECT_EQ(box.maximum(), 2047 * 1048576);
    EXPECT_FALSE(box.keyboardTracking());
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {2048, "2 KB"}, {1500, "1500 B"}, {0, "0 B"}, {3145728, "3 MB"},
        {1048576 + 1024, "1025 KB"}, {1, "1 B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.textFromValue(c.value).toStdString(), c.text) << c.value;
}

TEST(GQUIMeasurementUnitSpinBox, WithoutAUnitOfOneSmallValuesStayBare)
{
    GQUIMeasurementUnitSpinBox box({QStringLiteral("min"), QStringLiteral("h")}, {60, 3600},
                                   Qt::CaseSensitive, nullptr);
    EXPECT_EQ(box.textFromValue(30).toStdString(), "30");
    EXPECT_EQ(box.textFromValue(0).toStdString(), "0");
    EXPECT_EQ(box.textFromValue(120).toStdString(), "2 min");
    EXPECT_EQ(box.textFromValue(7200).toStdString(), "2 h");
    EXPECT_EQ(box.maximum(), 596523 * 3600);  // 2147483647 / 3600 = 596523.2
}

TEST(GQUIMeasurementUnitSpinBox, TypedNumbersAndStepsTakeTheirUnit)
{
    QWidget window;
    auto* box = new GQUIMeasurementUnitSpinBox(cSizes, cSizeFactors, Qt::CaseInsensitive, &window);
    (new QVBoxLayout(&window))->addWidget(box);
    window.show();
    Enter(box, QStringLiteral("3 MB"));
    EXPECT_EQ(box->value(), 3145728);
    EXPECT_EQ(EditOf(box)->text().toStdString(), "3 MB");
    Enter(box, QStringLiteral("2 kb"));  // names ignore case here
    EXPECT_EQ(box->value(), 2048);
    EXPECT_EQ(EditOf(box)->text().toStdString(), "2 KB");
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 3072) << "one step is one unit shown";
    EXPECT_EQ(EditOf(box)->text().toStdString(), "3 KB");
    Enter(box, QStringLiteral("1500"));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 1501);
    SaveScreenshot(&window);

    // Products are worked out in 64 bits and held at the top: 3000 MB would
    // wrap negative in 32.
    Enter(box, QStringLiteral("3000 MB"));
    EXPECT_EQ(box->value(), 2146435072);
    EXPECT_EQ(EditOf(box)->text().toStdString(), "2047 MB");
    Enter(box, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(box->value(), 2146435072);
    box->setValue(2 * 1048576);
    box->stepBy(5000);
    EXPECT_EQ(box->value(), 2146435072);
    box->stepBy(-5000);
    EXPECT_EQ(box->value(), 0);
}

TEST(GQUIMeasurementUnitSpinBox, NamesMatchAsPlainText)
{
    GQUIMeasurementUnitSpinBox box({QStringLiteral("sec."), QStringLiteral("C++")}, {1, 60},
                                   Qt::CaseSensitive, nullptr);
    const struct {
        const char* text;
        QValidator::State state;
        int value;
    } cases[] = {
        {"5 sec.", QValidator::Acceptable, 5},
        {"5 secX", QValidator::Invalid, 0},  // "." is no wildcard
        {"5 sec", QValidator::Intermediate, 0},
        {"2 C++", QValidator::Acceptable, 120},
        {"2 CCC", QValidator::Invalid, 0},
        {"2 c++", QValidator::Invalid, 0},  // case counts here
        {"7", QValidator::Acceptable, 7},
        {"", QValidator::Intermediate, 0},
        {"x", QValidator::Invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        int position = 0;
        EXPECT_EQ(box.validate(text, position), c.state);
        EXPECT_EQ(box.valueFromText(text), c.value);
    }
    EXPECT_EQ(box.textFromValue(180).toStdString(), "3 C++");
}

}  // namespace
