#pragma once

// One coordinate of a card's layout: a distance from a target anchor (or from
// 0), in pixels or as a fraction of the span, written to an output
// coordinate. The distance may instead be an item's size, so that an item's
// far edge follows its near edge.
class Anchor {
public:
    Anchor() : output(&value) {}
    // The output may point at the anchor's own storage.
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    // Writes to `coordinate` from now on; its current value becomes the
    // distance.
    void bindOutput(float* coordinate);
    // A distance beyond ±1 is in pixels, else a fraction of the span. The
    // anchor's own value keeps the previous distance, which is what a frame
    // anchor (whose output is its own value) then reports.
    void setOffset(float distance);
    // The distance becomes the referenced size.
    void bindSize(float* size);
    float currentValue() const { return *output; }
    // Computes the coordinate for a span (0 keeps the last one).
    void update(int span);
    // True when items measured from this anchor lie before it: a negative
    // distance, or the negative zero of an edge anchored at distance 0 from
    // the far side.
    bool measuresBackward() const;

    Anchor* target = nullptr;
    bool absolute = false;
    float scale = 1.0f;
    float offset = 0;
    float* sizeRef = nullptr;
    float* output;
    float value = 0;
};
