/*
 * A small progress window showing a bar and a line of text, placed near the bottom right of the
 * screen under the cursor. The GProgressor base calls the Self hooks as value, maximum and text
 * change. In undetermined mode each value change just advances a pulse 0..99. Otherwise the bar is
 * redrawn only when the value passes mNextStep, the next thousandth of the maximum. Maximum and
 * text changes process pending non-input events so the window can paint during work.
 */
#include "GQUIProgressor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdint>

#include "GProgressCenter.h"
#include "GQStringSupport.h"
#include "PSystem.h"

namespace {

// Older systems' bars cannot show a moving undetermined state.
constexpr int32_t cFirstOSWithUndeterminedBar = PSystem::cOSWinXP;

QRect CursorScreenGeometry()
{
    // Falls back to the primary screen when the cursor is on none.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace

GQUIProgressor::GQUIProgressor(bool undetermined, const GString& title)
    : GQUIWindow(title, false, nullptr), GProgressor(), mProgressBar(nullptr),
      mTextLabel(nullptr), mNextStep(0), mUndetermined(false), mPulse(0)
{
    SetGeometryPersistent(false);
    mProgressBar = new QProgressBar(this);
    // Undetermined mode is kept only on systems at or above the named version; elsewhere the bar
    // stays determinate.
    mUndetermined = undetermined && PSystem::GetOSCode() >= cFirstOSWithUndeterminedBar;
    if (mUndetermined) {
        mProgressBar->setValue(mPulse);
        mProgressBar->setMinimum(0);
        mProgressBar->setMaximum(100);
        mProgressBar->setTextVisible(false);
    }
    mTextLabel = new QLabel(this);
    mNextStep = 0;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTextLabel);
    layout->addWidget(mProgressBar);
    updateGeometry();
    setFixedSize(250, 70);

    const QRect s = CursorScreenGeometry();
    // 30 pixels in from the right edge and 120 up from the bottom.
    move(s.right() - width() - 30, s.bottom() - height() - 120);
    show();
}

GQUIProgressor::~GQUIProgressor()
{
    // Unregisters from the progress center so it holds no pointer to a destroyed window.
    if (GProgressCenter* center = GProgressCenter::GetInstance())
        center->ForgetProgressor(this);
}

void GQUIProgressor::ValueChangedSelf()
{
    if (mUndetermined) {
        // The pulse runs 0..99 and then wraps.
        if (mPulse >= 100)
            mPulse = 0;
        mProgressBar->setValue(mPulse);
        ++mPulse;
    } else if (GetMaximum() <= 0 || GetValue() > mNextStep) {
        mProgressBar->setValue(GetValue());
        ComputeNextStep();
    } else {
        // The bar stays as it is: nothing new to paint.
        return;
    }
    repaint();
}

void GQUIProgressor::MaximumChangedSelf()
{
    if (!mUndetermined) {
        mProgressBar->setMaximum(GetMaximum());
        ComputeNextStep();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GQUIProgressor::SetTextSelf()
{
    mTextLabel->setText(GQStringSupport::ToQString(GetText()));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GQUIProgressor::ComputeNextStep()
{
    const int32_t value = GetValue();
    const int32_t maximum = GetMaximum();
    if (maximum <= 0) {
        // No thousandths to count: every value change sets the bar.
        mNextStep = value;
    } else if (value <= 0) {
        // At zero progress the first step is one thousandth, e.g. 5 for a maximum of 5000.
        mNextStep = maximum / 1000;
    } else {
        // For maximum 5000 and value 12, k is 2 and the next step is 15, so the bar next changes
        // when the value exceeds 15.
        const int64_t k = int64_t(1000.0 * value / maximum);
        const double next = double((k + 1) * int64_t(maximum)) / 1000.0;
        // Far beyond the maximum the step can pass the largest value there is.
        mNextStep = next >= double(INT32_MAX) ? INT32_MAX : int32_t(next);
    }
}
