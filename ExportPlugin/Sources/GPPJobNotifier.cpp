/*
 * Hands a job, or an empty message, to the other running instances of one program image. Send and
 * SendEmpty both go through SendToAll. SendToAll finds the processes by image name, skips those
 * that are not listening, and sends each one either the job record or an empty buffer.
 */
#include "GPPJobNotifier.h"

#include "GBuffer.h"
#include "GPPIPCManager.h"
#include "GPPJob.h"
#include "GProcessInfo.h"
#include "GTable.h"

const char* const GPPJobNotifier::cImageName = "VedoridUrizireriZuz.exe";

bool GPPJobNotifier::Send() const
{
    return SendToAll(cJobMessage, false);
}

bool GPPJobNotifier::SendEmpty(bool includeSelf) const
{
    return SendToAll(cEmptyMessage, includeSelf);
}

bool GPPJobNotifier::SendToAll(int32_t messageID, bool includeSelf) const
{
    bool sent = false;
    try {
        GProcessInfo* processes = GProcessInfo::GetInstance();
        GPPIPCManager* manager = GPPIPCManager::GetInstance();
        if (!processes || !manager)
            return false;
        GTable<int32_t> ids;
        processes->GetProcessIDs(GString(cImageName), ids, false);
        if (!includeSelf)
            ids.Remove(processes->GetCurrentProcessID());
        for (int32_t i = 0; i < ids.GetCount(); ++i) {
            if (manager->GetListeningState(ids[i]) != GIPCManager::cListening)
                continue;
            if (messageID == cJobMessage)
                manager->SendRecord(ids[i], messageID, mJob);
            else
                manager->SendRaw(ids[i], messageID, GBuffer());
            sent = true;
        }
    } catch (...) {
        // Whatever failed ends the hand-off; what was sent counts.
    }
    // True once any send has returned, even if a later one threw.
    return sent;
}
