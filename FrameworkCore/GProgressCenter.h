#pragma once

class GProgressor;

// The process-wide progress service: long operations open nested ranges
// (Start with the share of the enclosing range they stand for, Stop when
// done) without knowing who displays them, and poll for cancellation, which
// arrives as GAbortException. A centre drives one progressor, which it owns.
// The framework owns the installed centre.
//
// Centres are not copyable: a copy would share the progressor and delete it
// a second time.
class GProgressCenter {
public:
    // The installed centre; null while none is.
    static GProgressCenter* GetInstance();
    // Deletes the installed centre and installs the given one (or none).
    static void SetInstance(GProgressCenter* center);

    // Each Stop closes the range of one Start on the same thread.
    virtual void Start(double share) = 0;
    virtual void Stop() = 0;
    // Deletes the present progressor and takes the given one over.
    virtual void SetProgressor(GProgressor* progressor);
    // The progressor's value back to -1, silently.
    virtual void Reset();
    // Throws GAbortException when the user asked to cancel.
    virtual void ThrowIfAborted() = 0;
    // An addition to the centre's interface: a progressor that is destroyed
    // by someone else (a display window in a widget tree) calls this on its
    // way out, so that the centre no longer holds it. Nothing is deleted.
    void ForgetProgressor(const GProgressor* progressor);

    GProgressCenter(const GProgressCenter&) = delete;
    GProgressCenter& operator=(const GProgressCenter&) = delete;

protected:
    GProgressCenter() : mProgressor(nullptr) {}
    virtual ~GProgressCenter();

    GProgressor* mProgressor;

private:
    static GProgressCenter* sTheProgressCenter;
};
