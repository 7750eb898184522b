#pragma once

#include "GProgressCenter.h"

// A centre that ignores ranges and never cancels; it keeps a progressor as
// every centre does.
class GDummyProgressCenter : public GProgressCenter {
public:
    GDummyProgressCenter() = default;
    ~GDummyProgressCenter() override = default;

    void Start(double) override {}
    void Stop() override {}
    void ThrowIfAborted() override {}
};
