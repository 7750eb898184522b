#pragma once
#include <cstdint>
#include <string>

#include <windows.h>

#include "GExternalProcessImp.h"

// A program started with CreateProcessW, or a process opened by its id, on
// Windows. The command line quotes the program path and every argument and
// escapes them by the rules CommandLineToArgvW undoes, so that each argument
// reaches the program exactly as given; a batch file ("bat") is handed to
// "cmd /c". The process runs in a new console.
//
// An object attached by id opens its process on first use with the rights to
// query it and to change its priority.
class PWinExternalProcessImp : public GExternalProcessImp {
public:
    PWinExternalProcessImp();
    explicit PWinExternalProcessImp(int32_t processID);
    // Closes the handles; the process goes on running.
    ~PWinExternalProcessImp() override;

    bool Run(const GPathName& program, const GTable<GString>& arguments, bool showWindow,
             bool argumentsQuoted, const GPathName& workingFolder) override;
    bool IsRunning() override;
    int32_t GetReturnValue() override;
    bool SetPriority(GExternalProcess::Priority priority) override;
    bool TerminateProcess() override;
    void DetachProcess() override;
    int32_t GetProcessID() override;
    GTable<int32_t> GetChildProcessIDs() override;

    // A text between double quotes that CommandLineToArgvW reads back as
    // exactly `text`: backslashes are doubled only where a double quote
    // follows them (an escaped one or the closing one), a double quote
    // becomes backslash and double quote; tabs and line ends stay as they are.
    static std::u16string QuoteArgument(const std::u16string& text);
    // The priority class of a framework priority.
    static DWORD PriorityClassOf(GExternalProcess::Priority priority);

private:
    // The command line for the program and arguments (before the batch form).
    static std::u16string CommandLine(const GString& nativeProgram, const GTable<GString>& arguments,
                                      bool argumentsQuoted);
    // Opens the process by its id once, when no handle was ever asked for.
    void OpenOnce();
    void CloseHandles();

    HANDLE mProcess;
    bool mHandleOpened;
    HANDLE mThread;
    int32_t mProcessID;
    int32_t mExitCode;
};
