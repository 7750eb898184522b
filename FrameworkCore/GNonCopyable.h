#pragma once

// An empty base that forbids copying.
class GNonCopyable {
protected:
    GNonCopyable() = default;
    ~GNonCopyable() = default;

public:
    GNonCopyable(const GNonCopyable&) = delete;
    GNonCopyable& operator=(const GNonCopyable&) = delete;
};
