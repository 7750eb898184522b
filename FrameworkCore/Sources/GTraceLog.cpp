// Writing trace records and opening the log file.
#include "GTrace.h"

#include "GDateTime.h"
#include "GException.h"
#include "GExceptionLocation.h"
#include "GFileBase.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GPlatformEncoding.h"
#include "PSystem.h"
#include "PWin32FileImp.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> GFileSystem;
typedef GFileBase<PWin32FileImp> GFile;

// Written through, created anew and emptied, the folder made when missing.
const int32_t cLogOpenMode = PWin32FileImp::cModeWrite | PWin32FileImp::cModeOpenAlways |
                             PWin32FileImp::cModeCreateAlways | PWin32FileImp::cModeWriteThrough;
static_assert(cLogOpenMode == 78, "the log's open mode");

// After this many numbered names the failure to open the log is raised.
const int32_t cLastLogNumber = 10;

// True only when the file exists and something holds it open; FindLogName settles on the first
// numbered name for which this is false.
bool HeldOpen(const GPathName& file)
{
    return GFileSystem::FileExists(file) && GFileSystem::FileInUse(file);
}

}  // namespace

// The debug folder, joined with the leaf (without extension) of GetSpecialPath(-6) followed by
// leafEnd; for a leaf "App", ".tra" gives "App.tra" and " (3).tra" gives "App (3).tra".
GPathName GTrace::GetTraceFile(const GString& leafEnd)
{
    GPathName file = GFileSystem::GetDebugFolder();
    file /= GPathName(GFileSystem::GetSpecialPath(-6).GetLeafWithoutExtension() + leafEnd);
    return file;
}

void GTrace::TraceSelf(const GBuffer& category, const GCodeLocation& location, const GBuffer& message)
{
    // The record is made whole first and written at once, so that records of
    // several threads never mix in the file.
    GBuffer record;
    // The newline starts each record rather than ending it, so the last record in the file has no
    // trailing line break.
    record += static_cast<unsigned char>('\n');
    // The indent is repeated once per open level; with depth 2 and an indent of two spaces, four
    // spaces come before the prefix.
    for (int32_t level = 0; level < mDepth; ++level)
        record += mIndent;
    record += mPrefix;
    record += category;
    record += static_cast<unsigned char>(' ');
    if (mLogLocation) {
        GBuffer where;
        ComposeLocation(location, where);
        record += where;
        record += static_cast<unsigned char>(' ');
    }
    if (mLogTime) {
        GString time;
        GDateTime().GetTimeAsString(time, false, GString::cEmptyString);
        record += time.GetBuffer(GPlatformEncoding::GetInstance());
        record += static_cast<unsigned char>(' ');
    }
    record += message;
    // The log is opened on the first record; this throws when no name could be opened.
    GOutStream* stream = GetStream();
    stream->Write(record);
    stream->Flush();
}

void GTrace::ComposeLocation(const GCodeLocation& location, GBuffer& text)
{
    text.Clear();
    if (const char* file = location.GetFile()) {
        // The compiler here writes '/' between folders where Windows has the
        // platform's separator: both end a folder.
        const char separator = static_cast<char>(PSystem::GetPathSeparator());
        const char* leaf = file;
        for (const char* c = file; *c; ++c)
            if (*c == separator || *c == '/')
                leaf = c + 1;
        text += leaf;
    }
    text += ":";
    text += GBuffer(location.GetLine());
    if (const char* function = location.GetFunction()) {
        text += "@";
        text += function;
    }
}

// The plain name is tried first. After a failed open, force makes FindLogName pass over every
// existing name, and n moves on. The exception is rethrown once n has passed cLastLogNumber.
GOutStream* GTrace::GetStream()
{
    if (mStream.Get())
        return mStream.Get();
    GPathName name = GetTraceFile(GString(".tra"));
    int32_t n = 0;
    bool force = false;
    for (;;) {
        name = FindLogName(name, n, force);
        try {
            OpenLog(name);
            return mStream.Get();
        } catch (const GException&) {
            force = true;
            if (n > cLastLogNumber)
                throw;
            ++n;
        }
    }
}

// The tried name is kept unless it exists and is forced out, new files are always wanted, or it is
// in use. In that case the numbered names from n on are tried, and the first one not held open is
// taken. With "App.tra" and "App (0).tra" in use, this gives "App (1).tra", and n ends as 1 for
// the caller's next try.
GPathName GTrace::FindLogName(const GPathName& tried, int32_t& n, bool force) const
{
    GPathName name = tried;
    while (GFileSystem::FileExists(name) && (mAlwaysUseNewFile || force || GFileSystem::FileInUse(name))) {
        name = GetTraceFile(GString(" (") + GString(n) + GString(").tra"));
        if (!HeldOpen(name))
            break;
        ++n;
    }
    return name;
}

void GTrace::OpenLog(const GPathName& name)
{
    GAutoPtr<GFile> file(new GFile(name, false));
    {
        GExceptionLocation where(name);
        file->Open(cLogOpenMode);
    }
    // mStream is set only after Open succeeds, so a failed open leaves it empty and GetStream
    // tries again.
    mStream = GAutoPtr<GOutStream>(new GFileOutStream(file));
}
