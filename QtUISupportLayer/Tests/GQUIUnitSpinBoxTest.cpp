// The kit's length field through real input: expressions worked out in
// points and shown in the default unit, refused keystrokes, forced texts,
// changes of the default unit, change notification and its guards.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GBasicSignals.h"
#include "GErrorReporter.h"
#include "GQUIUnitExpression.h"
#include "GQUIUnitSpinBox.h"
#include "GSimpleException.h"
#include "GUnitSupport.h"
#include "KitCoreTest.h"
#include "TestScreenshot.h"
#include "TextFit.h"

namespace {

// A text typed in a field of the unit, the length in points it stands for
// (or is held as) and the text shown afterwards.
struct TypedLength {
    // Keys typed into the field, in the form used by the expression reader.
    const char* text;
    GUnitSupport::Unit unit;
    // Expected length in points, as computed by hand.
    double points;
    // Field text expected after Return: the length in the case's unit, with the unit symbol.
    const char* shown;
};

// The field in a shown window, with the default unit set first.
class UnitSpinBoxTest : public KitTest::CoreTest {
protected:
    // The default unit is set before the field is built, so the field starts in millimetres. mEdit
    // is the spin box's own internal line edit, which is where the text is read and selected.
    void SetUp() override
    {
        KitTest::CoreTest::SetUp();
        GUnitSupport::SetDefaultUnitCode(GUnitSupport::cMillimeters);
        mBox = new GQUIUnitSpinBox(&mWindow);
        // The layout's constructor installs it on mWindow, which is why mWindow.layout() returns
        // it.
        new QVBoxLayout(&mWindow);
        mWindow.layout()->addWidget(mBox);
        mWindow.show();
        mEdit = mBox->findChild<QLineEdit*>();
    }

    void TearDown() override
    {
        // Deleted explicitly so the field is gone before the base fixture tears down the kit.
        delete mBox;
        KitTest::CoreTest::TearDown();
    }

    // Replaces the text by typing and ends the edit with Return.
    void Enter(const QString& keys)
    {
        // Select all and Delete empty the field, so the typed keys replace the whole text. Return
        // then ends the edit, since keyboard tracking is off and typing alone changes no value.
        mEdit->selectAll();
        QTest::keyClick(mBox, Qt::Key_Delete);
        QTest::keyClicks(mBox, keys);
        QTest::keyClick(mBox, Qt::Key_Return);
    }

    // Types the case's text in a field of its unit that held another value.
    void EnterIn(const TypedLength& c)
    {
        // The unit is set first so that the text is read and shown in the case's unit.
        GUnitSupport::SetDefaultUnitCode(c.unit);
        mBox->setValue(1);  // so that every case changes the value
        Enter(QString::fromLatin1(c.text));
    }

    // Pastes a text whole (no keystroke checks) and ends the edit.
    void Paste(const QString& text)
    {
        // setText skips the validator that checks each keystroke, so texts the keyboard would
        // refuse still reach evaluation on Return.
        mEdit->setText(text);
        QTest::keyClick(mBox, Qt::Key_Return);
    }

    // Returned as std::string so EXPECT_EQ against a const char* compares contents.
    std::string Shown() const { return mEdit->text().toStdString(); }

