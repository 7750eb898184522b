#pragma once
#include <cstdint>

#include "GString.h"

// The display side of progress: a value out of a maximum (both -1 until set)
// and a text. A display overrides the three notifications, which are called
// only when what they announce changed (ForceValue always notifies). Not
// locked: one thread drives it.
class GProgressor {
public:
    virtual ~GProgressor() = default;

    // Notifies when the maximum changes.
    void SetMaximum(int32_t maximum);
    // Only raises the value: a lower or equal value changes nothing.
    void SetValue(int32_t value);
    // Stores the value and notifies, also when it is lower or equal.
    void ForceValue(int32_t value);
    // The value becomes -1; nothing is notified.
    void ResetValue() { mValue = -1; }
    // Raises the value to the maximum when it is below it.
    void SetToMaximum();
    // Notifies when the text changes.
    void SetText(const GString& text);

    int32_t GetValue() const { return mValue; }
    int32_t GetMaximum() const { return mMaximum; }
    const GString& GetText() const { return mText; }

protected:
    GProgressor() : mValue(-1), mMaximum(-1) {}
    GProgressor(const GProgressor&) = default;
    GProgressor& operator=(const GProgressor&) = default;

    virtual void ValueChangedSelf() {}
    virtual void MaximumChangedSelf() {}
    virtual void SetTextSelf() {}

private:
    int32_t mValue;
    int32_t mMaximum;
    GString mText;
};
