/*
 * Holds the trace settings and the one shared instance. Flags per category decide whether a
 * message is logged and whether it raises an alert; a category without flags falls back to the
 * kind named by its last two letters. Settings are read from a .tpr trace file when one exists.
 * Depth changes and instance swaps take GTraceLock.
 */
#include "GTrace.h"

#include "GCallbackAssert.h"
#include "GFileSystemBase.h"
#include "GInStream.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

GTrace* GTrace::sInstance = nullptr;

GTrace::GTrace() : GTrace(GAutoPtr<GOutStream>()) {}

GTrace::GTrace(const GAutoPtr<GOutStream>& stream)
    : mStream(stream),
      mOne("1"),
      mZero("0"),
      mTrue("TRUE"),
      mFalse("FALSE"),
      mLogPlain(false),
      mLogAssert(false),
      mLogDetail(false),
      mAlertPlain(false),
      mAlertAssert(false),
      mAlertDetail(false),
      mAlwaysUseNewFile(false),
      mIndent(" "),
      mPrefix(" *** "),
      mLogLocation(true),
      mLogTime(true),
      mDepth(0),
      mEntryCount(0),
      mLastLogged(false),
      mOwnsAssertCallback(false),
      mAssertCallback(nullptr)
{
    // Without the settings file, nothing is logged and no alerts are raised.
    const GPathName settings = GetTraceFile(GString(".tpr"));
    if (GFileSystemBase<PWin32FileSystemImp>::FileExists(settings))
        ReadPrefs(settings);
}

GTrace::GTrace(const GTrace& other)
    : mStream(other.mStream),
      mCategories(other.mCategories),
      mOne(other.mOne),
      mZero(other.mZero),
      mTrue(other.mTrue),
      mFalse(other.mFalse),
      mLogPlain(other.mLogPlain),
      mLogAssert(other.mLogAssert),
      mLogDetail(other.mLogDetail),
      mAlertPlain(other.mAlertPlain),
      mAlertAssert(other.mAlertAssert),
      mAlertDetail(other.mAlertDetail),
      mAlwaysUseNewFile(other.mAlwaysUseNewFile),
      mIndent(other.mIndent),
      mPrefix(other.mPrefix),
      mLogLocation(other.mLogLocation),
      mLogTime(other.mLogTime),
      mDepth(other.mDepth),
      mEntryCount(other.mEntryCount),
      mLastLogged(other.mLastLogged),
      mOwnsAssertCallback(other.mOwnsAssertCallback),
      mAssertCallback(other.mAssertCallback)
{
    // The copy takes over ownership of the callback, so only one of the two objects deletes it.
    other.mOwnsAssertCallback = false;
}

GTrace::~GTrace()
{
    if (mOwnsAssertCallback)
        delete mAssertCallback;
}

void GTrace::SetInstance(GTrace* trace)
{
    // A trace operation of another thread finishes with the old one first.
    GTraceLock::Lock();
    // Passing the current instance again keeps it alive.
    if (sInstance != trace)
        delete sInstance;
    sInstance = trace;
    GTraceLock::Unlock();
}

bool GTrace::GetNeedsLogging(const GBuffer& category) const
{
    // Bit 1 of the flags means log, and bit 2 means alert.
    if (const unsigned char* flags = mCategories.Lookup(category))
        return (*flags & 1) != 0;
    bool log, alert;
    GetKindFlags(GetCatType(category), log, alert);
    return log;
}

bool GTrace::GetAlertOnLog(const GBuffer& category) const
{
    if (const unsigned char* flags = mCategories.Lookup(category))
        return (*flags & 2) != 0;
    bool log, alert;
    GetKindFlags(GetCatType(category), log, alert);
    return alert;
}

void GTrace::GetKindFlags(CatType type, bool& log, bool& alert) const
{
    switch (type) {
    case cAssertion:
        log = mLogAssert, alert = mAlertAssert;
        break;
    case cDetail:
        log = mLogDetail, alert = mAlertDetail;
        break;
    default:
        log = mLogPlain, alert = mAlertPlain;
        break;
    }
}

GTrace::CatType GTrace::GetCatType(const GBuffer& category)
{
    const int32_t length = category.GetLength();
    if (length < 2)
        return cPlain;
    // Example: "AssertAS", as used by TraceAssert, ends in "AS" and is an assertion; names ending
    // in "DE" are detail; names shorter than two bytes are plain.
    const unsigned char last = category[length - 1], before = category[length - 2];
    if (before == 'A' && last == 'S')
        return cAssertion;
    if (before == 'D' && last == 'E')
        return cDetail;
    return cPlain;
}

void GTrace::AddIndent()
{
    GTraceLock::Lock();
    ++mDepth;
    GTraceLock::Unlock();
}

void GTrace::RemoveIndent()
{
    GTraceLock::Lock();
    --mDepth;
    GTraceLock::Unlock();
}

void GTrace::SetLastLogged(bool logged)
{
    mLastLogged = logged;
}

void GTrace::SetAssertCallback(GCallbackAssert* callback)
{
    if (callback != mAssertCallback) {
        if (mOwnsAssertCallback)
            delete mAssertCallback;
        mAssertCallback = callback;
    }
    // Ownership is taken even when the same pointer is passed again.
    mOwnsAssertCallback = true;
}

bool GTrace::Enter()
{
    // Returns true only for the outermost entry; each call must be matched by Leave.
    return mEntryCount++ == 0;
}

void GTrace::Leave()
{
    --mEntryCount;
}

void GTrace::Log(bool ok, const GBuffer& category, const GCodeLocation& location, const GBuffer& message)
{
    // When ok is false, nothing is logged and mLastLogged is unchanged, but the alert check still
    // runs.
    if (ok) {
        mLastLogged = GetNeedsLogging(category);
        if (mLastLogged)
            TraceSelf(category, location, message);
    }
    if (GetAlertOnLog(category))
        ShowAssert(message, location);
}

void GTrace::TraceStreamData(GInStream* stream, int32_t count)
{
    GTraceLock lock;
    // Stream data is written only right after a message that was logged, and it is read from a
    // clone rather than from the caller's stream.
    if (!lock.GetIsOK() || !mLastLogged || !stream || count <= 0)
        return;
    GAutoPtr<GInStream> clone(stream->CreateClone());
    if (!clone.Get())
        return;
    GBuffer data;
    if (clone->Read(data, count) > 0)
        GetStream()->Write(data);
}

void GTrace::TraceAssert(const char* text, const GCodeLocation& location)
{
    if (GTrace* trace = GetInstance())
        trace->Trace(GBuffer("AssertAS"), location, text);
}

void GTrace::GetBufferFromData(const GBuffer& data, GBuffer& out)
{
    out = data;
}

void GTrace::GetBufferFromData(const char* data, GBuffer& out)
{
    // A null pointer gives an empty buffer.
    out = data ? data : "";
}

// Alerts have no effect here.
void GTrace::ShowAssert(const char*, const GCodeLocation&) {}
