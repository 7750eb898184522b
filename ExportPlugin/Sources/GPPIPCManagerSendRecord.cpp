#include "GPPIPCManager.h"

#include "GPPJob.h"
#include "GUTF8Encoding.h"

// The job record travels as its UTF-8 bytes, without a mark or terminator.
void GPPIPCManager::SendRecord(int32_t processID, int32_t messageID, const GPPJob& job)
{
    GString text;
    job.ToText(text);
    GBuffer bytes;
    text.GetBuffer(bytes, GUTF8Encoding::GetInstance());
    SendRaw(processID, messageID, bytes);
}
