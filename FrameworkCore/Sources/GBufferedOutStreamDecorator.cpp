/*
 * Holds small writes in mPending and hands them to the target as one write once they would reach
 * mThreshold. A write that reaches the threshold on its own goes straight through when nothing is
 * pending. Flush sends whatever is pending and then flushes the target. The destructor flushes as
 * well, and deletes the target only when it was given by pointer.
 */
#include "GBufferedOutStreamDecorator.h"

GBufferedOutStreamDecorator::GBufferedOutStreamDecorator(GOutStream& target, int32_t threshold)
    : mThreshold(threshold), mTarget(&target), mOwnsTarget(false)
{
}

GBufferedOutStreamDecorator::GBufferedOutStreamDecorator(GOutStream* target, int32_t threshold)
    : mThreshold(threshold), mTarget(target), mOwnsTarget(true)
{
}

GBufferedOutStreamDecorator::~GBufferedOutStreamDecorator()
{
    // A destructor must not throw: a caller that needs to know whether the
    // last bytes arrived calls Flush itself first.
    try {
        Flush();
    } catch (...) {
    }
    if (mOwnsTarget)
        delete mTarget;
}

int32_t GBufferedOutStreamDecorator::Write(const GBuffer& data)
{
    // The sum is taken in 64 bits so that two large lengths cannot overflow it.
    if (int64_t(mPending.GetLength()) + data.GetLength() < mThreshold) {
        mPending += data;
    } else if (mPending.IsEmpty()) {
        mTarget->Write(data);
    } else {
        mPending += data;
        mTarget->Write(mPending);
        mPending.Clear();
    }
    // The whole length is reported as written, whether it was sent or held back.
    return data.GetLength();
}

void GBufferedOutStreamDecorator::Flush()
{
    if (!mPending.IsEmpty()) {
        mTarget->Write(mPending);
        mPending.Clear();
    }
    mTarget->Flush();
}
