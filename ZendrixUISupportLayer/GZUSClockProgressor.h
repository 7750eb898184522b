#pragma once
#include <QWidget>

#include <mutex>

#include "GProgressor.h"

// A small round progress display: a dotted ring whose shading turns while
// the operation runs, a cross-hair, and a green pie growing clockwise from
// twelve o'clock with the share done. As a GProgressor the progress centre
// drives it like any other display.
//
// Values may be reported from any thread: the share and the decision to go
// on turning are kept under the widget's mutex (a standard one: Qt's own
// locking is invisible to the thread sanitizer). Start, End, the turning and
// the painting belong to the user-interface thread. The share never shrinks;
// reaching the whole stops the turning after one more tick.
//
// Handed to the progress centre, the clock is owned by the centre and may be
// owned by a Qt parent as well: destroyed by the parent, it makes the
// installed centre forget it.
class GZUSClockProgressor : public QWidget, public GProgressor {
    Q_OBJECT

public:
    explicit GZUSClockProgressor(QWidget* parent);
    ~GZUSClockProgressor() override;

    QSize minimumSizeHint() const override;

public slots:
    // Starts the turning. A clock that turns already keeps its one chain of
    // ticks, so the ring never turns faster.
    void Start();
    // The turning stops at the next tick, which still paints.
    void End();

protected slots:
    // One tick: the shading moves on by 15 degrees.
    void UpdateProgress();

protected:
    void ValueChangedSelf() override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class GZUSClockProgressorTestAccess;

    void ArmTick();

    int mAngle;
    bool mRunning;
    std::mutex mMutex;
    double mFraction;
    // Whether a tick is pending: one chain at a time.
    bool mTickArmed;
};
