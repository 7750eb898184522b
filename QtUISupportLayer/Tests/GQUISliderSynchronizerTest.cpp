// The slider synchronizer: both conversions on the power curve, the guard
// that keeps a typed text, and the settled-number signal on release, on a
// finished edit and one second after typing (waited for, not timed).
#include <gtest/gtest.h>

#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "GQUIDoubleValidator.h"
#include "GQUISliderSynchronizer.h"
#include "TestScreenshot.h"

namespace {

class SynchronizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&mWindow);
        mSlider = new QSlider(Qt::Horizontal);
        mField = new QLineEdit;
        column->addWidget(mSlider);
        column->addWidget(mField);
        mOldValidator = new QIntValidator(mField);
        mField->setValidator(mOldValidator);
        mSync = new GQUISliderSynchronizer(mSlider, mField);
        mWindow.resize(300, 80);
        mWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
        mChanged = std::make_unique<QSignalSpy>(mSync, SIGNAL(valueChanged()));
        mFinished = std::make_unique<QSignalSpy>(mSync, SIGNAL(valueFinished()));
    }

    void TypeKeys(const QString& text)
    {
        mField->setFocus();
        QTest::keyClicks(mField, text);
    }

    QWidget mWindow;
    QSlider* mSlider = nullptr;
    QLineEdit* mField = nullptr;
    QPointer<QValidator> mOldValidator;
    GQUISliderSynchronizer* mSync = nullptr;
    std::unique_ptr<QSignalSpy> mChanged;
    std::unique_ptr<QSignalSpy> mFinished;
};

TEST_F(SynchronizerTest, BuiltOnTheSliderWithItsOwnValidator)
{
    EXPECT_EQ(mSync->parent(), mSlider);
    EXPECT_EQ(mSlider->minimum(), 0);
    EXPECT_EQ(mSlider->maximum(), 1000);
    EXPECT_EQ(mSlider->tickInterval(), 1);
    EXPECT_TRUE(mOldValidator.isNull());  // the field owned it
    auto* validator = qobject_cast<const GQUIDoubleValidator*>(mField->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->parent(), mField);
}

TEST(GQUISliderSynchronizer, AValidatorOwnedElsewhereIsLeftToItsOwner)
{
    QSlider slider;
    QLineEdit field;
    QObject owner;
    QPointer<QValidator> foreign = new QIntValidator(&owner);
    field.setValidator(foreign);
    new GQUISliderSynchronizer(&slider, &field);
    EXPECT_FALSE(foreign.isNull());
    EXPECT_NE(field.validator(), foreign.data());
}

TEST_F(SynchronizerTest, DefaultsBothWays)
{
    mSlider->setValue(500);
    EXPECT_EQ(mField->text(), "128");  // 127.5 with no decimals
    EXPECT_EQ(mChanged->count(), 1);
    mField->clear();
    mChanged->clear();
    TypeKeys("64");
    EXPECT_EQ(mSlider->value(), 251);
    EXPECT_EQ(mField->text(), "64");  // the typed text is left alone
}

TEST_F(SynchronizerTest, SquareCurveWithOneDecimal)
{
    mSync->SetExponent(2.0);
    mSync->SetRange(0.0, 100.0);
    mSync->SetDecimals(1);
    mSlider->setValue(500);
    EXPECT_EQ(mField->text(), "25.0");
    mSlider->setValue(0);
    mField->clear();
    TypeKeys("25");
    EXPECT_EQ(mSlider->value(), 500);
    // Below the minimum: the fraction is held at 0.
    mField->setText("-5");
    EXPECT_EQ(mSlider->value(), 0);
    mField->setText("400");
    EXPECT_EQ(mSlider->value(), 1000);
}

TEST_F(SynchronizerTest, TextAtTheSamePositionChangesNothing)
{
    mSlider->setValue(500);  // "128"
    mChanged->clear();
    mField->setText("127.6");  // also position 500
    EXPECT_EQ(mSlider->value(), 500);
    EXPECT_EQ(mChanged->count(), 0);
    // No timer was started: a second passes without a finish.
    EXPECT_FALSE(mFinished->wait(1300));
}

TEST_F(SynchronizerTest, DragReportsEachStepAndFinishesOnRelease)
{
    mSlider->setValue(500);  // the handle in the middle
    QWindow* window = mWindow.windowHandle();
    auto at = [this](int x) { return mSlider->mapTo(&mWindow, QPoint(x, mSlider->height() / 2)); };
    const int handle = mSlider->width() / 2;
    QTest::mousePress(window, Qt::LeftButton, {}, at(handle));
    mChanged->clear();
    for (int dx = 10; dx <= 60; dx += 10)
        QTest::mouseMove(window, at(handle + dx));
    EXPECT_GE(mChanged->count(), 3);
    EXPECT_EQ(mFinished->count(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(handle + 60));
    EXPECT_EQ(mFinished->count(), 1);
    EXPECT_GT(mSlider->value(), 0);
    EXPECT_EQ(mField->text(), QString::number(255.0 * mSlider->value() / 1000.0, 'f', 0));
    EXPECT_FALSE(SaveScreenshot(&mWindow).isEmpty());
}

TEST_F(SynchronizerTest, TypingFinishesOneSecondAfterTheLastKey)
{
    TypeKeys("1");
    TypeKeys("2");
    TypeKeys("0");
    EXPECT_EQ(mChanged->count(), 3);
    EXPECT_EQ(mSlider->value(), 471);  // 120 / 255
    EXPECT_EQ(mFinished->count(), 0);
    ASSERT_TRUE(mFinished->wait(3000));
    EXPECT_EQ(mFinished->count(), 1);
    // Finishing the edit with the same text announces nothing more.
    QTest::keyClick(mField, Qt::Key_Return);
    EXPECT_EQ(mFinished->count(), 1);
    TypeKeys("0");  // 1200: beyond 255, never settled on
    EXPECT_FALSE(mFinished->wait(1300));
    EXPECT_EQ(mFinished->count(), 1);
}

TEST_F(SynchronizerTest, EditingFinishedChecksAtOnceAndRefusesCorrectedTexts)
{
    mSync->SetDecimals(1);
    mField->setText("12.34");  // too many decimals: the validator would correct it
    emit mField->editingFinished();
    EXPECT_EQ(mFinished->count(), 0);
    // Return lets the field correct it first; the corrected text settles.
    QTest::keyClick(mField, Qt::Key_Return);
    EXPECT_EQ(mField->text(), "12.3");
    EXPECT_EQ(mFinished->count(), 1);
    emit mField->editingFinished();  // the same text again
    EXPECT_EQ(mFinished->count(), 1);
    mField->setText("300");  // out of range
    emit mField->editingFinished();
    EXPECT_EQ(mFinished->count(), 1);
    EXPECT_FALSE(mFinished->wait(1300));  // its timer finds it refused too
}

}  // namespace