    QWidget mWindow;
    GQUIUnitSpinBox* mBox = nullptr;
    QLineEdit* mEdit = nullptr;
};

// Lengths worked out by hand (1 mm is 72/25.4 pt, so 8 mm is 22.6772 pt);
// shown with 4 digits in millimetres and points, 5 in inches. A length is
// held to the field's decimals of a point, typed or set.
const double cMM = 72 / 25.4;

// The points as Qt's own double spin box holds them with these decimals.
double HeldByQt(double points, int decimals)
{
    // A plain Qt double spin box with the same range and decimals rounds a value just as the
    // field's base class does. For example HeldByQt(37.015748, 4) gives 37.0157. The wide range
    // keeps any value from being clamped.
    QDoubleSpinBox box;
    box.setRange(-999999999999.0, 999999999999.0);
    box.setDecimals(decimals);
    box.setValue(points);
    return box.value();
}

TEST_F(UnitSpinBoxTest, ExpressionsGiveTheirLengthsInPoints)
{
    // Evaluation runs strictly left to right with no precedence: "1 + 2 * 3" is (1+2)*3 = 9, and
    // "6 / 4 / 2 * 3" is 0.75*3 = 2.25. "2in/4" is 144/4 = 36 pt, shown as 12.7 mm. "12 mm + 3 pt"
    // is 34.0157 + 3 = 37.0157 pt, shown as 13.0583 mm. "5 / 0" keeps 5, and a comma reads as a
    // decimal point.
    const TypedLength cases[] = {
        {"", GUnitSupport::cMillimeters, 0, "0 mm"},
        {"10 - 2", GUnitSupport::cMillimeters, 8 * cMM, "8 mm"},
        {"10 -2", GUnitSupport::cMillimeters, 8 * cMM, "8 mm"},
        {"3 * 2", GUnitSupport::cMillimeters, 6 * cMM, "6 mm"},
        {"1.2.3", GUnitSupport::cMillimeters, 1.5 * cMM, "1.5 mm"},  // 1.2 and .3
        {"2in/4", GUnitSupport::cMillimeters, 36, "12.7 mm"},
        {"2in/4", GUnitSupport::cPoints, 36, "36 pt"},
        {"2in/4", GUnitSupport::cInches, 36, "0.5 in"},
        {"10 * 2mm", GUnitSupport::cPoints, 20 * cMM, "56.6929 pt"},  // the unit moves on
        {"2mm * 10", GUnitSupport::cPoints, 20 * cMM, "56.6929 pt"},
        {"5 / 0", GUnitSupport::cMillimeters, 5 * cMM, "5 mm"},
        {"1,5cm", GUnitSupport::cMillimeters, 15 * cMM, "15 mm"},
        {"1.5cm", GUnitSupport::cMillimeters, 15 * cMM, "15 mm"},
        {"10 MM", GUnitSupport::cMillimeters, 10 * cMM, "10 mm"},
        {"mm", GUnitSupport::cMillimeters, 0, "0 mm"},    // a unit alone
        {"+ mm", GUnitSupport::cMillimeters, 0, "0 mm"},  // an operator, no number
        {"5 + mm + 3", GUnitSupport::cMillimeters, 5 * cMM, "5 mm"},  // stops at "mm"
        {"12 mm + 3 pt", GUnitSupport::cMillimeters, 12 * cMM + 3, "13.0583 mm"},
        {"2.5 in", GUnitSupport::cMillimeters, 180, "63.5 mm"},
        {"1p + 6", GUnitSupport::cPoints, 18, "18 pt"},
        {"2in/3", GUnitSupport::cInches, 48, "0.66667 in"},
        {"-", GUnitSupport::cMillimeters, 0, "0 mm"},
        {"1+1+1+1+1+1+1+1+1+1", GUnitSupport::cPoints, 10, "10 pt"},  // ten terms
        {"6 / 4 / 2 * 3", GUnitSupport::cPoints, 2.25, "2.25 pt"},    // left to right
        {"1 + 2 * 3", GUnitSupport::cPoints, 9, "9 pt"},              // no precedence
    };
    for (const TypedLength& c : cases) {
        // Labels any failure with the typed text and the unit's symbol, so one failing row among
        // many can be found.
        SCOPED_TRACE(std::string(c.text) + " in " +
                     static_cast<const char*>(GUnitSupport::GetSymbolForUnitCode(c.unit).GetEncodedBuffer()));
        EnterIn(c);
        // The value must match Qt's rounding exactly and stay within half of the fourth decimal of
        // the hand-computed length.
        EXPECT_EQ(mBox->value(), HeldByQt(c.points, mBox->decimals()));
        EXPECT_NEAR(mBox->value(), c.points, 0.00005);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(UnitSpinBoxTest, ATypedLengthIsHeldRoundedToTheFieldsDecimals)
{
    // The centimetre field keeps 3 decimals of a point, so 42.519685 becomes 42.52. "1 in + 1 mm"
    // is 72 + 2.834646 = 74.834646, held as 74.835 and shown as 74.835 / 28.3465 = 2.64 cm.
    const TypedLength cases[] = {
        {"12 mm + 3 pt", GUnitSupport::cMillimeters, 37.0157, "13.0583 mm"},  // 37.015748...
        {"1,5cm", GUnitSupport::cCentimeters, 42.52, "1.5 cm"},               // 42.519685...
        {"1 in + 1 mm", GUnitSupport::cCentimeters, 74.835, "2.64 cm"},       // 74.834645...
        {"-1 mm", GUnitSupport::cPoints, -2.8346, "-2.8346 pt"},              // -2.834645...
        {"2in/3", GUnitSupport::cPoints, 48, "48 pt"},
    };
    for (const TypedLength& c : cases) {
        SCOPED_TRACE(c.text);
        EnterIn(c);
        EXPECT_EQ(mBox->value(), c.points);
        // Rounding the held value again changes nothing, so Qt would hold the same number.
        EXPECT_EQ(mBox->value(), HeldByQt(mBox->value(), mBox->decimals())) << "Qt would hold no other value";
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(UnitSpinBoxTest, NumbersBeyondReadingAreHeldOrKept)
{
    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cPoints);
    // A 1 followed by 400 zeros is beyond the largest double (about 1.8e308), so it reads as
    // infinity.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));  // infinite
    Paste(huge);
    // Infinity is clamped to the range's top, 999999999999 points.
    EXPECT_EQ(mBox->value(), 999999999999.0) << "an infinite length is held at the top";
    Paste(QStringLiteral("-") + huge);
    EXPECT_EQ(mBox->value(), -999999999999.0);
    mBox->setValue(5);
    // Infinity minus infinity and infinity times 0 are both NaN, which leaves the earlier value 5
    // and its text in place.
    for (const QString& text : {huge + QStringLiteral(" - ") + huge, huge + QStringLiteral(" * 0")}) {
        Paste(text);
        EXPECT_EQ(mBox->value(), 5) << "no length at all (NaN) keeps the value";
        EXPECT_EQ(Shown(), "5 pt");
    }
}

// Keys are typed without Return, and each refused keystroke leaves the text as it was. In "1e5"
// the 'e' is dropped, giving "15". After ten terms a further "+" is refused, so the final "1"
// joins the tenth term as "11".
TEST_F(UnitSpinBoxTest, KeystrokesThatCanEndNoExpressionAreRefused)
{
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"5x", "5"},     // a letter that begins no unit
        {"5 k", "5 "},
        {"5|", "5"},     // no alternatives of the pattern's own
        {"5 c", "5 c"},  // may become "cm"
        {"5 CM", "5 CM"},
        {"1e5", "15"},
        {"1+1+1+1+1+1+1+1+1+1+1", "1+1+1+1+1+1+1+1+1+11"},  // no eleventh term
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Selecting all makes the first key of each case replace the previous case's text.
        mEdit->selectAll();
        QTest::keyClicks(mBox, QString::fromLatin1(c.keys));
        EXPECT_EQ(Shown(), c.shown);
    }
    // Setting 0 first makes the next value a change: 2 mm is 5.66929 pt, held as 5.6693. "7 c"
    // cannot be read as a length, so Return keeps that value and shows "2 mm" again.
    mBox->setValue(0);
    mBox->setValue(2 * 72 / 25.4);
    Enter(QStringLiteral("7 c"));  // unfinished: the value stays
    EXPECT_NEAR(mBox->value(), 5.6693, 1e-9);
    EXPECT_EQ(Shown(), "2 mm");
}

TEST_F(UnitSpinBoxTest, ForcedTextsStayUntilTheUserOrTheValueMovesOn)
{
    // The spy counts ValueChanged over the whole test. The held value moves through 10, 0, 10,
    // 12.5, 3, about 11.34 and 0, which makes seven changes.
    QSignalSpy changes(mBox, SIGNAL(ValueChanged(double)));
    mBox->setValue(10);
    mBox->clear();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(mBox->value(), 0);
    // While a text is forced, reading any text gives 0 and formatting any value gives an empty
    // string, which keeps the cleared text on screen.
    EXPECT_EQ(mBox->valueFromText(QStringLiteral("10 mm")), 0) << "forced: reads as 0";
    EXPECT_EQ(mBox->textFromValue(5), QString()) << "forced: the text stays";

    mBox->setValue(10);
    // Forcing NaN puts "nan" on screen but keeps the numeric value 10.
    mBox->forceValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Shown(), "nan");
    EXPECT_EQ(mBox->value(), 10);
    QTest::keyClick(mBox, Qt::Key_Return);
    EXPECT_EQ(mBox->value(), 10) << "the forced text is no length";
    EXPECT_EQ(Shown(), "nan");

    // 12.5 pt divided by 2.834646 is 4.4097 mm.
    mBox->forceText(QStringLiteral("12.5"));  // a number: points, no unit
    EXPECT_EQ(mBox->value(), 12.5);
    EXPECT_EQ(Shown(), "4.4097 mm");
    mBox->forceText(QStringLiteral("n/a"));
    EXPECT_EQ(Shown(), "n/a");
    EXPECT_EQ(mBox->value(), 12.5);
    mBox->forceValue(3);
    EXPECT_EQ(mBox->value(), 3);
    EXPECT_EQ(Shown(), "1.0583 mm");

    mBox->forceText(QStringLiteral("varies"));
    Enter(QStringLiteral("4"));  // typing ends it
    EXPECT_DOUBLE_EQ(mBox->value(), HeldByQt(4 * cMM, 4));
    EXPECT_EQ(Shown(), "4 mm");
    mBox->forceText(QStringLiteral("varies"));
    mBox->setValue(0);  // so does a change of value
    EXPECT_EQ(Shown(), "0 mm");
    EXPECT_EQ(changes.count(), 7);
}

TEST_F(UnitSpinBoxTest, TheFieldFollowsTheDefaultUnit)
{
    // In millimetres the field keeps 4 decimals of a point.
    EXPECT_EQ(mBox->decimals(), 4);
    EXPECT_EQ(mBox->singleStep(), 1) << "one point until the unit is announced";
    mBox->setValue(36);
    EXPECT_EQ(Shown(), "12.7 mm");
    SaveScreenshot(&mWindow, QStringLiteral("mm"));
    QSignalSpy changes(mBox, SIGNAL(ValueChanged(double)));

    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cInches);
    EXPECT_EQ(mBox->decimals(), 4);
    // One inch is 72 points per step.
    EXPECT_EQ(mBox->singleStep(), 72);
    EXPECT_EQ(Shown(), "0.5 in");
    SaveScreenshot(&mWindow, QStringLiteral("in"));

    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cCentimeters);
    EXPECT_EQ(mBox->decimals(), 3);
    // In centimetres the field keeps 3 decimals, and one step is 28.3465 points.
    EXPECT_DOUBLE_EQ(mBox->singleStep(), 72 / 2.54);
    EXPECT_EQ(Shown(), "1.27 cm");
    // Changing the unit only re-shows the same length, so no change is signalled.
    EXPECT_EQ(changes.count(), 0) << "the length itself did not change";

    mBox->setValue(1.23456);
    // With 3 decimals, 1.23456 rounds to 1.235 points.
    EXPECT_EQ(mBox->value(), 1.235) << "held to the decimals of a point";
    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cPicas);
    EXPECT_EQ(mBox->decimals(), 3);
    EXPECT_EQ(mBox->singleStep(), 12);
    // In picas one step is 12 points, and 1.235 / 12 shows as 0.1029 p.
    EXPECT_EQ(Shown(), "0.1029 p");
    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cPoints);
    EXPECT_EQ(mBox->decimals(), 4);
    EXPECT_EQ(Shown(), "1.235 pt");
}

