#pragma once

// The process-wide progress service: long operations open nested ranges
// (Start with the share of the enclosing range they stand for, Stop when
// done) without knowing who displays them, and poll for cancellation, which
// arrives as GAbortException. The framework owns the installed centre.
// The progress issue completes this: the progressor (SetProgressor, Reset),
// the default centre with its per-thread ranges, the dummy centre and the
// installation of the default centre at the core layer's start.
class GProgressCenter {
public:
    // The installed centre; null while none is.
    static GProgressCenter* GetInstance();
    // Deletes the installed centre and installs the given one (or none).
    static void SetInstance(GProgressCenter* center);

    virtual void Start(double share) = 0;
    virtual void Stop() = 0;
    // Throws GAbortException when the user asked to cancel.
    virtual void ThrowIfAborted() = 0;

protected:
    GProgressCenter() = default;
    virtual ~GProgressCenter() = default;
    GProgressCenter(const GProgressCenter&) = default;
    GProgressCenter& operator=(const GProgressCenter&) = default;

private:
    static GProgressCenter* sTheProgressCenter;
};
