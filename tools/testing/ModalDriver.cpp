#include "ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <exception>

#include "TestScreenshot.h"

namespace {

const int kPollMs = 10;
// More nested modal widgets than any test opens; a widget that will not
// close must not keep the loop going.
const int kMostModalWidgets = 100;

}  // namespace

// Tells the driver when the widget of the last step is hidden, however soon
// it is shown again: a dialog run a second time is a fresh one.
class ModalDriver::HideWatcher : public QObject {
public:
    explicit HideWatcher(ModalDriver* driver) : mDriver(driver) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == mDriver->mLast.data())
            mDriver->SetLast(nullptr);
        return false;
    }

private:
    ModalDriver* mDriver;
};

namespace {

QString Describe(QWidget* widget)
{
    if (!widget)
        return QStringLiteral("none");
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
           widget->windowTitle() + QLatin1Char('"');
}

}  // namespace

ModalDriver::ModalDriver(int watchdogMs)
    : mWatchdogMs(watchdogMs), mHideWatcher(std::make_unique<HideWatcher>(this))
{
    QObject::connect(&mPoll, &QTimer::timeout, [this] { Poll(); });
    QObject::connect(&mWatchdog, &QTimer::timeout, [this] { Watchdog(); });
    mWatchdog.setSingleShot(true);
    mPoll.start(kPollMs);
    mWatchdog.start(mWatchdogMs);
}

ModalDriver::~ModalDriver()
{
    SetLast(nullptr);
    mPoll.stop();
    mWatchdog.stop();
    if (!mSteps.isEmpty() && !mWatchdogFired)
        ADD_FAILURE() << "ModalDriver: " << mSteps.size()
                      << " step(s) never ran: no further modal widget appeared";
}

ModalDriver& ModalDriver::Then(Step step)
{
    mSteps.append(std::move(step));
    return *this;
}

void ModalDriver::SetLast(QWidget* widget)
{
    if (mLast)
        mLast->removeEventFilter(mHideWatcher.get());
    mLast = widget;
    if (mLast)
        mLast->installEventFilter(mHideWatcher.get());
}

void ModalDriver::Poll()
{
    if (mLast && !mLast->isVisible())
        SetLast(nullptr);
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (mWatchdogFired) {
        CloseModalWidgets(QString());
        return;
    }
    if (modal == mLast || mSteps.isEmpty())
        return;
    // The step runs from the event queue, not from this timer's slot: a
    // step that opens a further dialog blocks in it, and Qt does not fire a
    // timer again while its slot is still running, so the poll would stop.
    SetLast(modal);
    QPointer<QWidget> target = modal;
    QMetaObject::invokeMethod(
        &mPoll,
        [this, target, step = mSteps.takeFirst()] {
            if (target && target->isVisible()) {
                RunStep(target, step);
            } else {
                // Gone before its turn: the step waits for the next one.
                mSteps.prepend(step);
                SetLast(nullptr);
            }
        },
        Qt::QueuedConnection);
}

// Runs inside the dialog's event loop: nothing may be thrown out of it.
void ModalDriver::RunStep(QWidget* modal, const Step& step)
{
    ++mStepsRun;
    mWatchdog.start(mWatchdogMs);
    const bool failedBefore = ::testing::Test::HasFailure();
    try {
        step(modal);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "ModalDriver: step " << mStepsRun << " threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "ModalDriver: step " << mStepsRun << " threw";
    }
    // A step that failed may have left its dialog open: end the run now
    // rather than at the watchdog.
    if (!failedBefore && ::testing::Test::HasFailure())
        CloseModalWidgets(QStringLiteral("failure"));
}

void ModalDriver::Watchdog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (mSteps.isEmpty() && !modal)
        return;
    mWatchdogFired = true;
    ADD_FAILURE() << "ModalDriver: watchdog after " << mWatchdogMs << " ms: " << mSteps.size()
                  << " step(s) waiting, modal widget: " << Describe(modal).toStdString();
    CloseModalWidgets(QStringLiteral("watchdog"));
}

void ModalDriver::CloseModalWidgets(const QString& screenshotSuffix)
{
    for (int n = 1; n <= kMostModalWidgets; ++n) {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!screenshotSuffix.isEmpty())
            SaveScreenshot(modal, screenshotSuffix + QLatin1Char('-') + QString::number(n));
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
        if (modal && modal->isVisible())
            modal->hide();
    }
}
