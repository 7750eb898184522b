#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GCodeLocation.h"
#include "GDict.h"
#include "GOutStream.h"
#include "GString.h"
#include "GTraceLock.h"

class GCallbackAssert;
class GInStream;
class GPathName;

// The developer trace: records tagged with a category (a short byte string)
// go to a log file in the debug folder, "<module leaf>.tra" or, when that one
// is in use, "<module leaf> (n).tra". Which categories are written is read
// once, at construction, from the settings file "<module leaf>.tpr" beside
// the log (preference text: a group "Defaults" and one group per category);
// without it nothing is written and no log file is made. Categories ending in
// "AS" are assertions, in "DE" details, others plain; each kind has its own
// defaults. A record is a line feed, the indentation, the prefix, the
// category, the code location and the local time (each when switched on) and
// the message; the log file is opened by the first record and flushed after
// every one.
//
// One trace is installed for the process (the core layer installs it at
// start-up). Every trace operation holds the trace lock (GTraceLock): records
// of several threads follow one another whole, and a record asked for on the
// thread that is writing one is dropped.
class GTrace {
public:
    enum CatType { cPlain = 0, cAssertion = 1, cDetail = 2 };

    GTrace();
    // Records go to the stream (owned when the auto pointer owned it); no log
    // file is opened. The settings file is read all the same.
    explicit GTrace(const GAutoPtr<GOutStream>& stream);
    // Copies every setting and state; takes the stream and the assertion
    // callback over from the source when it owned them.
    GTrace(const GTrace& other);
    GTrace& operator=(const GTrace&) = delete;
    // Deletes the owned callback and the owned stream, closing the log.
    ~GTrace();

    // The installed trace; null when none is.
    static GTrace* GetInstance() { return sInstance; }
    // Deletes the installed trace and installs this one (null allowed).
    static void SetInstance(GTrace* trace);

    // The category's own flags when the settings name it, else its kind's.
    bool GetNeedsLogging(const GBuffer& category) const;
    bool GetAlertOnLog(const GBuffer& category) const;

    void AddIndent();
    void RemoveIndent();
    void SetLastLogged(bool logged);

    // Kept for the trace's callers, owned by the trace from then on; a
    // different callback replaces (and deletes) an owned one.
    void SetAssertCallback(GCallbackAssert* callback);
    GCallbackAssert* GetAssertCallback() const { return mAssertCallback; }

    // Writes a record when the category is logged and no other trace
    // operation of this thread is running; remembers whether it did. The
    // message is a GBuffer or a zero-terminated 8-bit text. A log that cannot
    // be opened raises the last failure, located at the log's path.
    template <class Message>
    void Trace(const GBuffer& category, const GCodeLocation& location, const Message& message)
    {
        GTraceLock lock;
        GBuffer text;
        GetBufferFromData(message, text);
        Log(lock.GetIsOK(), category, location, text);
    }

    // Right after a written record: up to count bytes read from a clone of
    // the stream go to the log as they are. The stream itself does not move.
    void TraceStreamData(GInStream* stream, int32_t count);
    // A record of category "AssertAS" on the installed trace, if any.
    static void TraceAssert(const char* text, const GCodeLocation& location);

private:
    friend class GTraceLock;

    // Raises the entry count; true when no other operation was running.
    bool Enter();
    void Leave();

    void Log(bool ok, const GBuffer& category, const GCodeLocation& location, const GBuffer& message);
    void TraceSelf(const GBuffer& category, const GCodeLocation& location, const GBuffer& message);
    // "<module leaf><leafEnd>" in the debug folder.
    static GPathName GetTraceFile(const GString& leafEnd);
    // The log, opened on first use.
    GOutStream* GetStream();
    // From the name tried last: the unnumbered name, or the first numbered
    // one from n on that is not held open.
    GPathName FindLogName(const GPathName& tried, int32_t& n, bool force) const;
    void OpenLog(const GPathName& name);

    void ReadPrefs(const GPathName& path);
    void ReadDefaults(const GDict<GString, GString>& group);
    void SetDefaultBool(const GDict<GString, GString>& group, const char* key, bool& flag) const;
    void SetDefaultBuffer(const GDict<GString, GString>& group, const char* key, GBuffer& text) const;
    void GetKindFlags(CatType type, bool& log, bool& alert) const;

    static CatType GetCatType(const GBuffer& category);
    static void ComposeLocation(const GCodeLocation& location, GBuffer& text);
    static void GetBufferFromData(const GBuffer& data, GBuffer& out);
    static void GetBufferFromData(const char* data, GBuffer& out);
    // The alert hook; no alert is shown on this system.
    static void ShowAssert(const char* text, const GCodeLocation& location);

    GAutoPtr<GOutStream> mStream;
    // Category bytes to flags: bit 0 log, bit 1 alert.
    GDict<GBuffer, unsigned char> mCategories;
    GString mOne;
    GString mZero;
    GString mTrue;
    GString mFalse;
    bool mLogPlain;
    bool mLogAssert;
    bool mLogDetail;
    bool mAlertPlain;
    bool mAlertAssert;
    bool mAlertDetail;
    bool mAlwaysUseNewFile;
    GBuffer mIndent;
    GBuffer mPrefix;
    bool mLogLocation;
    bool mLogTime;
    int32_t mDepth;
    int32_t mEntryCount;
    bool mLastLogged;
    mutable bool mOwnsAssertCallback;
    GCallbackAssert* mAssertCallback;

    static GTrace* sInstance;
};