// The widest lengths worked out by hand from the range of 999999999999
// points either way: 12 whole digits in points and millimetres, 11 in the
// other units; 4 fraction digits, 5 in inches.
TEST_F(UnitSpinBoxTest, AFieldGivenALeastWidthShowsTheWidestLengthOfItsRangeWhole)
{
    const struct {
        GUnitSupport::Unit unit;
        int wholeDigits;
        const char* widest;
    } cases[] = {
        {GUnitSupport::cMillimeters, 0, "-888888888888.8888 mm"},
        {GUnitSupport::cPoints, 0, "-888888888888.8888 pt"},
        {GUnitSupport::cInches, 0, "-88888888888.88888 in"},
        {GUnitSupport::cCentimeters, 0, "-88888888888.8888 cm"},
        {GUnitSupport::cPicas, 0, "-88888888888.8888 p"},
        {GUnitSupport::cInches, 3, "-888.88888 in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widest);
        // The least width is set before the unit changes. Processing events and activating the
        // layout apply the new size before it is measured.
        mBox->SetLeastWidth(80, c.wholeDigits);
        GUnitSupport::SetDefaultUnitCode(c.unit);
        QApplication::processEvents();
        mWindow.layout()->activate();
        EXPECT_GE(mBox->width(), 80);
        EXPECT_TRUE(ShowsWhole(mBox, WithWidestDigitsOf(QString::fromLatin1(c.widest), mBox->font())))
            << mBox->width() << " pixels";
    }
    // 300 pixels is more than "-888.88888 in" needs, so the least width alone decides the width.
    mBox->SetLeastWidth(300, 3);
    QApplication::processEvents();
    mWindow.layout()->activate();
    EXPECT_EQ(mBox->width(), 300) << "the least width when the text needs less";
}

TEST_F(UnitSpinBoxTest, EveryChangeIsToldOnce)
{
    std::vector<double> told;
    // Collects every ValueChanged in order, to show which inputs are reported and which are not.
    QObject::connect(mBox, &GQUIUnitSpinBox::ValueChanged, [&told](double points) {
        told.push_back(points);
    });
    mEdit->selectAll();
    QTest::keyClicks(mBox, QStringLiteral("5"));
    EXPECT_TRUE(told.empty()) << "nothing while typing";
    // Typing "5" then Return reports 5 mm. The repeated Return, the same length typed again and
    // the repeated setValue(2) report nothing. Only 5 mm, 2 and 1 pt are told.
    QTest::keyClick(mBox, Qt::Key_Return);
    QTest::keyClick(mBox, Qt::Key_Return);  // the same text again
    Enter(QStringLiteral("5 mm"));          // the same length
    mBox->setValue(2);
    mBox->setValue(2);
    Enter(QStringLiteral("1 pt"));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_DOUBLE_EQ(told[0], HeldByQt(5 * cMM, 4));
    EXPECT_EQ(told[1], 2);
    EXPECT_EQ(told[2], 1);
}

// Records what reaches the framework's error reporting.
class RecordingReporter : public GErrorReporter {
public:
    // The counter belongs to the test; each Report call adds one to it.
    explicit RecordingReporter(int* reports) : mReports(reports) {}
    void Report(const GString&) const override { ++*mReports; }

private:
    int* mReports;
};

TEST_F(UnitSpinBoxTest, AThrowingHandlerLeavesTheFieldWorking)
{
    int reports = 0;
    // From here on, errors that reach the framework's reporting are counted. The instance is reset
    // to null at the end.
    GErrorReporter::SetInstance(new RecordingReporter(&reports));
    bool fail = true;
    std::vector<double> told;
    // The first change throws. The exception is reported once, the field still holds the typed
    // length, and the next edit is both told and left unreported.
    QObject::connect(mBox, &GQUIUnitSpinBox::ValueChanged, [&](double points) {
        told.push_back(points);
        if (fail)
            throw GSimpleException(40017);
    });
    Enter(QStringLiteral("2"));
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(mBox->value(), HeldByQt(2 * cMM, 4));
    fail = false;
    Enter(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(mBox->value(), HeldByQt(3 * cMM, 4));
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(reports, 1);
    GErrorReporter::SetInstance(nullptr);
}

// A field that counts its steps.
class CountingBox : public GQUIUnitSpinBox {
public:
    // Makes the protected stepEnabled public through the using declaration, and counts each stepBy
    // call before passing it on to the field.
    explicit CountingBox(QWidget* parent) : GQUIUnitSpinBox(parent) {}
    using GQUIUnitSpinBox::stepEnabled;
    void stepBy(int steps) override
    {
        ++mSteps;
        GQUIUnitSpinBox::stepBy(steps);
    }
    int mSteps = 0;
};

// Delivers every timer the box runs now, as the event loop would.
void FireTimers(QObject* object)
{
    // Sends each timer registered on the object a timer event straight away, without waiting for
    // it to expire.
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(object)) {
        QTimerEvent event(timer.timerId);
        QCoreApplication::sendEvent(object, &event);
    }
}

TEST_F(UnitSpinBoxTest, NoRepeatedStepWhileHandlersRun)
{
    CountingBox box(&mWindow);
    box.setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    int handled = 0;
    int stepsInsideHandlers = 0;
    // The handler fires the box's pending timers while it runs, so any step taken during a handler
    // shows up in stepsInsideHandlers.
    QObject::connect(&box, &GQUIUnitSpinBox::ValueChanged, [&](double) {
        ++handled;
        const int before = box.mSteps;
        FireTimers(&box);  // the held key's repeat falls due now
        stepsInsideHandlers += box.mSteps - before;
    });
    // A held key: its repeats start the box's repeat timer.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&box, &held);
    ASSERT_GT(handled, 0);
    ASSERT_FALSE(QAbstractEventDispatcher::instance()->registeredTimers(&box).isEmpty());
    EXPECT_EQ(stepsInsideHandlers, 0) << "no step taken while a handler runs";
    const int steps = box.mSteps;
    // Outside a handler, delivering the timers does make the box step again.
    FireTimers(&box);
    FireTimers(&box);
    EXPECT_GT(box.mSteps, steps) << "outside a handler the repeat steps";
    QTest::keyRelease(&box, Qt::Key_Up);
}

TEST_F(UnitSpinBoxTest, StepsOnlyWithButtons)
{
    CountingBox box(&mWindow);
    CountingBox* mBox = &box;
    // By default the field has no buttons, reports no step direction and ignores the Up key.
    EXPECT_EQ(mBox->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(int(mBox->stepEnabled()), int(QAbstractSpinBox::StepNone));
    QTest::keyClick(mBox, Qt::Key_Up);
    EXPECT_EQ(mBox->value(), 0) << "no stepping without buttons";
    mBox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Even at the maximum, both directions stay reported as enabled once buttons are shown.
    mBox->setValue(mBox->maximum());
    EXPECT_EQ(int(mBox->stepEnabled()),
              int(QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled))
        << "both, even at the top";
    mBox->setValue(0);
    // The millimetre field's step is 1 point, so Up from 0 gives 1.
    QTest::keyClick(mBox, Qt::Key_Up);
    EXPECT_EQ(mBox->value(), 1);
}

TEST_F(UnitSpinBoxTest, MetaObjectAndConstruction)
{
    const QMetaObject* meta = mBox->metaObject();
    EXPECT_STREQ(meta->className(), "GQUIUnitSpinBox");
    QStringList methods;
    // Starting at methodOffset lists only the methods the class declares itself, in declaration
    // order.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        methods << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(methods, (QStringList{"ValueChanged(double)", "clear()", "forceValue(double)",
                                    "forceText(QString)", "Editing(double)"}));
    EXPECT_EQ(mBox->qt_metacast("GQUIUnitSpinBox"), static_cast<void*>(mBox));
    // static_cast moves the pointer to the receiver base subobject, so this checks that
    // qt_metacast returns the correctly adjusted address.
    EXPECT_EQ(mBox->qt_metacast("GReceiver<GEmptyMessage>"),
              static_cast<void*>(static_cast<GReceiver<GEmptyMessage>*>(mBox)));
    EXPECT_EQ(mBox->qt_metacast("QDoubleSpinBox"), static_cast<void*>(mBox));
    EXPECT_EQ(mBox->minimum(), -999999999999.0);
    EXPECT_EQ(mBox->maximum(), 999999999999.0);
    EXPECT_FALSE(mBox->keyboardTracking());
    EXPECT_EQ(mBox->locale(), QLocale::c());
    EXPECT_TRUE(mBox->IsSubscribed(GBasicSignals::cPreferencesChangedSignal));
    EXPECT_EQ(qobject_cast<const QRegExpValidator*>(mEdit->validator()), nullptr)
        << "the expression validator is not installed on the line edit";
}

