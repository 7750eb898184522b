#pragma once
#include <cstdint>

#include "GProgressor.h"
#include "GQUIWindow.h"

class GString;
class QLabel;
class QProgressBar;

// A small non-modal window with a text line and a progress bar, placed near
// the bottom-right corner of the screen under the cursor and shown by its
// constructor. It shows the progressor's value, setting the bar at most once
// per thousandth of the maximum; in undetermined mode (only from OS code 3005
// on) every value change moves the bar one step instead, from 0 to 99 and
// round again. A value change repaints at once; a new maximum or text lets
// Qt handle pending events other than user input, so that a long operation
// on the user-interface thread still shows progress but cannot be stopped
// from here. Its position is never restored.
//
// A centre may own it (GProgressCenter::SetProgressor) while it is also a
// child of the host's wrapper: whichever deletes it, the installed centre
// forgets it on the way.
class GQUIProgressor : public GQUIWindow, public GProgressor {
public:
    GQUIProgressor(bool undetermined, const GString& title);
    ~GQUIProgressor() override;

protected:
    void ValueChangedSelf() override;
    void MaximumChangedSelf() override;
    void SetTextSelf() override;

private:
    // Above the value, the bar is next set; the product is taken in 64 bits
    // so that large maxima do not overflow.
    void ComputeNextStep();

    QProgressBar* mProgressBar;
    QLabel* mTextLabel;
    int32_t mNextStep;
    bool mUndetermined;
    int32_t mPulse;
};
