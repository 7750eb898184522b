#include "PWinExternalProcessImp.h"

#include <vector>

#include "GFileSystemBase.h"
#include "GProcessInfo.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"

using PWin32FileSystemText::Wide;

PWinExternalProcessImp::PWinExternalProcessImp()
    : mProcess(nullptr), mHandleOpened(false), mThread(nullptr), mProcessID(0), mExitCode(0)
{
}

PWinExternalProcessImp::PWinExternalProcessImp(int32_t processID)
    : mProcess(nullptr), mHandleOpened(false), mThread(nullptr), mProcessID(processID), mExitCode(0)
{
}

PWinExternalProcessImp::~PWinExternalProcessImp()
{
    CloseHandles();
}

std::u16string PWinExternalProcessImp::QuoteArgument(const std::u16string& text)
{
    std::u16string quoted = u"\"";
    size_t backslashes = 0;
    for (char16_t c : text) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, u'\\');
    return quoted + u"\"";
}

std::u16string PWinExternalProcessImp::CommandLine(const GString& nativeProgram, const GTable<GString>& arguments,
                                                   bool argumentsQuoted)
{
    std::u16string line = QuoteArgument(Wide(nativeProgram)) + u" ";
    for (int32_t i = 0; i < arguments.GetCount(); ++i) {
        const std::u16string argument = Wide(arguments[i]);
        line += argumentsQuoted ? argument : QuoteArgument(argument);
        line += u" ";
    }
    return line;
}

bool PWinExternalProcessImp::Run(const GPathName& program, const GTable<GString>& arguments, bool showWindow,
                                 bool argumentsQuoted, const GPathName& workingFolder)
{
    if (!GFileSystemBase<PWin32FileSystemImp>::TryFileExists(program))
        return false;
    const GString nativeProgram = program.GetNativePathString();
    const std::u16string application = Wide(nativeProgram);
    const std::u16string folder =
        workingFolder.IsEmpty() ? std::u16string() : Wide(workingFolder.GetNativePathString());
    std::u16string line = CommandLine(nativeProgram, arguments, argumentsQuoted);
    GString extension = program.GetExtension();
    extension.ToLower();
    const bool batch = extension == GString("bat");
    if (batch)
        line = u"cmd /c \"" + line + u"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow ? SW_SHOW : SW_HIDE;
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command line.
    std::vector<WCHAR> writable(line.begin(), line.end());
    writable.push_back(0);
    if (!CreateProcessW(batch ? nullptr : application.c_str(), writable.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return false;
    // A process started before by this object is let go, not leaked.
    CloseHandles();
    mProcess = started.hProcess;
    mThread = started.hThread;
    mProcessID = int32_t(started.dwProcessId);
    mHandleOpened = true;
    mExitCode = 0;
    return true;
}

void PWinExternalProcessImp::OpenOnce()
{
    if (mHandleOpened || mProcessID == 0)
        return;
    mHandleOpened = true;
    mProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION, FALSE, DWORD(mProcessID));
}

bool PWinExternalProcessImp::IsRunning()
{
    OpenOnce();
    DWORD code = 0;
    if (!mProcess || !GetExitCodeProcess(mProcess, &code))
        return false;
    if (code == STILL_ACTIVE)
        return true;
    mExitCode = int32_t(code);
    return false;
}

int32_t PWinExternalProcessImp::GetReturnValue()
{
    return mExitCode;
}

DWORD PWinExternalProcessImp::PriorityClassOf(GExternalProcess::Priority priority)
{
    switch (priority) {
    case GExternalProcess::cRealTimePriority:
        return REALTIME_PRIORITY_CLASS;
    case GExternalProcess::cHighPriority:
        return HIGH_PRIORITY_CLASS;
    case GExternalProcess::cAboveNormalPriority:
        return ABOVE_NORMAL_PRIORITY_CLASS;
    case GExternalProcess::cBelowNormalPriority:
        return BELOW_NORMAL_PRIORITY_CLASS;
    case GExternalProcess::cIdlePriority:
        return IDLE_PRIORITY_CLASS;
    default:
        return NORMAL_PRIORITY_CLASS;
    }
}

bool PWinExternalProcessImp::SetPriority(GExternalProcess::Priority priority)
{
    OpenOnce();
    return mProcess && SetPriorityClass(mProcess, PriorityClassOf(priority));
}

bool PWinExternalProcessImp::TerminateProcess()
{
    const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(mProcessID));
    if (!process)
        return false;
    const bool ended = ::TerminateProcess(process, 0) != FALSE;
    CloseHandle(process);
    return ended;
}

void PWinExternalProcessImp::DetachProcess()
{
    CloseHandles();
}

void PWinExternalProcessImp::CloseHandles()
{
    if (mThread && CloseHandle(mThread))
        mThread = nullptr;
    if (mProcess && CloseHandle(mProcess))
        mProcess = nullptr;
}

int32_t PWinExternalProcessImp::GetProcessID()
{
    return mProcessID;
}

GTable<int32_t> PWinExternalProcessImp::GetChildProcessIDs()
{
    // Id 0 would name the system's own first processes as children.
    GProcessInfo* processes = GProcessInfo::GetInstance();
    if (!processes || mProcessID == 0)
        return GTable<int32_t>();
    return processes->GetChildProcessIDs(mProcessID);
}