// The evaluation works without a field, for any default unit.
TEST_F(UnitSpinBoxTest, TheEvaluationReadsAnyText)
{
    // Evaluate turns a text and a default unit into points with no field at all. The trailing "x"
    // is ignored after "5mm". A 400-digit number times 0 is infinity times 0, which is NaN.
    const double mm = cMM;
    EXPECT_DOUBLE_EQ(GQUIUnitExpression::Evaluate(QStringLiteral("10 - 2"), GUnitSupport::cMillimeters),
                     8 * mm);
    EXPECT_DOUBLE_EQ(GQUIUnitExpression::Evaluate(QStringLiteral("10 * 2mm"), GUnitSupport::cPoints),
                     20 * mm);
    EXPECT_EQ(GQUIUnitExpression::Evaluate(QStringLiteral("5mm x"), GUnitSupport::cPoints), 0 + 5 * mm)
        << "what matches from the start counts";
    EXPECT_TRUE(std::isnan(GQUIUnitExpression::Evaluate(
        QString(400, QLatin1Char('9')) + QStringLiteral("*0"), GUnitSupport::cPoints)));
    // Eleven terms: the eleventh is never read.
    EXPECT_EQ(GQUIUnitExpression::Evaluate(QStringLiteral("1 1 1 1 1 1 1 1 1 1 1"), GUnitSupport::cPoints),
              10);
}

}  // namespace
