/*
 * Hands an exported PDF to the print-job notifier under the current logon name.
 */
#include "GVPTSaveAsSupport.h"

#include "GPPJob.h"
#include "GPPJobNotifier.h"
#include "PSystem.h"

bool GVPTSaveAsSupport::SendJob(const GString& ostraneName, const GPathName& pdf)
{
    GString logon;
    PSystem::GetLogonName(logon);
    const GPPJob job(logon, pdf, ostraneName, GPPJob::GetDefaultPortName(), 1);
    // The result is whether the notifier's Send succeeded.
    return GPPJobNotifier(job).Send();
}
