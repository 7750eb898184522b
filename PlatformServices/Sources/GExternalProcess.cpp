#include "GExternalProcess.h"

#include "GExternalProcessImp.h"
#include "PWinExternalProcessImp.h"

GExternalProcess::GExternalProcess() : mImp(new PWinExternalProcessImp())
{
}

GExternalProcess::GExternalProcess(int32_t processID) : mImp(new PWinExternalProcessImp(processID))
{
}

GExternalProcess::~GExternalProcess()
{
    delete mImp;
}

bool GExternalProcess::Run(const GPathName& program, const GTable<GString>& arguments, bool showWindow,
                           bool argumentsQuoted, const GPathName& workingFolder)
{
    return mImp->Run(program, arguments, showWindow, argumentsQuoted, workingFolder);
}

bool GExternalProcess::IsRunning()
{
    return mImp->IsRunning();
}

int32_t GExternalProcess::GetReturnValue()
{
    return mImp->GetReturnValue();
}

bool GExternalProcess::SetPriority(Priority priority)
{
    return mImp->SetPriority(priority);
}

bool GExternalProcess::TerminateProcess()
{
    return mImp->TerminateProcess();
}

void GExternalProcess::DetachProcess()
{
    mImp->DetachProcess();
}

int32_t GExternalProcess::GetProcessID()
{
    return mImp->GetProcessID();
}

GTable<int32_t> GExternalProcess::GetChildProcessIDs()
{
    return mImp->GetChildProcessIDs();
}
