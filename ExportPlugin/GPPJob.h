#pragma once
#include <cstdint>

#include "GPathName.h"
#include "GString.h"

// One job for the printer processor: who sends it, the PDF, the Ostrane that
// takes it, the port and the number of copies. Its record (the payload of
// message 145) is dictionary text with the keys "UserName", "JobPath" (the
// native path), "PrinterName", "PortName" and "CopyCount" (decimal).
class GPPJob {
public:
    GPPJob(const GString& userName, const GPathName& jobPath, const GString& printerName,
           const GString& portName, int32_t copyCount);
    // The reverse of ToText: each field from its key, an absent key leaving it
    // empty (CopyCount 0); text that is no dictionary text gives an empty job.
    explicit GPPJob(const GString& recordText);
    GPPJob(const GPPJob& other) = default;
    GPPJob& operator=(const GPPJob& other) = default;

    void ToText(GString& text) const;
    // All four texts non-empty and at least one copy.
    bool IsValid() const;

    const GString& GetUserName() const { return mUserName; }
    const GPathName& GetJobPath() const { return mJobPath; }
    const GString& GetPrinterName() const { return mPrinterName; }
    const GString& GetPortName() const { return mPortName; }
    int32_t GetCopyCount() const { return mCopyCount; }

    // The plug-in's port, "10987": one text, made on first use.
    static const GString& GetDefaultPortName();

private:
    GString mUserName;
    GPathName mJobPath;
    GString mPrinterName;
    GString mPortName;
    int32_t mCopyCount;
};
